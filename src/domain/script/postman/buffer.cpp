/*
 * Implements the script's Buffer as a host object that owns a byte vector, with the conversions
 * between those bytes and script values. Construction goes through from_args, which sends a number
 * to alloc and anything else to from_value; both end in new_value, which wraps the bytes in a
 * shared object. Text passes through buffer_decode on the way in and buffer_encode on the way out,
 * and both choose by the normalized encoding name. Allocation failures surface as a script
 * RangeError instead of a C++ exception on the construction paths.
 */
#include "domain/script/postman/buffer.h"

#include <cmath>
#include <new>

#include "domain/script/engine_build.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/error.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/mod.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"
#include "platform/rhai/engine.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

constexpr std::string_view kFirstArgument =
    "The first argument must be of type string or an instance of Buffer, ArrayBuffer, or Array or an "
    "Array-like Object.";

bool is_number(Value const& value) { return js::is_number_kind(js::read_kind(value)); }
// Call only after is_number has said yes, because the pointer is dereferenced unchecked.
double number(Value const& value) { return js::number_of(*js::read_value(value)); }

std::string as_text(Bytes const& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes as_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

rhai::EvalError allocation_failed() { return js::make_js_error("RangeError", kBufferAllocationFailed); }

// Accepts the standard and the URL-safe alphabet together, so decoding need not know which of them
// wrote the text. The result is 0 to 63, or -1 for any other character.
int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Buffer bytes held by a value, or none; never copies.
PmBuffer const* buffer_in(Value const& value) {
    // The cast gives null for other host objects as well as for none. The pointer owns nothing and
    // is good only while the value keeps the object alive.
    return dynamic_cast<PmBuffer const*>(PmObject::host_of(value).get());
}

}  // namespace

// ---- the host object ----

rhai::NativeResult PmBuffer::get(HostHandle const& self, std::string_view name) {
    if (name == "length" || name == "byteLength")
        return Value::integer(static_cast<std::int64_t>(bytes.size()));
    // A numeric name ends here even when it is out of range: index 5 of a three-byte buffer reads
    // as undefined and is not looked up among the methods.
    if (auto index = parse_array_index(name)) {
        if (*index < bytes.size()) return Value::integer(bytes[*index]);
        return Value();
    }
    for (auto const& method : method_names())
        if (method == name) return pm_method_value(self, name);
    return Value();
}

platform::expected<void, rhai::EvalError> PmBuffer::set(HostHandle const&, std::string_view name,
                                                        rhai::Value value) {
    // Writes never grow the buffer. An index past the end, or a name that is no index, is ignored
    // and still reported as success.
    if (auto index = parse_array_index(name); index && *index < bytes.size())
        bytes[*index] = value_to_byte(value);
    return {};
}

std::vector<std::string> PmBuffer::keys() const {
    std::vector<std::string> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) out.push_back(std::to_string(i));
    return out;
}

// This is the shape from_value reads back, so a buffer survives a trip through JSON: the bytes 72
// and 105 give type "Buffer" with data [72,105].
rhai::Value PmBuffer::to_json() const {
    rhai::Map map;
    map.set("type", Value::string("Buffer"));
    std::vector<Value> data;
    data.reserve(bytes.size());
    for (auto b : bytes) data.push_back(Value::integer(b));
    map.set("data", Value::array(std::move(data)));
    return Value::map(std::move(map));
}

platform::expected<std::string, rhai::EvalError> PmBuffer::to_display() const {
    return buffer_encode(bytes, "utf8");
}

std::optional<std::vector<rhai::Value>> PmBuffer::as_array() const {
    std::vector<Value> out;
    out.reserve(bytes.size());
    for (auto b : bytes) out.push_back(Value::integer(b));
    return out;
}

rhai::Value PmBuffer::new_value(Bytes bytes) {
    return pm_object_value(std::make_shared<PmBuffer>(std::move(bytes)));
}

std::optional<Bytes> PmBuffer::bytes_of(rhai::Value const& value) {
    if (PmBuffer const* buffer = buffer_in(value)) return buffer->bytes;
    return std::nullopt;
}

rhai::NativeResult PmBuffer::from_value(rhai::Value const& value, rhai::Value const& encoding,
                                        std::size_t limit) {
    try {
        // The bytes are copied, so writing to the new buffer leaves the source as it was.
        if (PmBuffer const* buffer = buffer_in(value)) return new_value(buffer->bytes);
        Value const* v = js::read_value(value);
        // A value that cannot be read gets a kind that none of the branches below takes, and so
        // ends in the TypeError.
        rhai::Kind kind = v ? v->kind() : rhai::Kind::Shared;
        if (kind == rhai::Kind::String) {
            // The encoding matters for strings only. An unknown name is an error here, whereas
            // buffer_decode by itself would fall back to UTF-8.
            auto name = buffer_encoding_arg(encoding);
            if (!name) return platform::unexpected(std::move(name.error()));
            Bytes bytes = buffer_decode(v->text(), *name);
            if (bytes.size() > limit) return platform::unexpected(allocation_failed());
            return new_value(std::move(bytes));
        }
        if (kind == rhai::Kind::Array) return new_value(bytes_from_numbers(v->items()));
        if (kind == rhai::Kind::Map) {
            // A map is accepted only in the form to_json produces. If the type differs or the data
            // is no array, control falls through to the TypeError.
            Value const* type = v->entries().find("type");
            Value const* data = v->entries().find("data");
            if (type && js::to_js_string(*type) == "Buffer" && data)
                if (auto items = array_elements_of(*data)) return new_value(bytes_from_numbers(*items));
        }
        return platform::unexpected(helpers::script_error("TypeError", kFirstArgument));
    } catch (std::bad_alloc const&) {
        return platform::unexpected(allocation_failed());
    }
}

rhai::NativeResult PmBuffer::from_args(std::vector<rhai::Value> const& args, std::size_t limit) {
    Value first = args.empty() ? Value() : args[0];
    // A leading number is a size, not content: 3 gives three zero bytes, while the string "3"
    // gives the single byte 51.
    if (is_number(first)) return alloc(first, Value(), Value(), limit);
    return from_value(first, args.size() > 1 ? args[1] : Value(), limit);
}

rhai::NativeResult PmBuffer::alloc(rhai::Value const& size, rhai::Value const& fill,
                                   rhai::Value const& encoding, std::size_t limit) {
    if (!is_number(size))
        return platform::unexpected(
            js::make_js_error("TypeError", "The \"size\" argument must be of type number. Received " +
                                               std::string(js::primitive_type_of(size))));
    double n = number(size);
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // too.
    if (!(n >= 0 && n <= kMaxBufferSize))
        return platform::unexpected(js::make_js_error(
            "RangeError",
            "The value of \"size\" is out of range. It must be >= 0 && <= 9007199254740991. Received " +
                js::plain_number_text(n)));
    // Checked before allocating: Node's limit is far beyond what memory holds.
    if (std::trunc(n) > static_cast<double>(limit)) return platform::unexpected(allocation_failed());
    try {
        // The fraction is dropped, so a size of 2.7 gives two bytes. They start as zero, which is
        // what remains when there is no fill.
        Bytes bytes(static_cast<std::size_t>(n), 0);
        Value const* f = js::read_value(fill);
        Bytes pattern;
        // Undefined leaves the pattern empty. A string is decoded, a buffer lends its bytes, and
        // any other value becomes a single byte.
        if (f && f->is_unit()) {
        } else if (f && f->kind() == rhai::Kind::String) {
            // An encoding left undefined turns into a name that is not known, and buffer_decode
            // then reads the fill as UTF-8.
            pattern = buffer_decode(f->text(), js::to_js_string(encoding));
        } else if (PmBuffer const* b = buffer_in(fill)) {
            pattern = b->bytes;
        } else {
            pattern = {value_to_byte(fill)};
        }
        // The pattern repeats and is cut at the end: "ab" over five bytes gives "ababa". The check
        // for an empty pattern also prevents a remainder by zero.
        if (!pattern.empty())
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = pattern[i % pattern.size()];
        return new_value(std::move(bytes));
    } catch (std::bad_alloc const&) {
        return platform::unexpected(allocation_failed());
    }
}

std::size_t buffer_limit(rhai::CallContext& ctx) {
    // An engine without a limit still gets the script engines' own.
    std::size_t limit = ctx.engine().limits.max_array_size;
    return limit ? limit : kScriptMaxArrayItems;
}

// ---- encodings ----

std::optional<std::string> normalize_encoding(std::string_view name) {
    // The other functions compare against the names returned here, so each group of aliases has to
    // come out as one spelling.
    if (name.empty()) return std::nullopt;
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "utf8" || lower == "utf-8") return "utf8";
    if (lower == "hex" || lower == "base64" || lower == "base64url" || lower == "ascii") return lower;
    if (lower == "latin1" || lower == "binary") return "latin1";
    if (lower == "utf16le" || lower == "utf-16le" || lower == "ucs2" || lower == "ucs-2") return "utf16le";
    return std::nullopt;
}

platform::expected<std::string, rhai::EvalError> buffer_encoding_arg(rhai::Value const& value) {
    Value const* v = js::read_value(value);
    // Only undefined selects the default; any other value is turned into text and has to name a
    // known encoding.
    if (v && v->is_unit()) return std::string("utf8");
    std::string text = js::to_js_string(value);
    if (auto name = normalize_encoding(text)) return *name;
    return platform::unexpected(js::make_js_error("TypeError", "Unknown encoding: " + text));
}

Bytes buffer_decode(std::string_view text, std::string_view encoding) {
    std::string name = normalize_encoding(encoding).value_or("utf8");
    Bytes out;
    if (name == "hex") {
        // Pairs of bytes; the first pair that does not read ends the decoding.
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            std::string pair(text.substr(i, 2));
            // "+" and one digit reads as that digit.
            if (pair[0] == '+') pair[0] = '0';
            auto byte = platform::encoding::hex_decode(pair);
            if (!byte) break;
            out.push_back(static_cast<std::uint8_t>((*byte)[0]));
        }
    } else if (name == "base64" || name == "base64url") {
        // Collects six bits per digit and emits a byte once eight are there. For "TWE=", T and W
        // (19 and 22) make 1238 with 12 bits; shifting by 4 gives 77, "M". E (4) then leads to 97,
        // "a", and the padding ends the loop. Bits shifted out at the top have already been
        // emitted.
        std::uint32_t bits = 0;
        int count = 0;
        for (char c : text) {
            if (c == '=') break;
            int d = base64_digit(c);
            // Characters outside the alphabet, such as line breaks, are skipped and do not end the
            // decoding.
            if (d < 0) continue;
            bits = (bits << 6) | static_cast<std::uint32_t>(d);
            count += 6;
            if (count >= 8) {
                count -= 8;
                out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
            }
        }
    } else if (name == "latin1" || name == "ascii") {
        // Keeps the low byte of each UTF-16 unit, so U+20AC becomes 0xAC.
        for (char16_t unit : js::to_utf16(text)) out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    } else if (name == "utf16le") {
        for (char16_t unit : js::to_utf16(text)) {
            // Low byte first: "A" is stored as 0x41, 0x00.
            out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            out.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
    } else {
        out = as_bytes(text);
    }
    return out;
}

std::string buffer_encode(Bytes const& bytes, std::string_view encoding) {
    std::string name = normalize_encoding(encoding).value_or("utf8");
    if (name == "hex") return platform::encoding::hex_encode(as_text(bytes));
    if (name == "base64") return platform::encoding::base64_encode(as_text(bytes));
    if (name == "base64url")
        return platform::encoding::base64_encode(as_text(bytes), platform::encoding::Base64Alphabet::url_safe,
                                                 platform::encoding::Base64Padding::unpadded);
    if (name == "latin1" || name == "ascii") {
        std::u16string units;
        units.reserve(bytes.size());
        // Here ascii and latin1 part ways: ascii drops the top bit, so 0xE9 reads as 0x69, "i",
        // while latin1 keeps it as U+00E9.
        for (auto b : bytes) units.push_back(static_cast<char16_t>(name == "ascii" ? (b & 0x7F) : b));
        return js::from_utf16(units);
    }
    if (name == "utf16le") {
        std::u16string units;
        units.reserve(bytes.size() / 2);
        // Two bytes make one unit, and an odd last byte is left out.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return js::from_utf16(units);
    }
    // Bytes that are no valid UTF-8 do not fail the call; the decoding is lossy.
    return helpers::decode_utf8_lossy(std::span<std::uint8_t const>(bytes));
}

Bytes bytes_from_numbers(std::vector<rhai::Value> const& values) {
    Bytes out;
    out.reserve(values.size());
    for (auto const& v : values) out.push_back(value_to_byte(v));
    return out;
}

std::uint8_t value_to_byte(rhai::Value const& value) {
    Value const* v = js::read_value(value);
    if (!v) return 0;
    // Integers wrap to their low eight bits: 256 gives 0 and -1 gives 255.
    if (v->kind() == rhai::Kind::Int)
        return static_cast<std::uint8_t>(static_cast<std::uint64_t>(v->as_int()) & 0xFF);
    if (v->kind() != rhai::Kind::Float) return 0;
    double d = v->as_float();
    if (!std::isfinite(d)) return 0;
    // The fraction goes first, then the value wraps as integers do. For -1.5 the remainder is -1,
    // and adding 256 gives 255. NaN and the infinities were turned into 0 above, before the cast.
    double m = std::fmod(std::trunc(d), 256.0);
    if (m < 0) m += 256.0;
    return static_cast<std::uint8_t>(m);
}

std::optional<std::vector<rhai::Value>> array_elements_of(rhai::Value const& value) {
    Value const* v = js::read_value(value);
    if (!v || v->kind() != rhai::Kind::Array) return std::nullopt;
    return v->items();
}

std::optional<std::uint64_t> parse_array_index(std::string_view text) {
    // Only the canonical spelling is an index: "0" and "10" are, "007" and the empty text are not.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so n cannot wrap. 18446744073709551615 still passes; the same
        // number ending in 6 is refused.
        if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

std::pair<std::size_t, std::size_t> resolve_byte_range(std::size_t length, rhai::Value const& start,
                                                       rhai::Value const& end) {
    auto resolve = [length](double d) -> std::size_t {
        // Negative positions count from the end, and the result is clamped to 0 and the length.
        // For ten bytes, -3 gives 7, -20 gives 0 and 15 gives 10.
        d = std::trunc(d);
        auto len = static_cast<double>(length);
        if (d < 0) d = std::max(0.0, len + d);
        if (d > len) d = len;
        return static_cast<std::size_t>(d);
    };
    std::size_t from = 0;
    // A start that is no number, or is NaN, means the beginning.
    if (is_number(start) && !std::isnan(number(start))) from = resolve(number(start));
    std::size_t to = length;
    // A missing end means the full length, but an end of NaN gives an empty range at the start.
    if (is_number(end)) to = std::isnan(number(end)) ? from : resolve(number(end));
    // Keeps from no greater than to, so callers can subtract them without wrapping; 5 to 2 becomes
    // the empty range at 5.
    if (to < from) to = from;
    return {from, to};
}

}  // namespace domain::script::postman
