/*
 * Reads properties from, and calls, script values that may be plain maps, function values or host
 * objects. The helpers first unwrap the value, then ask the host object it holds, and differ
 * mainly in how they report a missing or undefined property.
 */
#include "domain/script/postman/access.h"

#include "domain/script/helpers/error_text.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/value_access.h"
#include "platform/encoding/hex.h"
#include "platform/json/scan.h"

namespace domain::script::postman {

using rhai::Value;

std::optional<rhai::Value> js_get_property(rhai::Value const& value, std::string_view name) {
    Value const* v = js::read_value(value);
    if (v && v->kind() == rhai::Kind::Map) {
        // An entry that exists but is undefined is returned as such; only a missing key gives
        // none.
        if (Value const* entry = v->entries().find(name)) return *entry;
        return std::nullopt;
    }
    HostHandle host = PmObject::host_of(value);
    if (!host) return std::nullopt;
    auto got = host->get(host, name);
    if (!got) return std::nullopt;
    Value const* r = js::read_value(*got);
    if (r && r->is_unit()) return std::nullopt;
    return std::move(*got);
}

std::optional<rhai::Value> host_property(rhai::Value const& value, std::string_view name) {
    HostHandle host = PmObject::host_of(value);
    if (!host) return std::nullopt;
    auto got = host->get(host, name);
    // The error becomes undefined, so none keeps its one meaning: no host object.
    if (!got) return Value();
    return std::move(*got);
}

rhai::NativeResult invoke_callback(rhai::CallContext& ctx, rhai::Value const& callee,
                                   std::vector<rhai::Value> args) {
    // The function gets no `this` value.
    if (js::read_kind(callee) == rhai::Kind::Fn)
        return js::call_js_function_with_this(ctx, *js::read_value(callee), nullptr, std::move(args));
    if (HostHandle host = PmObject::host_of(callee); host && host->is_callable())
        return host->call(ctx, std::move(args));
    return platform::unexpected(helpers::script_error("TypeError", "callback is not a function"));
}

std::optional<std::string> percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // An escape needs three characters from here, so "%4" at the end is malformed.
        if (text.size() - i < 3) return std::nullopt;
        auto byte = platform::encoding::hex_decode(text.substr(i + 1, 2));
        if (!byte) return std::nullopt;
        out += *byte;
        // Skips the two digits; the loop itself steps over the percent sign.
        i += 2;
    }
    // Checked on the whole result, since "%C3%A9" is one character made of two escapes.
    if (!platform::json::valid_utf8(out)) return std::nullopt;
    return out;
}

bool is_callable_value(rhai::Value const& value) {
    if (js::read_kind(value) == rhai::Kind::Fn) return true;
    HostHandle host = PmObject::host_of(value);
    return host && host->is_callable();
}

}  // namespace domain::script::postman
