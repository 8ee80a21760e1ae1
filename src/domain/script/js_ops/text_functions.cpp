/*
 * Gives scripts regular expression, digest, HMAC and codec functions by wrapping the platform
 * libraries. Bad input does not raise an error in the wrappers here: a pattern that does not
 * compile or text that does not decode leads to a plain fallback value. The regex functions
 * compile their pattern anew on each call and share no state. Rows of the same shape come from
 * small factories, which store the chosen hash or function inside the row's lambda.
 */
#include "domain/script/js_ops/text_functions.h"

#include "domain/script/helpers/value_helpers.h"
#include "platform/crypto/digest.h"
#include "platform/crypto/hmac.h"
#include "platform/encoding/base64.h"
#include "platform/encoding/hex.h"
#include "platform/regex/regex.h"
#include "platform/text/white_space.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;
namespace crypto = platform::crypto;

// Returns -1 for a character that is no hex digit, which hex_decode_text uses to judge each pair.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The hash is captured by value, so the row stays valid after this function returns.
js::Registration digest_row(char const* name, crypto::Hash hash) {
    return {name, {js::param::text()}, false, false, [hash](CallContext&, Args a) -> rhai::NativeResult {
                return Value::string(crypto::digest_hex(hash, js::arg::text(a, 0)));
            }};
}

// The two script arguments go to crypto::hmac in the order given, and its raw bytes are then
// written as hex, matching the textual result of digest_row.
js::Registration hmac_row(char const* name, crypto::HmacHash hash) {
    return {name,
            {js::param::text(), js::param::text()},
            false,
            false,
            [hash](CallContext&, Args a) -> rhai::NativeResult {
                return Value::string(
                    crypto::to_hex(crypto::hmac(hash, js::arg::text(a, 0), js::arg::text(a, 1))));
            }};
}

// Takes a plain function pointer, so it fits only functions with exactly one text parameter.
js::Registration text_row(char const* name, std::string (*f)(std::string_view)) {
    return {name, {js::param::text()}, false, false, [f](CallContext&, Args a) -> rhai::NativeResult {
                return Value::string(f(js::arg::text(a, 0)));
            }};
}

// The platform encoder also accepts an alphabet and a padding, so it does not match the pointer
// type text_row expects; this gives it a one-parameter form.
std::string base64_encode_text(std::string_view text) { return platform::encoding::base64_encode(text); }

}  // namespace

bool regex_matches(std::string_view text, std::string_view pattern) {
    auto r = platform::regex::Regex::compile(pattern);
    // The compiled pattern is tested first, so a failed compile gives false without touching the
    // matcher.
    return r && r->is_match(text);
}

std::optional<std::string> regex_find(std::string_view text, std::string_view pattern) {
    auto r = platform::regex::Regex::compile(pattern);
    if (!r) return std::nullopt;
    auto span = r->find(text);
    if (!span) return std::nullopt;
    // The match is copied out of the text, so the result does not depend on the caller's buffer.
    // An empty match gives an empty string, which is different from no match.
    return std::string(text.substr(span->start, span->size()));
}

std::string regex_replace(std::string_view text, std::string_view pattern, std::string_view replacement) {
    auto r = platform::regex::Regex::compile(pattern);
    if (!r) return std::string(text);
    return r->replace_all(text, replacement);
}

std::string base64_decode_text(std::string_view text) {
    // White space is trimmed first because the decoder itself is strict. The decoded bytes need
    // not be valid UTF-8, hence the lossy conversion at the end.
    auto bytes = platform::encoding::base64_decode(platform::text::trim(text));
    if (!bytes) return {};
    return helpers::decode_utf8_lossy(*bytes);
}

std::string hex_decode_text(std::string_view text) {
    text = platform::text::trim(text);
    std::string bytes;
    // Steps through fixed pairs, so a skipped pair does not shift the ones after it: 4g41 drops 4g
    // and reads 41 as A. The bound i + 1 leaves out a lone last character, so 414 also gives A.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hex_digit(text[i]);
        int lo = hex_digit(text[i + 1]);
        // The plus case comes second and needs a valid low digit: +5 gives the byte 5, while 5+
        // adds nothing.
        if (hi >= 0 && lo >= 0)
            bytes += static_cast<char>(hi * 16 + lo);
        else if (text[i] == '+' && lo >= 0)
            bytes += static_cast<char>(lo);
    }
    return helpers::decode_utf8_lossy(bytes);
}

std::vector<js::Registration> regex_registrations() {
    using namespace js::param;
    return {
        {"matches",
         {text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(regex_matches(js::arg::text(a, 0), js::arg::text(a, 1)));
         }},
        {"regex_find",
         {text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             auto found = regex_find(js::arg::text(a, 0), js::arg::text(a, 1));
             // No match and a bad pattern both reach the script as unit, while an empty match
             // stays a string.
             return found ? Value::string(std::move(*found)) : Value();
         }},
        {"regex_replace",
         {text(), text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::string(
                 regex_replace(js::arg::text(a, 0), js::arg::text(a, 1), js::arg::text(a, 2)));
         }},
    };
}

// The names on the left are what scripts call; renaming one breaks those calls even though nothing
// here would fail to build.
std::vector<js::Registration> hash_registrations() {
    return {
        digest_row("md5", crypto::Hash::md5),
        digest_row("sha1", crypto::Hash::sha1),
        digest_row("sha256", crypto::Hash::sha256),
        digest_row("sha512", crypto::Hash::sha512),
        hmac_row("hmac_sha1", crypto::HmacHash::sha1),
        hmac_row("hmac_sha256", crypto::HmacHash::sha256),
        hmac_row("hmac_sha512", crypto::HmacHash::sha512),
        text_row("base64_encode", base64_encode_text),
        text_row("base64_decode", base64_decode_text),
        text_row("hex_encode", platform::encoding::hex_encode),
        text_row("hex_decode", hex_decode_text),
    };
}

}  // namespace domain::script::js_ops
