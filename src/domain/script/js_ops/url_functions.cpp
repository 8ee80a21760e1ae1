/*
 * Supplies scripts with URL and form helpers: encoding and decoding, splitting a URL into a map,
 * looking up one parameter, and the PKCE challenge. Parsing is left to the platform's URL and form
 * code, and the functions here decide what happens when it fails or finds nothing. In those cases
 * they fall back to the raw text or an empty string instead of raising an error. No state is kept
 * between calls.
 */
#include "domain/script/js_ops/url_functions.h"

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/params_builtins.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "platform/crypto/digest.h"
#include "platform/encoding/base64.h"
#include "platform/url/form.h"
#include "platform/url/url.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

// The first pair with the name wins, so a=1&a=2 gives 1. Names are compared after form decoding. A
// name with an empty value is still found, which is different from no result and ends the search
// in url_param.
std::optional<std::string> find_pair(std::string_view form, std::string_view name) {
    for (auto const& [n, v] : platform::url::form_urlencoded_parse(form))
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace

std::string form_encode(rhai::Map const& map) {
    std::vector<platform::url::FormPair> pairs;
    for (auto const& [name, value] : map.items()) {
        Value const* v = js::read_value(value);
        if (v && v->kind() == rhai::Kind::Array) {
            // An array repeats its name once per element: a holding x and y becomes a=x&a=y, and
            // an empty array adds nothing.
            for (auto const& e : v->items()) pairs.emplace_back(name, js::to_plain_string(e));
        } else {
            // Also reached when the value cannot be read, as v is then null; the original value is
            // passed on, not v.
            pairs.emplace_back(name, js::to_plain_string(value));
        }
    }
    return platform::url::form_urlencoded_serialize(pairs);
}

rhai::Map url_parts_with_base(std::string_view url, std::string_view base) {
    // If the base does not parse, or the URL cannot be resolved against it, the URL is split on
    // its own, as though no base had been given.
    if (auto b = platform::url::parse(base))
        if (auto resolved = platform::url::parse(url, *b))
            return helpers::url_to_map(platform::url::serialize(*resolved));
    return helpers::url_to_map(url);
}

// Looks in the query before the fragment, so a name present in both gives the query's value. A
// missing parameter and an empty one both give an empty string.
std::string url_param(std::string_view url, std::string_view name) {
    if (auto parsed = platform::url::parse(url)) {
        if (parsed->query)
            if (auto v = find_pair(*parsed->query, name)) return *v;
        if (parsed->fragment)
            if (auto v = find_pair(*parsed->fragment, name)) return *v;
    }
    // Reached when the URL does not parse, and also when it parses but lacks the name. The text is
    // then split by hand at the first question mark; without one, nothing is searched, not even a
    // fragment.
    auto q = url.find('?');
    if (q == std::string_view::npos) return {};
    auto rest = url.substr(q + 1);
    auto h = rest.find('#');
    if (h == std::string_view::npos) return find_pair(rest, name).value_or("");
    // The part after # is kept out of the query, or it would stick to the last value: x=1#code=2
    // is searched as x=1 first and then as code=2.
    if (auto v = find_pair(rest.substr(0, h), name)) return *v;
    return find_pair(rest.substr(h + 1), name).value_or("");
}

std::string pkce_challenge(std::string_view verifier) {
    // Encodes the 32 raw digest bytes, not their hex text, which gives 43 characters. The URL-safe
    // alphabet without padding is what the S256 method of PKCE requires.
    return platform::encoding::base64_encode(platform::crypto::to_bytes(platform::crypto::sha256(verifier)),
                                             platform::encoding::Base64Alphabet::url_safe,
                                             platform::encoding::Base64Padding::unpadded);
}

std::vector<js::Registration> url_registrations() {
    using namespace js::param;
    // Wraps a one-text function as a native function. The pointer is copied into the inner lambda,
    // so the rows can outlive this call.
    auto text_fn = [](std::string (*f)(std::string_view)) {
        return
            [f](CallContext&, Args a) -> rhai::NativeResult { return Value::string(f(js::arg::text(a, 0))); };
    };
    return {
        {"url_encode", {text()}, false, false, text_fn(platform::url::form_urlencoded_encode)},
        {"url_decode", {text()}, false, false, text_fn(platform::url::form_urlencoded_decode)},
        {"form_decode",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::map(js::url_search_params(js::arg::text(a, 0)));
         }},
        {"form_encode",
         {map()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::string(form_encode(js::arg::map(a, 0)));
         }},
        {"url_parts",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::map(helpers::url_to_map(js::arg::text(a, 0)));
         }},
        {"url_parts_with_base",
         {text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The URL comes first and the base second; swapping them would resolve the base
             // against the URL.
             return Value::map(url_parts_with_base(js::arg::text(a, 0), js::arg::text(a, 1)));
         }},
        {"url_param",
         {text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::string(url_param(js::arg::text(a, 0), js::arg::text(a, 1)));
         }},
        {"pkce_challenge", {text()}, false, false, text_fn(pkce_challenge)},
    };
}

}  // namespace domain::script::js_ops
