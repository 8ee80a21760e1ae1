// The word arrays of the sandbox's legacy `CryptoJS` global: `PmWordArray`
// (words and a significant-byte count, both any script value, converted on
// reading), its class object with `create`, the readers behind them and the
// cipher member objects. Byte counts above what a script may hold are
// refused with a bare-text error before anything is allocated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domain/script/postman/host_object.h"

namespace domain::script::postman {

// The most significant bytes a word array gives (its hex text is twice as long).
inline constexpr std::uint64_t kWordArrayMaxBytes = std::uint64_t{1} << 29;

class PmWordArray : public HostObject {
public:
    std::string_view type_name() const override { return "WordArray"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    platform::expected<void, rhai::EvalError> set(HostHandle const& self, std::string_view name,
                                                  rhai::Value value) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> keys() const override { return {"words", "sigBytes"}; }
    platform::expected<std::string, rhai::EvalError> to_display() const override;

    rhai::Value words;
    rhai::Value sig_bytes;
};

// The `WordArray` member of `CryptoJS.lib`.
class PmWordArrayClass : public HostObject {
public:
    std::string_view type_name() const override { return "WordArray"; }
    rhai::NativeResult get(HostHandle const& self, std::string_view name) override;
    std::optional<rhai::NativeResult> call_method(rhai::CallContext& ctx, HostHandle const& self,
                                                  std::string_view name,
                                                  std::vector<rhai::Value> args) override;
    std::vector<std::string> method_names() const override;
};

rhai::Value word_array_from(rhai::Value const& words, rhai::Value const& sig_bytes);
std::vector<std::uint32_t> word_array_words(rhai::Value const& words);
std::uint64_t word_array_sig_bytes(PmWordArray const& array);
platform::expected<std::vector<std::uint8_t>, rhai::EvalError> word_array_bytes(PmWordArray const& array);
platform::expected<std::string, rhai::EvalError> word_array_hex(PmWordArray const& array);
void word_array_clamp(PmWordArray& array);
// {encrypt: crypto_encrypt, decrypt: crypto_decrypt}.
rhai::Value cipher_member_object();

}  // namespace domain::script::postman
