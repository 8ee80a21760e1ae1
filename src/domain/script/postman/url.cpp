/*
 * Holds a URL as separate script values and puts text together from them on demand. update fills
 * all parts, either by parsing a text or by reading the properties of an object, and the text
 * builders (host_text, path_text, to_string) read whatever the parts hold at that moment,
 * including values a script assigned through set. Query and path variables live in PmPropertyList
 * objects, and path_text looks variables up there while joining segments. Scripts reach all this
 * through get, set and call_method.
 */
#include "domain/script/postman/url.h"

#include <algorithm>

#include "domain/script/js/error.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/access.h"
#include "domain/script/postman/members.h"
#include "domain/script/postman/mod.h"
#include "domain/script/postman/url_text.h"

namespace domain::script::postman {

namespace {

using rhai::Value;

// The names that get answers with a method value. Each also needs its branch in call_method: a
// name left out here reads as undefined, and one without a branch ends in nullopt.
constexpr std::string_view kUrlMethods[] = {
    "update",         "addQueryParams",   "removeQueryParams", "getRaw",    "toString",         "getPath",
    "getQueryString", "getPathWithQuery", "getHost",           "getRemote", "getOAuth1BaseUrl", "toJSON"};

bool is_undefined_part(Value const& v) {
    Value const* p = js::read_value(v);
    return p && p->is_unit();
}

bool is_text_part(Value const& v) { return js::read_kind(v) == rhai::Kind::String; }

Value texts(std::vector<std::string> const& items) {
    std::vector<Value> out;
    for (auto const& s : items) out.push_back(Value::string(s));
    return Value::array(std::move(out));
}

// Keeps absent and empty apart: an absent part becomes undefined, an empty one an empty String.
// to_string relies on this for the hash, where an empty String still writes "#" and undefined
// writes nothing.
Value url_part_value(std::optional<std::string> const& s) { return s ? Value::string(*s) : Value(); }

// Used for the query and for the path variables alike, so both lists are of the parameter kind.
std::shared_ptr<PmPropertyList> list_of(std::vector<Value> const& items) {
    auto list = std::make_shared<PmPropertyList>(PmListKind::parameter);
    for (auto const& item : items) list->append(item);
    return list;
}

// Changes A to Z only; other bytes, such as those of UTF-8 letters, stay as they are.
std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

// The text is wrapped as a String, so update takes its parsing branch even when the text is empty.
std::shared_ptr<PmUrl> PmUrl::from_text(std::string_view text) {
    auto url = std::make_shared<PmUrl>();
    url->update(Value::string(std::string(text)));
    return url;
}

// Replaces the whole URL, not just the parts given: whatever the value lacks becomes undefined, or
// an empty list for query and variables. Parts are gathered in locals and stored at the end, so
// that reading from the value never meets a half-changed URL.
void PmUrl::update(rhai::Value const& value) {
    Value p, a, h, po, pa, ha;
    std::vector<Value> query_items_in, variable_items;
    // Undefined is parsed like an empty text.
    if (is_undefined_part(value) || is_text_part(value)) {
        ParsedUrl parsed =
            parse_url_text(is_undefined_part(value) ? std::string() : js::to_plain_string(value));
        p = url_part_value(parsed.protocol);
        po = url_part_value(parsed.port);
        ha = url_part_value(parsed.hash);
        if (parsed.auth) {
            rhai::Map map;
            map.set("user", Value::string((*parsed.auth)[0]));
            // Credentials with a user alone leave the password undefined, and to_string then
            // writes the user and "@" without a colon.
            map.set("password", parsed.auth->size() > 1 ? Value::string((*parsed.auth)[1]) : Value());
            a = Value::map(std::move(map));
        }
        if (parsed.host) h = texts(*parsed.host);
        if (parsed.path) {
            pa = texts(*parsed.path);
            // Remembers names already listed, so a variable that stands in two segments gets one
            // entry. The entries have a key but no value; the script has to supply it.
            std::vector<std::string> seen;
            for (auto const& segment : *parsed.path)
                if (auto name = path_variable_name(segment);
                    name && std::find(seen.begin(), seen.end(), *name) == seen.end()) {
                    seen.push_back(*name);
                    rhai::Map map;
                    map.set("key", Value::string(*name));
                    variable_items.push_back(Value::map(std::move(map)));
                }
        }
        if (parsed.query) {
            std::string joined;
            // Puts the query parts back into one text, `a=1` and `b=2` becoming `a=1&b=2`, so that
            // it goes through the same parser as a query given as text in an object.
            for (std::size_t i = 0; i < parsed.query->size(); ++i)
                joined += (i ? "&" : "") + (*parsed.query)[i];
            query_items_in = parse_query_members(joined);
        }
    } else {
        auto prop = [&](std::string_view name) { return js_get_property(value, name).value_or(Value()); };
        p = prop("protocol");
        a = prop("auth");
        po = prop("port");
        ha = prop("hash");
        Value host_in = prop("host");
        // A text host is split into labels, the form the parsing branch gives too; an array or any
        // other value is stored as it is.
        h = is_text_part(host_in) ? texts(split_host_labels(js::to_plain_string(host_in))) : host_in;
        Value path_in = prop("path");
        if (is_text_part(path_in)) {
            std::string s = js::to_plain_string(path_in);
            // "/" and an empty text differ: "/" gives one empty segment, which path_text writes as
            // "/", while an empty text leaves the path undefined and to_string writes no path.
            if (s == "/") {
                pa = texts({""});
            } else if (!s.empty()) {
                std::string_view rest = s;
                // Only one leading slash goes, since path_text puts one back. Further slashes make
                // empty segments: "/a//b/" becomes `a`, empty, `b`, empty, and joins to "/a//b/"
                // again.
                if (rest.starts_with('/')) rest.remove_prefix(1);
                std::vector<std::string> segments(1);
                for (char c : rest) {
                    if (c == '/')
                        segments.emplace_back();
                    else
                        segments.back().push_back(c);
                }
                pa = texts(segments);
            }
        } else {
            pa = path_in;
        }
        Value q = prop("query");
        Value const* qv = js::read_value(q);
        if (qv && qv->kind() == rhai::Kind::String)
            query_items_in = parse_query_members(qv->text());
        else if (qv && qv->kind() == rhai::Kind::Array)
            query_items_in = qv->items();
        else if (qv && qv->kind() == rhai::Kind::Map)
            for (auto const& [k, v] : qv->entries().items()) {
                // Each map entry becomes one list member: `a` with the value 1 turns into key "a"
                // and value 1, the value not converted to text.
                rhai::Map item;
                item.set("key", Value::string(k));
                item.set("value", v);
                query_items_in.push_back(Value::map(std::move(item)));
            }
        // Path variables are taken from an array only; any other form gives an empty list.
        Value vars = prop("variable");
        if (Value const* vv = js::read_value(vars); vv && vv->kind() == rhai::Kind::Array)
            variable_items = vv->items();
    }
    protocol = std::move(p);
    auth = std::move(a);
    host = std::move(h);
    port = std::move(po);
    path = std::move(pa);
    hash = std::move(ha);
    // These are new lists, so a script that still holds the former query list no longer changes
    // this URL through it.
    query = list_of(query_items_in);
    variables = list_of(variable_items);
}

// Joins the labels with dots, `api` and `test` giving "api.test". A host that is not an array is
// turned into text whole, and a falsy one gives empty text.
std::string PmUrl::host_text() const {
    if (!js::is_js_truthy(host)) return "";
    Value const* v = js::read_value(host);
    if (v && v->kind() == rhai::Kind::Array) {
        std::string out;
        for (std::size_t i = 0; i < v->items().size(); ++i)
            out += (i ? "." : "") + js::to_js_string(v->items()[i]);
        return out;
    }
    return js::to_js_string(host);
}

// The result starts with "/" even when there are no segments. Passing true for `unresolved` keeps
// variable segments as written; false puts in the values from the variables list.
std::string PmUrl::path_text(bool unresolved) const {
    std::vector<std::string> segments;
    Value const* v = js::read_value(path);
    // An array gives one segment per element. Any other truthy path, such as a text assigned
    // through set, is a single segment and is not split.
    if (v && v->kind() == rhai::Kind::Array)
        for (auto const& e : v->items()) segments.push_back(js::to_js_string(e));
    else if (js::is_js_truthy(path))
        segments.push_back(js::to_js_string(path));
    auto vars = std::dynamic_pointer_cast<PmPropertyList>(variables);
    std::string out = "/";
    for (std::size_t i = 0; i < segments.size(); ++i) {
        std::string segment = segments[i];
        if (!unresolved && vars)
            if (auto name = path_variable_name(segment)) {
                Value found = vars->get_value(Value::string(*name));
                // Only a String that is not empty replaces the variable; otherwise the segment
                // stays as written. The cut drops the marker character and the name: for the name
                // `id` that is 1 + 2 = 3 characters, and whatever follows them is kept after the
                // value.
                Value const* f = js::read_value(found);
                if (f && f->kind() == rhai::Kind::String && !f->text().empty())
                    segment = js::to_plain_string(found) + segment.substr(1 + name->size());
            }
        out += (i ? "/" : "") + segment;
    }
    return out;
}

// Gives a copy of the members, so callers can walk it while the list changes. A query that is not
// a PmPropertyList counts as having none.
std::vector<rhai::Value> PmUrl::query_items() const {
    if (auto list = std::dynamic_pointer_cast<PmPropertyList>(query)) return list->members;
    return {};
}

std::string PmUrl::to_string(bool force_protocol) const {
    std::string out;
    if (js::is_js_truthy(protocol)) {
        out += js::to_js_string(protocol);
        if (!out.ends_with("://")) out += "://";
    } else if (force_protocol) {
        out += "http://";
    }
    if (js::is_js_truthy(auth)) {
        auto user = js_get_property(auth, "user");
        auto password = js_get_property(auth, "password");
        // Only String credentials are written; a user or password of another kind is treated as
        // absent.
        bool has_user = user && is_text_part(*user), has_password = password && is_text_part(*password);
        if (has_user && has_password)
            out += js::to_plain_string(*user) + ":" + js::to_plain_string(*password) + "@";
        else if (has_user)
            out += js::to_plain_string(*user) + "@";
        else if (has_password)
            out += ":" + js::to_plain_string(*password) + "@";
    }
    if (js::is_js_truthy(host)) out += host_text();
    // Tests for undefined and null, not for truthiness, so port 0 is written as ":0".
    if (!is_undefined_part(port) && !js::is_js_null(port)) out += ":" + js::to_js_string(port);
    if (js::is_js_truthy(path)) out += path_text(false);
    auto items = query_items();
    if (!items.empty()) {
        std::string text = encode_form_members(items);
        // An enabled member that encodes to empty text still leaves a bare "?", while a list of
        // disabled members with empty text adds nothing. getPathWithQuery differs here: it writes
        // "?" only before text.
        bool any_enabled =
            std::any_of(items.begin(), items.end(), [](Value const& m) { return !is_disabled(m); });
        if (any_enabled || !text.empty()) out += "?" + text;
    }
    if (is_text_part(hash)) out += "#" + js::to_plain_string(hash);
    return out;
}

// The parts that are not undefined, in the order the plain form lists them.
std::vector<std::pair<char const*, Value const*>> PmUrl::present_parts() const {
    // The pointers aim at this object's own fields, so the list must not be kept beyond the URL or
    // across a change to it. A null part is not undefined and is listed.
    std::vector<std::pair<char const*, Value const*>> out;
    for (auto const& part :
         std::initializer_list<std::pair<char const*, Value const*>>{{"auth", &auth},
                                                                     {"protocol", &protocol},
                                                                     {"port", &port},
                                                                     {"path", &path},
                                                                     {"hash", &hash},
                                                                     {"host", &host}})
        if (!is_undefined_part(*part.second)) out.push_back(part);
    return out;
}

rhai::Value PmUrl::to_json() const {
    rhai::Map map;
    for (auto const& [name, field] : present_parts()) map.set(name, *field);
    // The names follow what update reads: the path variables are written under "variable" here,
    // though keys and get call them "variables".
    map.set("query", query ? query->to_json() : Value::array());
    map.set("variable", variables ? variables->to_json() : Value::array());
    return Value::map(std::move(map));
}

std::vector<std::string> PmUrl::method_names() const {
    return {std::begin(kUrlMethods), std::end(kUrlMethods)};
}

// Query and variables are listed even when empty; the other parts only when they are not
// undefined.
std::vector<std::string> PmUrl::keys() const {
    std::vector<std::string> out;
    for (auto const& part : present_parts()) out.emplace_back(part.first);
    out.emplace_back("query");
    out.emplace_back("variables");
    return out;
}

rhai::NativeResult PmUrl::get(HostHandle const& self, std::string_view name) {
    if (name == "protocol") return protocol;
    if (name == "auth") return auth;
    if (name == "host") return host;
    if (name == "port") return port;
    if (name == "path") return path;
    if (name == "hash") return hash;
    if (name == "query") return pm_object_value(query);
    if (name == "variables") return pm_object_value(variables);
    if (std::find(std::begin(kUrlMethods), std::end(kUrlMethods), name) != std::end(kUrlMethods))
        return pm_method_value(self, name);
    return Value();
}

// A text host is split into labels as in update, but a text path is stored unsplit. `query` takes
// a sandbox object and ignores other values. Names without a branch, `variables` among them, are
// ignored and still report success.
platform::expected<void, rhai::EvalError> PmUrl::set(HostHandle const&, std::string_view name,
                                                     rhai::Value value) {
    if (name == "auth")
        auth = std::move(value);
    else if (name == "port")
        port = std::move(value);
    else if (name == "path")
        path = std::move(value);
    else if (name == "hash")
        hash = std::move(value);
    else if (name == "protocol")
        protocol = std::move(value);
    else if (name == "host")
        host = is_text_part(value) ? texts(split_host_labels(js::to_plain_string(value))) : std::move(value);
    else if (name == "query")
        if (HostHandle held = PmObject::host_of(value)) query = std::move(held);
    return {};
}

std::optional<rhai::NativeResult> PmUrl::call_method(rhai::CallContext&, HostHandle const&,
                                                     std::string_view name, std::vector<rhai::Value> args) {
    // A missing first argument reads as undefined, so a bare `update()` clears the URL and a bare
    // `toString()` adds no protocol.
    Value a0 = args.empty() ? Value() : args[0];
    auto text = [](std::string s) { return rhai::NativeResult(Value::string(std::move(s))); };
    if (name == "update") return update(a0), rhai::NativeResult(Value());
    if (name == "toJSON") return rhai::NativeResult(to_json());
    if (name == "getHost") return text(host_text());
    if (name == "getPath") return text(path_text(js::is_js_truthy(a0)));
    if (name == "toString") return text(to_string(js::is_js_truthy(a0)));
    if (name == "getRaw")
        return rhai::NativeResult(platform::unexpected(
            js::make_js_error("Error", "`Url#getRaw` has been discontinued, use `Url#toString` instead.")));
    if (name == "getRemote") {
        std::string out = host_text();
        // The port is tested for truthiness here. Without one, a truthy argument asks for a
        // default: ":443" when the protocol text is "https", ":80" for anything else, undefined
        // included.
        if (js::is_js_truthy(port))
            out += ":" + js::to_js_string(port);
        else if (js::is_js_truthy(a0))
            out +=
                js::read_kind(protocol) == rhai::Kind::String && js::read_value(protocol)->text() == "https"
                    ? ":443"
                    : ":80";
        return text(out);
    }
    if (name == "getQueryString") return text(encode_form_members(query_items()));
    if (name == "getPathWithQuery") {
        std::string q = encode_form_members(query_items());
        return text(path_text(false) + (q.empty() ? "" : "?" + q));
    }
    if (name == "getOAuth1BaseUrl") {
        std::string p = js::is_js_truthy(protocol) ? lower_ascii(js::to_js_string(protocol)) : "http";
        if (!p.ends_with("://")) p += "://";
        std::string out = p + lower_ascii(host_text());
        std::string port_text = js::is_js_truthy(port) ? js::to_js_string(port) : "";
        if (!port_text.empty() && port_text != "80" && port_text != "443") out += ":" + port_text;
        return text(out + path_text(false));
    }
    if (name == "addQueryParams") {
        if (auto list = std::dynamic_pointer_cast<PmPropertyList>(query)) list->populate(a0);
        return rhai::NativeResult(Value());
    }
    if (name == "removeQueryParams") {
        std::vector<std::string> names;
        Value const* v = js::read_value(a0);
        if (v && v->kind() == rhai::Kind::Array) {
            for (auto const& e : v->items()) {
                // An array may mix names and parameter objects: an element with a `key` is matched
                // by that key, any other by its own text.
                auto key = js_get_property(e, "key");
                names.push_back(key ? js::to_js_string(*key) : js::to_js_string(e));
            }
        } else {
            names.push_back(js::to_js_string(a0));
        }
        // Removes every member whose key matches, disabled ones and repeats included: with `a=1`,
        // `a=2` and `b=3`, removing "a" leaves `b=3`. The list itself is changed, so others
        // holding it see the removal.
        if (auto list = std::dynamic_pointer_cast<PmPropertyList>(query))
            std::erase_if(list->members, [&](Value const& m) {
                auto key = js_get_property(m, "key");
                std::string k = key ? js::to_js_string(*key) : std::string();
                return std::find(names.begin(), names.end(), k) != names.end();
            });
        return rhai::NativeResult(Value());
    }
    // Tells the caller that the name is not a method of the URL, as opposed to a method that
    // returned undefined.
    return std::nullopt;
}

bool is_header_list(rhai::Value const& value) {
    auto list = as_host<PmPropertyList>(value);
    return list && list->kind == PmListKind::header;
}

bool is_cookie_list(rhai::Value const& value) {
    // A PmCookieList counts without a look at its kind; a plain property list has to be of the
    // cookie kind.
    if (as_host<PmCookieList>(value)) return true;
    auto list = as_host<PmPropertyList>(value);
    return list && list->kind == PmListKind::cookie;
}

}  // namespace domain::script::postman
