/*
 * Keeps an ordered vector of script values as a Postman-style list, where the list's kind decides
 * which field names a member, how input is reshaped and how the list prints. Input in most shapes
 * ends in append, which drops empty values and passes the rest to normalize_member; header text is
 * split and pushed directly. Lookups compare key text through index_of_key or member_key_text, so
 * duplicates may coexist. Scripts enter through get and call_method, which both consult one table
 * of names before acting. Methods that call back into a script walk a copy of the members, so the
 * callback may change the list while the walk goes on.
 */
#include "domain/script/postman/list.h"

#include <algorithm>
#include <cmath>

#include "domain/script/js/equality.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/mod.h"
#include "platform/rhai/std_string_text.h"
#include "platform/text/white_space.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

// Names in these two kinds compare without regard to case. Members' keys are lowered when read, so
// the text they are compared with has to be lowered too, or "Accept" would not find "accept".
bool lowers_keys(PmListKind kind) { return kind == PmListKind::header || kind == PmListKind::cookie; }

std::string lower(std::string_view text) { return platform::rhai::string_text::to_lower(text); }

std::string trimmed(std::string_view text) { return std::string(platform::text::trim(text)); }

bool is_text_item(Value const& value) { return js::read_kind(value) == rhai::Kind::String; }

// True for undefined alone: null is a separate value here, and a value that cannot be read gives
// false. Callers that want to treat null the same way test it separately.
bool is_undefined_item(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->is_unit();
}

// Copies every listed field the value has (not undefined where `defined`).
void copy_fields(rhai::Map& into, Value const& from, std::initializer_list<std::string_view> fields,
                 bool defined_only) {
    // A field that is absent is never written. One that is present but undefined is copied too,
    // unless `defined_only` is set.
    for (std::string_view field : fields)
        if (auto v = js_get_property(from, field); v && !(defined_only && is_undefined_item(*v)))
            into.set(field, std::move(*v));
}

// Reads the Set-Cookie form: the first piece is the name and value, later pieces are attributes.
// "sid=abc; Path=/; Secure" gives name "sid", value "abc", path "/" and secure true. Without "="
// in the first piece, all of it is the name and the value is empty.
Value cookie_from_text(std::string_view text) {
    auto semi = text.find(';');
    std::string_view first = text.substr(0, semi);
    auto eq = first.find('=');
    rhai::Map map;
    map.set("name", Value::string(trimmed(first.substr(0, eq))));
    std::string value = eq == std::string_view::npos ? std::string() : trimmed(first.substr(eq + 1));
    while (semi != std::string_view::npos) {
        std::size_t start = semi + 1;
        semi = text.find(';', start);
        std::string part = trimmed(text.substr(start, semi == std::string_view::npos ? semi : semi - start));
        // Covers a trailing or doubled semicolon. `semi` has already moved on by now, so
        // `continue` cannot loop on the same piece.
        if (part.empty()) continue;
        auto peq = part.find('=');
        std::string attr = trimmed(part.substr(0, peq));
        // Attribute names match in any ASCII case, so "HttpOnly" and "HTTPONLY" both set
        // `httpOnly`. Names not tested below are dropped, and the two flags become true whatever
        // text follows their "=".
        for (char& c : attr)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        std::string attr_value = peq == std::string::npos ? std::string() : trimmed(part.substr(peq + 1));
        if (attr == "path" || attr == "domain" || attr == "expires")
            map.set(attr, Value::string(std::move(attr_value)));
        else if (attr == "secure")
            map.set("secure", Value::boolean(true));
        else if (attr == "httponly")
            map.set("httpOnly", Value::boolean(true));
    }
    map.set("value", Value::string(std::move(value)));
    return Value::map(std::move(map));
}

// Escapes just the characters that would break the split into pairs. "a=b&c" becomes "a%3Db%26c"
// as a key but "a=b%26c" as a value, since a pair is split at its first "=". A "%" passes
// unchanged, so text that is already encoded is not encoded twice.
std::string escape_piece(std::string_view text, bool is_key) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "%26";
        else if (c == '#')
            out += "%23";
        else if (c == '=' && is_key)
            out += "%3D";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

// The field that identifies a member. Lookups, upsert, removal and to_object go through it, so a
// new kind whose key lives elsewhere needs its own case here.
std::string_view key_field(PmListKind kind) {
    switch (kind) {
        case PmListKind::cookie: return "name";
        case PmListKind::item: return "id";
        default: return "key";
    }
}

// Only a boolean true disables a member; the text "true", the number 1 or a missing field leaves
// it enabled.
bool is_disabled(rhai::Value const& member) {
    auto v = js_get_property(member, "disabled");
    if (!v) return false;
    Value const* d = js::read_value(*v);
    return d && d->kind() == rhai::Kind::Bool && d->as_bool();
}

std::string_view PmPropertyList::type_name() const {
    if (kind == PmListKind::header) return "HeaderList";
    if (kind == PmListKind::cookie) return "CookieList";
    return "PropertyList";
}

// Undefined, null, NaN and unreadable values are dropped without an error, while other falsy
// values such as "" and 0 are still added. For header text, `second` is the name and `value` the
// content, the reverse of the usual key-then-value order.
void PmPropertyList::append(rhai::Value const& value, std::optional<rhai::Value> const& second) {
    Value const* v = js::read_value(value);
    if (!v || v->is_unit() || js::is_js_null(value)) return;
    if (v->kind() == rhai::Kind::Float && std::isnan(v->as_float())) return;
    members.push_back(normalize_member(kind, value, second));
}

// Turns any accepted input into the shape the other methods rely on. Apart from the item kind, the
// result is a new map holding just the fields listed for its kind, so other fields on the input do
// not survive.
rhai::Value PmPropertyList::normalize_member(PmListKind kind, rhai::Value const& value,
                                             std::optional<rhai::Value> const& second) {
    // Items keep whatever shape they came in, so code that reads their fields cannot count on a
    // map.
    if (kind == PmListKind::item) return value.deref();
    bool text = is_text_item(value);
    rhai::Map map;
    switch (kind) {
        case PmListKind::header:
            if (text) {
                if (second && is_text_item(*second))
                    return make_key_value_member(js::to_plain_string(*second), js::to_plain_string(value),
                                                 false);
                std::string plain = js::to_plain_string(value);
                // Splitting at the first colon keeps later ones in the value: "Host: a:80" gives
                // key "Host" and value "a:80". Text without a colon is all key, with an empty
                // value.
                auto colon = plain.find(':');
                if (colon == std::string::npos) return make_key_value_member(trimmed(plain), "", false);
                return make_key_value_member(trimmed(std::string_view(plain).substr(0, colon)),
                                             trimmed(std::string_view(plain).substr(colon + 1)), false);
            } else {
                auto key = js_get_property(value, "key");
                // A missing or falsy key becomes empty text, so the key of a header member is
                // always a string. The value is kept as it came and may be of another type.
                map.set("key", Value::string(key && js::is_js_truthy(*key) ? js::to_js_string(*key) : ""));
                auto v = js_get_property(value, "value");
                map.set("value", v ? *v : Value::string(""));
                copy_fields(map, value, {"system", "disabled"}, false);
            }
            break;
        case PmListKind::parameter:
        case PmListKind::form_data:
            // Text here is one pair and is not split at "&"; populate does that split for whole
            // query strings.
            if (text) return parse_query_pair(js::to_plain_string(value));
            map.set("key", js_get_property(value, "key").value_or(Value()));
            map.set("value", js_get_property(value, "value").value_or(Value()));
            copy_fields(map, value, {"disabled"}, false);
            if (kind == PmListKind::form_data) copy_fields(map, value, {"type", "src"}, false);
            break;
        case PmListKind::cookie: {
            if (text) return cookie_from_text(js::to_plain_string(value));
            auto name = js_get_property(value, "name");
            // Cookies may be given with `key` in place of `name`. If neither is defined the member
            // has no name at all, and lookups by name pass over it.
            if (!name || is_undefined_item(*name)) name = js_get_property(value, "key");
            if (name && !is_undefined_item(*name)) map.set("name", *name);
            copy_fields(map, value,
                        {"expires", "maxAge", "domain", "path", "secure", "httpOnly", "hostOnly", "session"},
                        true);
            // These two are copied only when truthy, so a cookie given with an empty value holds
            // no `value` field. member_value and to_text each deal with that absence in their own
            // way.
            for (std::string_view field : {"value", "extensions"})
                if (auto v = js_get_property(value, field); v && js::is_js_truthy(*v)) map.set(field, *v);
            break;
        }
        case PmListKind::item: break;
    }
    return Value::map(std::move(map));
}

// Adds to what the list already holds; repopulate is the variant that clears first. Text is split
// for headers, parameters and form data, an array is added item by item, and most other input
// counts as a single member.
void PmPropertyList::populate(rhai::Value const& source) {
    Value const* v = js::read_value(source);
    if (!v) return append(source);
    if (v->kind() == rhai::Kind::String) {
        std::string text = v->text();
        if (kind == PmListKind::header) {
            auto replace_all = [&](std::string_view from, char to) {
                for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;)
                    text.replace(at, from.size(), 1, to), at += 1;
            };
            // Joins folded header lines before the split below: "A: 1\r\n 2" becomes "A: 1 2".
            // Done later, the continuation would be a line of its own and be thrown away. Only
            // folds that follow CR LF are joined.
            replace_all("\r\n ", ' ');
            replace_all("\r\n\t", '\t');
            std::size_t start = 0;
            while (start < text.size()) {
                std::size_t end = text.find('\n', start);
                std::string_view line =
                    std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
                // Lines are cut at LF, so removing one trailing CR lets both CR LF and bare LF
                // input work.
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                auto colon = line.find(':');
                if (colon != std::string_view::npos && colon > 0 &&
                    !platform::text::contains_white_space(line.substr(0, colon)))
                    members.push_back(make_key_value_member(std::string(line.substr(0, colon)),
                                                            trimmed(line.substr(colon + 1)), false));
                if (end == std::string::npos) break;
                start = end + 1;
            }
            return;
        }
        if (kind == PmListKind::parameter || kind == PmListKind::form_data) {
            // Empty text still yields one member, with an empty key and a null value, because
            // parse_query_members always returns at least one.
            for (auto const& member : parse_query_members(text)) append(member);
            return;
        }
        return append(*v);
    }
    if (v->kind() == rhai::Kind::Array) {
        std::vector<Value> items = v->items();
        for (auto const& item : items) append(item);
        return;
    }
    if (v->kind() == rhai::Kind::Map && kind == PmListKind::header) {
        rhai::Map entries = v->entries();
        // The entry's name travels as `second`, so {"Accept": "text/html"} becomes a member with
        // key "Accept" and value "text/html".
        for (auto const& [name, value] : entries.items()) append(value, Value::string(name));
        return;
    }
    append(*v);
}

// Tells the script what happened: null when there was nothing to store, false when a member was
// replaced, true when the value was handed to append. A replacement keeps its position in the
// list.
rhai::Value PmPropertyList::upsert(rhai::Value const& value) {
    if (is_undefined_item(value) || js::is_js_null(value)) return js::js_null();
    Value key = js_get_property(value, key_field(kind)).value_or(Value());
    // With duplicates, only the last match is replaced; the earlier ones stay as they are.
    if (auto at = index_of_key(key)) {
        members[*at] = normalize_member(kind, value);
        return Value::boolean(false);
    }
    append(value);
    return Value::boolean(true);
}

// Searches from the back, so the last of several equal keys wins: with a=1 and a=2, `get("a")`
// gives "2". The `i-- > 0` form visits indices 2, 1, 0 for three members and none for an empty
// list. A member without a usable key never matches, since an empty optional equals no text.
std::optional<std::size_t> PmPropertyList::index_of_key(rhai::Value const& key) const {
    std::string text = is_undefined_item(key) ? std::string("undefined") : js::to_js_string(key);
    if (lowers_keys(kind)) text = lower(text);
    for (std::size_t i = members.size(); i-- > 0;)
        if (member_key_text(kind, members[i]) == text) return i;
    return std::nullopt;
}

rhai::Value PmPropertyList::one(rhai::Value const& key) const {
    auto at = index_of_key(key);
    return at ? members[*at] : Value();
}

rhai::Value PmPropertyList::get_value(rhai::Value const& key) const {
    auto at = index_of_key(key);
    if (!at || is_undefined_item(members[*at])) return Value();
    return member_value(kind, members[*at]);
}

// Returns nothing for a missing or falsy key, so looking up "" does not find members whose key is
// empty. The text is already lowered for the kinds that ignore case, ready to compare.
std::optional<std::string> PmPropertyList::member_key_text(PmListKind kind, rhai::Value const& member) {
    auto v = js_get_property(member, key_field(kind));
    if (!v || !js::is_js_truthy(*v)) return std::nullopt;
    std::string text = js::to_js_string(*v);
    return lowers_keys(kind) ? lower(text) : text;
}

// The value as scripts see it, which can differ from the stored one. A parameter parsed from "a"
// stores null but reads as "".
rhai::Value PmPropertyList::member_value(PmListKind kind, rhai::Value const& member) {
    Value v = js_get_property(member, "value").value_or(Value());
    switch (kind) {
        case PmListKind::parameter:
        case PmListKind::form_data: return is_text_item(v) ? Value(v.deref()) : Value::string("");
        case PmListKind::cookie: {
            // An absent cookie value reads as the text "undefined" here, whereas to_text prints it
            // as empty.
            if (is_undefined_item(v)) return Value::string("undefined");
            std::string s = js::to_js_string(v);
            // "a%20b" reads as "a b"; when decoding gives no result, the stored text is returned
            // unchanged.
            return Value::string(percent_decode(s).value_or(s));
        }
        default: return v;
    }
}

rhai::Value PmPropertyList::to_array() const { return Value::array(members); }

// Headers print as "Key: value" lines, each ended by CR LF, and leave out disabled members;
// cookies are joined with "; " without looking at `disabled`. contentSize measures this text, so a
// change to the header format changes that number too.
std::string PmPropertyList::to_text() const {
    std::string out;
    switch (kind) {
        case PmListKind::header:
            for (auto const& m : members) {
                if (is_disabled(m)) continue;
                auto key = js_get_property(m, "key");
                auto value = js_get_property(m, "value");
                out += (key ? js::to_js_string(*key) : std::string()) + ": " +
                       (value ? js::to_js_string(*value) : std::string("undefined")) + "\r\n";
            }
            return out;
        case PmListKind::cookie:
            for (std::size_t i = 0; i < members.size(); ++i) {
                auto value = js_get_property(members[i], "value");
                std::string text = !value || is_undefined_item(*value) || js::is_js_null(*value)
                                       ? std::string()
                                       : js::to_js_string(*value);
                auto name = js_get_property(members[i], "name");
                if (i) out += "; ";
                // A cookie without a name prints as its bare value, with no leading "=".
                out += name && js::is_js_truthy(*name) ? js::to_js_string(*name) + "=" + text : text;
            }
            return out;
        // What JavaScript prints for a plain object without its own text form.
        case PmListKind::item: return "[object Object]";
        default: return encode_form_members(members);
    }
}

// The flags go by position: 0 leaves out disabled members, 1 keeps the case of names and 3 leaves
// out falsy keys; position 2 is not read. Flag 1 matters only to headers and cookies, whose names
// are lowered by default, while other kinds always keep their case.
rhai::Value PmPropertyList::to_object(std::vector<rhai::Value> const& args) const {
    auto flag = [&](std::size_t i) { return i < args.size() && js::is_js_truthy(args[i]); };
    bool exclude_disabled = flag(0);
    bool case_sensitive = lowers_keys(kind) ? flag(1) : true;
    bool sanitize = flag(3);
    rhai::Map out;
    for (auto const& m : members) {
        Value const* map = js::read_value(m);
        std::optional<Value> k;
        if (map && map->kind() == rhai::Kind::Map) {
            // Looks for the field itself, so a key that is present but undefined still makes an
            // entry, named "undefined", unless `sanitize` drops it. A member lacking the field is
            // passed over.
            if (Value const* field = map->entries().find(key_field(kind))) k = *field;
        } else {
            k = js_get_property(m, key_field(kind));
        }
        if (!k) continue;
        if (exclude_disabled && is_disabled(m)) continue;
        if (sanitize && !js::is_js_truthy(*k)) continue;
        std::string name = is_undefined_item(*k) ? std::string("undefined") : js::to_js_string(*k);
        if (!case_sensitive) name = lower(name);
        Value value = member_value(kind, m);
        // Repeated names collect into an array in list order: values 1, 2, 3 under one name go
        // from 1 to [1, 2] to [1, 2, 3]. The new array takes its copy of `held` before `*current`
        // is overwritten.
        if (Value* current = out.find(name)) {
            Value& held = current->deref_mut();
            if (held.kind() == rhai::Kind::Array)
                held.items().push_back(std::move(value));
            else
                *current = Value::array(std::vector<Value>{held, std::move(value)});
        } else {
            out.set(name, std::move(value));
        }
    }
    return Value::map(std::move(out));
}

// Removes members whose key text is not in `keys`. A member without the field at all stays, as
// there is nothing to compare.
void PmPropertyList::retain_keys(std::string_view field, std::vector<std::string> const& keys) {
    std::erase_if(members, [&](Value const& m) {
        auto v = js_get_property(m, field);
        if (!v) return false;
        return std::find(keys.begin(), keys.end(), js::to_js_string(*v)) == keys.end();
    });
}

// Unlike member_key_text, a missing key reads as empty text, so `remove("")` also takes out
// members with no key. `text` must already be lowered for headers and cookies.
bool PmPropertyList::key_differs(PmListKind kind, rhai::Value const& member, std::string_view text) {
    auto v = js_get_property(member, key_field(kind));
    std::string key = v ? js::to_js_string(*v) : std::string();
    if (lowers_keys(kind)) key = lower(key);
    return key != text;
}

// Only the member's key is lowered under `ignore_case`, so the caller has to pass `text` in lower
// case for a match to be possible.
bool PmPropertyList::header_key_differs(bool ignore_case, std::string_view text, rhai::Value const& member) {
    auto v = js_get_property(member, "key");
    // A key that is missing or undefined reads as the empty text.
    Value const* held = v ? js::read_value(*v) : nullptr;
    std::string key = held && !held->is_unit() ? js::to_js_string(*v) : std::string();
    if (ignore_case) key = lower(key);
    return key != text;
}

// The test behind find and filter. A function is called with the member, its position and the
// whole list, a text names a property that must be truthy, and a map lists values that must all be
// equal. Any other predicate matches nothing, and an error from the function is handed back to the
// caller.
platform::expected<bool, rhai::EvalError> PmPropertyList::matches(rhai::CallContext& ctx,
                                                                  rhai::Value const& predicate,
                                                                  rhai::Value const& member,
                                                                  std::size_t position,
                                                                  std::vector<rhai::Value> const& all) {
    if (is_callable_value(predicate)) {
        auto r = invoke_callback(
            ctx, predicate, {member, Value::integer(static_cast<std::int64_t>(position)), Value::array(all)});
        if (!r) return platform::unexpected(std::move(r.error()));
        return js::is_js_truthy(*r);
    }
    Value const* p = js::read_value(predicate);
    if (!p) return false;
    if (p->kind() == rhai::Kind::String) {
        auto v = js_get_property(member, js::to_plain_string(*p));
        return v && js::is_js_truthy(*v);
    }
    if (p->kind() == rhai::Kind::Map) {
        // Each entry is compared deeply and the first mismatch ends the test. An empty map has
        // nothing to fail, so it matches every member.
        for (auto const& [name, expected] : p->entries().items()) {
            auto v = js_get_property(member, name);
            if (!v || !js::js_deep_equals(*v, expected)) return false;
        }
        return true;
    }
    return false;
}

// ---- script surface ----

namespace {
// The gate for script access: get and call_method both refuse names that are not listed. A new
// method needs an entry here as well as a branch in call_method. "contentSize" is offered on
// header lists only.
constexpr std::string_view kListMethods[] = {
    "add",        "append",      "assimilate", "all",      "clear",    "count",   "each",
    "eachParent", "filter",      "find",       "get",      "has",      "idx",     "indexOf",
    "insert",     "insertAfter", "map",        "one",      "populate", "prepend", "reduce",
    "remove",     "repopulate",  "toJSON",     "toObject", "toString", "upsert",  "contentSize"};

Value position_value(std::size_t i) { return Value::integer(static_cast<std::int64_t>(i)); }

bool is_nothing(Value const& value) {
    Value const* v = js::read_value(value);
    return !v || v->is_unit() || js::is_js_null(value);
}

// An integer as is, a float truncated (NaN 0, saturating); none otherwise.
std::optional<std::int64_t> position_of(Value const& value) {
    Value const* v = js::read_value(value);
    if (!v) return std::nullopt;
    if (v->kind() == rhai::Kind::Int) return v->as_int();
    if (v->kind() != rhai::Kind::Float) return std::nullopt;
    double d = v->as_float();
    if (std::isnan(d)) return 0;
    // Converting a double outside the 64-bit range is undefined behaviour in C++, so large values
    // are clamped first; 9.2e18 lies just under the limit of about 9.223e18. Within range the
    // fraction is cut off, so 2.9 gives 2.
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}
}  // namespace

std::vector<std::string> PmPropertyList::method_names() const {
    std::vector<std::string> out;
    for (std::string_view m : kListMethods)
        if (m != "contentSize" || kind == PmListKind::header) out.emplace_back(m);
    return out;
}

// `members` is built as an array at each read. A method name gives a callable value tied to
// `self`, so scripts can read a method without calling it, and any other name reads as undefined.
rhai::NativeResult PmPropertyList::get(HostHandle const& self, std::string_view name) {
    if (name == "members") return to_array();
    auto names = method_names();
    if (std::find(names.begin(), names.end(), name) != names.end()) return pm_method_value(self, name);
    return Value();
}

// An empty optional means the list has no such method, while a method without a result returns
// undefined. An error from a script callback ends the method at once and is passed on through
// `failed`.
std::optional<rhai::NativeResult> PmPropertyList::call_method(rhai::CallContext& ctx, HostHandle const&,
                                                              std::string_view name,
                                                              std::vector<rhai::Value> args) {
    auto names = method_names();
    if (std::find(names.begin(), names.end(), name) == names.end()) return std::nullopt;
    using R = rhai::NativeResult;
    auto failed = [](rhai::EvalError e) { return R(platform::unexpected(std::move(e))); };
    // Missing arguments read as undefined. Where leaving one out differs from passing undefined,
    // as in add, has and reduce, the code checks `args.size()` instead.
    Value a0 = args.empty() ? Value() : args[0];
    Value a1 = args.size() > 1 ? args[1] : Value();
    if (name == "add" || name == "append") {
        append(a0, args.size() > 1 ? std::optional<Value>(args[1]) : std::nullopt);
        return R(Value());
    }
    if (name == "prepend") {
        if (!is_nothing(a0)) members.insert(members.begin(), normalize_member(kind, a0));
        return R(Value());
    }
    if (name == "insert" || name == "insertAfter") {
        if (is_nothing(a0)) return R(Value());
        Value member = normalize_member(kind, a0);
        // The second argument is the member to insert next to, matched by identity or by equal
        // content, first hit first. With [a, b], `insert(x, b)` gives [a, x, b] and
        // `insertAfter(x, b)` gives [a, b, x]. If no member matches, x goes to the end.
        auto at = std::find_if(members.begin(), members.end(), [&](Value const& m) {
            return js::js_strict_equals(m, a1) || js::js_deep_equals(m, a1);
        });
        if (at == members.end())
            members.push_back(std::move(member));
        else
            members.insert(name == "insert" ? at : at + 1, std::move(member));
        return R(Value());
    }
    if (name == "assimilate") {
        std::vector<Value> source;
        // The source is copied, so a list can assimilate itself without upsert changing the vector
        // under the loop.
        if (auto list = as_host<PmPropertyList>(a0))
            source = list->members;
        else if (Value const* v = js::read_value(a0); v && v->kind() == rhai::Kind::Array)
            source = v->items();
        else
            return R(Value());
        std::vector<std::string> kept;
        for (auto const& item : source) {
            auto key = js_get_property(item, key_field(kind));
            if (!key) continue;
            kept.push_back(js::to_js_string(*key));
            upsert(item);
        }
        // With a truthy second argument, members whose key did not occur in the source are
        // removed, so an empty source clears out every keyed member. This runs after the upserts,
        // when the list of keys is complete.
        if (js::is_js_truthy(a1)) retain_keys(key_field(kind), kept);
        return R(Value());
    }
    if (name == "eachParent") return R(Value());
    if (name == "populate") return populate(a0), R(Value());
    if (name == "repopulate") return members.clear(), populate(a0), R(Value());
    if (name == "clear") return members.clear(), R(Value());
    if (name == "upsert") return R(upsert(a0));
    if (name == "one") return R(one(a0));
    if (name == "get") return R(get_value(a0));
    if (name == "has") {
        if (!is_text_item(a0)) return R(Value::boolean(false));
        std::string text = js::to_plain_string(a0);
        if (lowers_keys(kind)) text = lower(text);
        // Goes through all duplicates, so with a=1 and a=2 both `has("a", "1")` and `has("a",
        // "2")` are true, although get reports only the last. The value compared is the one get
        // would show, and the comparison is strict.
        for (auto const& m : members) {
            if (member_key_text(kind, m) != text) continue;
            if (args.size() < 2 || js::js_strict_equals(member_value(kind, m), a1))
                return R(Value::boolean(true));
        }
        return R(Value::boolean(false));
    }
    if (name == "indexOf") {
        // Text is looked up as a key and gives the last match; anything else is compared with the
        // members themselves and gives the first. Both give -1 when nothing is found.
        if (is_text_item(a0)) {
            auto at = index_of_key(a0);
            return R(Value::integer(at ? static_cast<std::int64_t>(*at) : -1));
        }
        for (std::size_t i = 0; i < members.size(); ++i)
            if (js::js_strict_equals(members[i], a0)) return R(position_value(i));
        return R(Value::integer(-1));
    }
    if (name == "idx") {
        auto at = position_of(a0);
        // The sign is tested before the cast to unsigned, since a negative position would
        // otherwise turn into a huge one. Positions out of range read as undefined.
        if (at && *at >= 0 && static_cast<std::uint64_t>(*at) < members.size())
            return R(members[static_cast<std::size_t>(*at)]);
        return R(Value());
    }
    if (name == "count") return R(Value::integer(static_cast<std::int64_t>(members.size())));
    if (name == "all" || name == "toJSON") return R(to_array());
    if (name == "toObject") return R(to_object(args));
    if (name == "toString") return R(Value::string(to_text()));
    if (name == "contentSize") return R(Value::integer(static_cast<std::int64_t>(to_text().size())));
    if (name == "remove") {
        if (is_text_item(a0)) {
            std::string text = js::to_plain_string(a0);
            if (lowers_keys(kind)) text = lower(text);
            std::erase_if(members, [&](Value const& m) { return !key_differs(kind, m, text); });
        } else if (is_callable_value(a0)) {
            // The result is gathered apart and stored only once every callback has succeeded, so
            // an error leaves this method's removals undone. Changes the callbacks make to the
            // list themselves are replaced by `kept`.
            std::vector<Value> copy = members;
            std::vector<Value> kept;
            for (std::size_t i = 0; i < copy.size(); ++i) {
                auto r = invoke_callback(ctx, a0, {copy[i], position_value(i), Value::array(copy)});
                if (!r) return failed(std::move(r.error()));
                if (!js::is_js_truthy(*r)) kept.push_back(copy[i]);
            }
            members = std::move(kept);
        }
        return R(Value());
    }
    if (name == "reduce") {
        std::vector<Value> copy = members;
        std::size_t from = 0;
        Value accumulator = a1;
        // Without a starting value the first member takes its place and the callbacks begin at
        // position 1. Counting arguments lets a script pass undefined as a real starting value.
        if (args.size() < 2) {
            if (copy.empty()) return R(Value());
            accumulator = copy[0];
            from = 1;
        }
        for (std::size_t i = from; i < copy.size(); ++i) {
            auto r = invoke_callback(ctx, a0, {accumulator, copy[i], position_value(i), Value::array(copy)});
            if (!r) return failed(std::move(r.error()));
            accumulator = std::move(*r);
        }
        return R(std::move(accumulator));
    }
    if (name == "map") {
        std::vector<Value> copy = members;
        std::vector<Value> out;
        // A text argument picks that property from each member, with undefined where it is
        // missing. With neither a function nor a text, the result is still as long as the list but
        // filled with undefined.
        bool callable = is_callable_value(a0);
        std::optional<std::string> field;
        if (!callable && is_text_item(a0)) field = js::to_plain_string(a0);
        for (std::size_t i = 0; i < copy.size(); ++i) {
            if (callable) {
                auto r = invoke_callback(ctx, a0, {copy[i], position_value(i), Value::array(copy)});
                if (!r) return failed(std::move(r.error()));
                out.push_back(std::move(*r));
            } else if (field) {
                out.push_back(js_get_property(copy[i], *field).value_or(Value()));
            } else {
                out.emplace_back();
            }
        }
        return R(Value::array(std::move(out)));
    }
    if (name == "each") {
        if (!is_callable_value(a0)) return R(Value());
        std::vector<Value> copy = members;
        for (std::size_t i = 0; i < copy.size(); ++i) {
            auto r = invoke_callback(ctx, a0, {copy[i], position_value(i), Value::array(copy)});
            if (!r) return failed(std::move(r.error()));
            Value const* v = js::read_value(*r);
            // Only a boolean false stops the walk; a callback that returns nothing, or another
            // falsy value such as 0, carries on.
            if (v && v->kind() == rhai::Kind::Bool && !v->as_bool()) break;
        }
        return R(Value());
    }
    if (name == "find" || name == "filter") {
        std::vector<Value> copy = members;
        std::vector<Value> found;
        for (std::size_t i = 0; i < copy.size(); ++i) {
            auto m = matches(ctx, a0, copy[i], i, copy);
            if (!m) return failed(std::move(m.error()));
            if (*m) {
                // find stops at the first match, so its predicate is not run on later members;
                // filter tests them all and keeps their order.
                if (name == "find") return R(copy[i]);
                found.push_back(copy[i]);
            }
        }
        if (name == "find") return R(Value());
        return R(Value::array(std::move(found)));
    }
    return std::nullopt;
}

// Escapes the text around {{name}} placeholders but leaves the placeholders whole, so they can
// still be recognised afterwards. The value "a&{{x&y}}&b" becomes "a%26{{x&y}}%26b".
std::string escape_form_part(std::string_view text, bool is_key) {
    if (text.find_first_of(is_key ? "&#=" : "&#") == std::string_view::npos) return std::string(text);
    std::string out;
    std::size_t pos = 0;
    while (true) {
        std::size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        std::size_t close = text.find("}}", open);
        if (close == std::string_view::npos) break;
        std::string_view inner = text.substr(open + 2, close - open - 2);
        // Braces inside a placeholder end the search, and everything from `pos` on is then escaped
        // as plain text, as it is for a placeholder that is never closed.
        if (close < open + 2 || inner.find_first_of("{}") != std::string_view::npos) break;
        out += escape_piece(text.substr(pos, open - pos), is_key);
        out += text.substr(open, close + 2 - open);
        pos = close + 2;
    }
    out += escape_piece(text.substr(pos), is_key);
    return out;
}

// Joins enabled members with "&". `first` changes only after the disabled test, so disabled
// members leave no stray separator, even at the start.
std::string encode_form_members(std::vector<rhai::Value> const& members) {
    std::string out;
    bool first = true;
    for (auto const& m : members) {
        if (is_disabled(m)) continue;
        auto key = js_get_property(m, "key");
        auto value = js_get_property(m, "value");
        if (!first) out += "&";
        first = false;
        out += key && is_text_item(*key) ? escape_form_part(js::to_plain_string(*key), true) : std::string();
        // Null and other non-text values print the key without "=", while empty text prints "b=".
        // Text such as "a&&b=" therefore survives parse_query_members followed by this function.
        if (value && is_text_item(*value)) out += "=" + escape_form_part(js::to_plain_string(*value), false);
    }
    return out;
}

// Splits at "&" without decoding anything. "a=1&&b" gives three members, the middle one with null
// key and value, so the doubled separator is not lost.
std::vector<rhai::Value> parse_query_members(std::string_view text) {
    std::vector<Value> out;
    std::size_t start = 0;
    while (true) {
        std::size_t amp = text.find('&', start);
        std::string_view piece = text.substr(start, amp == std::string_view::npos ? amp : amp - start);
        bool last = amp == std::string_view::npos;
        // Only an empty piece before the last "&" becomes null; an empty last piece is parsed as a
        // pair with an empty key, as in "a=1&".
        if (piece.empty() && !last) {
            rhai::Map map;
            map.set("key", js::js_null());
            map.set("value", js::js_null());
            out.push_back(Value::map(std::move(map)));
        } else {
            out.push_back(parse_query_pair(piece));
        }
        if (last) break;
        start = amp + 1;
    }
    return out;
}

// Splits at the first "=", so "a=b=c" has key "a" and value "b=c". Null marks a missing "=", which
// keeps "a" distinct from "a=".
rhai::Value parse_query_pair(std::string_view text) {
    rhai::Map map;
    auto eq = text.find('=');
    map.set("key", Value::string(std::string(text.substr(0, eq))));
    map.set("value",
            eq == std::string_view::npos ? js::js_null() : Value::string(std::string(text.substr(eq + 1))));
    return Value::map(std::move(map));
}

rhai::Value make_key_value_member(std::string key, std::string value, bool disabled) {
    rhai::Map map;
    map.set("key", Value::string(std::move(key)));
    map.set("value", Value::string(std::move(value)));
    // Enabled members carry no `disabled` field at all, which is_disabled reads as enabled.
    if (disabled) map.set("disabled", Value::boolean(true));
    return Value::map(std::move(map));
}

}  // namespace domain::script::postman
