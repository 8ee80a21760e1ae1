/*
 * Converts between the words and byte count a script holds and the bytes they stand for, packing
 * four bytes to a 32-bit word with the highest byte first. A script may store anything in either
 * member, so nothing is converted on writing; word_array_words and word_array_sig_bytes do it on
 * each read. word_array_bytes joins the two and applies the size limit, and the hex, base64 and
 * concat paths go through it. Clamp and clone work on the words directly. The class object builds
 * new arrays through word_array_from.
 */
#include "domain/script/postman/cryptowords.h"

#include <cmath>

#include "domain/script/crypto_js/codec.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/error.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/mod.h"
#include "platform/ascii.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"
#include "platform/random/random.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

// Only numeric kinds count, so a text such as "5" gives NaN here. The readers below then turn NaN
// into 0.
double number_or_nan(Value const& value) {
    Value const* v = js::read_value(value);
    if (!v || !js::is_number_kind(v->kind())) return std::nan("");
    return js::number_of(*v);
}

// Wraps modulo 2^32 as JavaScript's bitwise operators do: 4294967297 gives 1 and -1 gives
// 4294967295. NaN and the infinities give 0.
std::uint32_t to_uint32(double d) {
    if (!std::isfinite(d)) return 0;
    double m = std::fmod(std::trunc(d), 4294967296.0);
    // fmod keeps the sign of its first operand, and casting a negative double to an unsigned type
    // is undefined, so the value is moved into range first.
    if (m < 0) m += 4294967296.0;
    return static_cast<std::uint32_t>(m);
}

// A word as crypto-js keeps it after bitwise work: signed 32 bits.
Value signed_word(std::uint32_t word) { return Value::integer(static_cast<std::int32_t>(word)); }

// The last word is filled up with zero bytes: 01 02 03 04 05 becomes 0x01020304 and 0x05000000,
// since (5 + 3) / 4 is 2.
std::vector<std::uint32_t> words_of_bytes(std::vector<std::uint8_t> const& bytes) {
    std::vector<std::uint32_t> words((bytes.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        words[i / 4] |= static_cast<std::uint32_t>(bytes[i]) << (24 - 8 * (i % 4));
    return words;
}

}  // namespace

// Falsy words become an empty array. An undefined count is derived as four bytes per word, so
// three words give 12; if the words are no array it becomes NaN, which later reads as 0.
rhai::Value word_array_from(rhai::Value const& words, rhai::Value const& sig_bytes) {
    auto array = std::make_shared<PmWordArray>();
    Value w = js::is_js_truthy(words) ? words : Value::array();
    if (js::read_value(sig_bytes) && js::read_value(sig_bytes)->is_unit()) {
        Value const* v = js::read_value(w);
        array->sig_bytes = v && v->kind() == rhai::Kind::Array
                               ? Value::integer(static_cast<std::int64_t>(v->items().size() * 4))
                               : Value::floating(std::nan(""));
    } else {
        // A given count is kept unconverted and may disagree with the words. Reading then cuts the
        // bytes short or pads them with zeros.
        array->sig_bytes = sig_bytes;
    }
    array->words = w.kind() == rhai::Kind::Array ? Value::shared(std::move(w)) : std::move(w);
    return pm_object_value(std::move(array));
}

// Anything but an array reads as no words. An element that is no number becomes a 0 word rather
// than being dropped, so later words keep their positions.
std::vector<std::uint32_t> word_array_words(rhai::Value const& words) {
    Value const* v = js::read_value(words);
    if (!v || v->kind() != rhai::Kind::Array) return {};
    std::vector<std::uint32_t> out;
    out.reserve(v->items().size());
    for (Value const& e : v->items()) out.push_back(to_uint32(number_or_nan(e)));
    return out;
}

// NaN, infinite, zero and negative counts read as 0, and a fraction is dropped, so 5.9 gives 5.
std::uint64_t word_array_sig_bytes(PmWordArray const& array) {
    double d = number_or_nan(array.sig_bytes);
    if (!std::isfinite(d) || d <= 0) return 0;
    // The literal rounds to 2^64 as a double. From there on the cast would be undefined, so the
    // count saturates and the size check in word_array_bytes can still refuse it.
    if (d >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(d);
}

platform::expected<std::vector<std::uint8_t>, rhai::EvalError> word_array_bytes(PmWordArray const& array) {
    std::uint64_t n = word_array_sig_bytes(array);
    // Must stay ahead of the allocation below, because a script can set any count it likes.
    if (n > kWordArrayMaxBytes)
        return platform::unexpected(helpers::script_error(
            "RangeError", "sigBytes " + std::to_string(n) + " is larger than a script may hold"));
    auto words = word_array_words(array.words);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n), 0);
    // Bytes beyond the last word stay zero. The single word 0x01020304 gives 01 02 for a count of
    // 2, and 01 02 03 04 00 00 for a count of 6.
    for (std::size_t i = 0; i < bytes.size() && i / 4 < words.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
    return bytes;
}

platform::expected<std::string, rhai::EvalError> word_array_hex(PmWordArray const& array) {
    auto bytes = word_array_bytes(array);
    if (!bytes) return platform::unexpected(std::move(bytes.error()));
    return platform::encoding::hex_encode(std::string(bytes->begin(), bytes->end()));
}

// Drops the words past the byte count and rewrites `words` as a new array of converted numbers;
// the count itself is left alone. With three words and a count of 5, two words stay and the second
// is masked with 0xFF000000.
void word_array_clamp(PmWordArray& array) {
    std::uint64_t n = word_array_sig_bytes(array);
    auto words = word_array_words(array.words);
    // Written this way because n can be UINT64_MAX, where n + 3 would wrap round to a small
    // number.
    std::uint64_t keep = n / 4 + (n % 4 ? 1 : 0);
    if (words.size() > keep) words.resize(static_cast<std::size_t>(keep));
    bool const cut = n % 4 && !words.empty();
    // `cut` rules out n % 4 == 0, for which the shift would be 32 and undefined on a 32-bit value.
    if (cut) words.back() &= 0xFFFFFFFFu << (32 - 8 * (n % 4));
    std::vector<Value> items;
    for (auto w : words) items.push_back(Value::integer(w));
    // The masked word is stored signed, as a JavaScript `&` would leave it: 0xFF000000 becomes
    // -16777216. The other words are stored unsigned with the same bits.
    if (cut) items.back() = signed_word(words.back());
    array.words = Value::array(std::move(items));
}

rhai::Value cipher_member_object() {
    rhai::Map map;
    map.set("encrypt", Value::fn("crypto_encrypt"));
    map.set("decrypt", Value::fn("crypto_decrypt"));
    return Value::map(std::move(map));
}

// ---- host objects ----

rhai::NativeResult PmWordArray::get(HostHandle const& self, std::string_view name) {
    if (name == "words") return words;
    if (name == "sigBytes") return sig_bytes;
    if (name == "toString" || name == "concat" || name == "clamp" || name == "clone")
        return pm_method_value(self, name);
    return Value();
}

// Stores the value unchecked; conversion waits until the member is read. Assigning to any other
// name does nothing and reports no error.
platform::expected<void, rhai::EvalError> PmWordArray::set(HostHandle const&, std::string_view name,
                                                           rhai::Value value) {
    if (name == "words") words = std::move(value);
    if (name == "sigBytes") sig_bytes = std::move(value);
    return {};
}

std::optional<rhai::NativeResult> PmWordArray::call_method(rhai::CallContext&, HostHandle const& self,
                                                           std::string_view name,
                                                           std::vector<rhai::Value> args) {
    if (name == "toString") {
        // Hex is the default. An argument is judged by its text: "base64" in any letter case
        // selects base64, and everything else falls back to hex.
        if (args.empty() || js::read_kind(args[0]) == rhai::Kind::Unit) {
            auto hex = word_array_hex(*this);
            if (!hex) return platform::unexpected(std::move(hex.error()));
            return Value::string(std::move(*hex));
        }
        auto bytes = word_array_bytes(*this);
        if (!bytes) return platform::unexpected(std::move(bytes.error()));
        std::string const raw(bytes->begin(), bytes->end());
        if (platform::ascii::lowered(js::to_js_string(args[0])) == "base64")
            return Value::string(platform::encoding::base64_encode(raw));
        return Value::string(platform::encoding::hex_encode(raw));
    }
    if (name == "concat") {
        auto other = args.empty() ? nullptr : as_host<PmWordArray>(args[0]);
        if (!other)
            return platform::unexpected(
                js::make_js_error("TypeError", "Cannot read properties of undefined (reading 'words')"));
        // Both byte lists are read before anything is written: `other` may be this.
        auto mine = word_array_bytes(*this);
        if (!mine) return platform::unexpected(std::move(mine.error()));
        auto theirs = word_array_bytes(*other);
        if (!theirs) return platform::unexpected(std::move(theirs.error()));
        // Each side has passed the limit alone, but two of them can still exceed it together.
        if (mine->size() + theirs->size() > kWordArrayMaxBytes)
            return platform::unexpected(
                helpers::script_error("RangeError", "word array is larger than a script may hold"));
        mine->insert(mine->end(), theirs->begin(), theirs->end());
        std::vector<Value> items;
        // Packing restarts from the joined bytes, so the second array need not begin on a word
        // boundary: 01 followed by 05 06 gives the one word 0x01050600 and a count of 3.
        for (auto w : words_of_bytes(*mine)) items.push_back(signed_word(w));
        words = Value::array(std::move(items));
        sig_bytes = Value::integer(static_cast<std::int64_t>(mine->size()));
        return pm_object_value(self);
    }
    if (name == "clamp") {
        word_array_clamp(*this);
        return Value();
    }
    if (name == "clone") {
        // The words are copied into a new array, so changing the clone's words leaves this
        // object's alone. The count is passed on as it stands.
        auto copy = word_array_words(words);
        std::vector<Value> items;
        for (auto w : copy) items.push_back(Value::integer(w));
        return word_array_from(Value::array(std::move(items)), sig_bytes);
    }
    return std::nullopt;
}

platform::expected<std::string, rhai::EvalError> PmWordArray::to_display() const {
    return word_array_hex(*this);
}

rhai::NativeResult PmWordArrayClass::get(HostHandle const& self, std::string_view name) {
    if (name == "create" || name == "random") return pm_method_value(self, name);
    return Value();
}

std::vector<std::string> PmWordArrayClass::method_names() const { return {"create", "random"}; }

namespace {

// ceil(k / 4) random words, k the count with its fraction dropped; checked
// against what a script may hold before anything is allocated.
rhai::NativeResult random_word_array(rhai::CallContext& ctx, Value const& count) {
    double const x = number_or_nan(count);
    // Missing, non-numeric, negative and infinite counts all ask for no words.
    double const k = std::isfinite(x) && x > 0 ? std::trunc(x) : 0;
    double const words = std::ceil(k / 4);
    std::size_t limit = ctx.engine().limits.max_array_size;
    // A `max_array_size` of 0 means no limit of its own, so then only the byte maximum applies.
    if (k > static_cast<double>(kWordArrayMaxBytes) || (limit && words > static_cast<double>(limit)))
        return platform::unexpected(helpers::script_error(
            "RangeError",
            "WordArray.random(" + js::to_js_string(count) + ") is larger than a script may hold"));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(words) * 4);
    // A failed random source ends in a script error, so the zero-filled buffer is never handed out
    // as random words.
    if (auto filled = platform::random::fill_random(bytes); !filled)
        return platform::unexpected(helpers::runtime_error_from_text(filled.error().message));
    std::vector<Value> items;
    items.reserve(bytes.size() / 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t w = std::uint32_t(bytes[i]) | std::uint32_t(bytes[i + 1]) << 8 |
                          std::uint32_t(bytes[i + 2]) << 16 | std::uint32_t(bytes[i + 3]) << 24;
        items.push_back(Value::integer(static_cast<std::int32_t>(w)));
    }
    // The count goes in as the script gave it, not rounded up to whole words: 5 yields two words
    // and a `sigBytes` of 5.
    return word_array_from(Value::array(std::move(items)), count);
}

}  // namespace

std::optional<rhai::NativeResult> PmWordArrayClass::call_method(rhai::CallContext& ctx, HostHandle const&,
                                                                std::string_view name,
                                                                std::vector<rhai::Value> args) {
    // Makes args[0] and args[1] valid to read however few arguments were passed; `create()` thus
    // gives an empty array with a count of 0.
    args.resize(std::max<std::size_t>(args.size(), 2));
    if (name == "random") return random_word_array(ctx, args[0]);
    if (name != "create") return std::nullopt;
    return rhai::NativeResult(word_array_from(args[0], args[1]));
}

}  // namespace domain::script::postman
