// Node-style Buffer bytes of the Postman sandbox: the `PmBuffer` host object
// and the byte logic behind it (making a buffer from a value, the Buffer()
// call, allocation with its size checks and fill, encoding names, text to
// bytes and back in every encoding, numbers to bytes, index names and byte
// ranges). Sizes above the engine's data-size limit are refused before any
// allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/script/postman/host_object.h"

namespace domain::script::postman {

using Bytes = std::vector<std::uint8_t>;

// Node's largest buffer size, 2^53 - 1.
inline constexpr double kMaxBufferSize = 9007199254740991.0;
inline constexpr std::string_view kBufferAllocationFailed = "Array buffer allocation failed";

class PmBuffer : public HostObject {
public:
    explicit PmBuffer(Bytes bytes) : bytes(std::move(bytes)) {}
    std::string_view type_name() const override { return "Buffer"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                  rhai::Value value) override;
    std::vector<std::string> keys() const override;
    rhai::Value to_json() const override;
    platform::expected<std::string, rhai::EvalError> to_display() const override;
    std::optional<std::vector<rhai::Value>> as_array() const override;
    // toString, toJSON, slice, subarray, equals, compare, fill, readUInt8.
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;

    Bytes bytes;

    static rhai::Value new_value(Bytes bytes);
    // A copy of the bytes of a value that holds a buffer.
    static std::optional<Bytes> bytes_of(rhai::Value const& value);
    // `limit` is the largest byte count the engine lets a script hold.
    static rhai::NativeResult from_value(rhai::Value const& value, rhai::Value const& encoding,
                                         std::size_t limit);
    static rhai::NativeResult from_args(std::vector<rhai::Value> const& args, std::size_t limit);
    static rhai::NativeResult alloc(rhai::Value const& size, rhai::Value const& fill,
                                    rhai::Value const& encoding, std::size_t limit);
};

// The statics of the Buffer class (from, alloc, allocUnsafe,
// allocUnsafeSlow, isBuffer, isEncoding, compare, byteLength, concat); none
// for another name.
std::optional<rhai::NativeResult> buffer_static(rhai::CallContext& ctx, std::string_view name,
                                                std::vector<rhai::Value> args);
// Those names, in the order the class lists them.
std::vector<std::string> buffer_static_names();

// The engine's byte limit for a buffer: its array-size limit, else the
// script engines' one.
std::size_t buffer_limit(rhai::CallContext& ctx);

// "utf8", "hex", "base64", "base64url", "latin1", "ascii" or "utf16le".
std::optional<std::string> normalize_encoding(std::string_view name);
// Undefined gives "utf8"; an unknown name TypeError "Unknown encoding: <name>".
platform::expected<std::string, rhai::EvalError> buffer_encoding_arg(rhai::Value const& value);
// Unknown encodings read as utf8.
Bytes buffer_decode(std::string_view text, std::string_view encoding);
std::string buffer_encode(Bytes const& bytes, std::string_view encoding);
Bytes bytes_from_numbers(std::vector<rhai::Value> const& values);
std::uint8_t value_to_byte(rhai::Value const& value);
std::optional<std::vector<rhai::Value>> array_elements_of(rhai::Value const& value);
// The canonical decimal form of a non-negative 64-bit integer only.
std::optional<std::uint64_t> parse_array_index(std::string_view text);
// Start and end with start <= end <= length.
std::pair<std::size_t, std::size_t> resolve_byte_range(std::size_t length, rhai::Value const& start,
                                                       rhai::Value const& end);

}  // namespace domain::script::postman
