/*
 * Builds the request state that scripts work on and turns it back into plain data.
 * make_bruno_request fills a JsRequest from the request's rows, adds the tags and wraps it in an
 * object that shares it with the script value, so state() reports what the script has changed. The
 * body is kept twice, as `body` and as `parsed_body`, and the functions that write one write the
 * other too. Once the object is shared, its state is to be touched only under request_lock.
 */
#include "domain/script/bruno_objects/request_state.h"

#include "domain/request_url/query.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "platform/ascii.h"
#include "platform/json/parse.h"
#include "platform/text/white_space.h"

namespace domain::script::bruno_objects {

namespace {

namespace rhai = platform::rhai;
using request::BodyMode;
using request::RawFormat;
using rhai::Value;

bool is_container(Value const& value) {
    Value const* v = rhai::readable(value);
    return v && (v->kind() == rhai::Kind::Map || v->kind() == rhai::Kind::Array);
}

// The body mode decides first, and only raw bodies look at the raw format. A binary file, or an
// empty raw body that is neither JSON nor XML, gives JavaScript null, which new_js_request still
// stores under the header's name.
Value implied_content_type(request::RequestState const& r) {
    switch (r.body_mode) {
        case BodyMode::form_url_encoded: return Value::string("application/x-www-form-urlencoded");
        case BodyMode::multipart_form: return Value::string("multipart/form-data");
        case BodyMode::graph_ql: return Value::string("application/json");
        case BodyMode::binary_file: return js::js_null();
        case BodyMode::raw: break;
    }
    switch (r.raw_format) {
        case RawFormat::json: return Value::string("application/json");
        case RawFormat::xml: return Value::string("application/xml");
        default: return r.body.empty() ? js::js_null() : Value::string("text/plain");
    }
}

// A URL-encoded form becomes an array of maps holding its enabled rows, and stays an array when
// there are none. Every other mode uses the body text, with an empty Value standing for empty
// text.
Value initial_body(request::RequestState const& r) {
    if (r.body_mode == BodyMode::form_url_encoded) {
        std::vector<Value> rows;
        for (auto const& row : r.form_params) {
            if (!row.enabled) continue;
            rhai::Map m;
            m.set("name", Value::string(row.key));
            m.set("value", Value::string(row.value));
            m.set("enabled", Value::boolean(true));
            rows.push_back(Value::map(std::move(m)));
        }
        return Value::array(std::move(rows));
    }
    return r.body.empty() ? Value() : Value::string(r.body);
}

// Anything but a map gives nullptr, so callers can pass array items of any kind unchecked.
Value const* member(Value const& object, std::string_view key) {
    Value const* v = rhai::readable(object);
    if (!v || v->kind() != rhai::Kind::Map) return nullptr;
    return v->entries().find(key);
}

class BrunoRequestObject final : public BrunoRequest {
public:
    explicit BrunoRequestObject(SharedJsRequest request) : request_(std::move(request)) {}

    // The script value holds the same shared pointer, not a copy, which is how the script's writes
    // reach state().
    Value script_value() override { return Value::custom(kJsRequestTypeName, request_); }

    // Takes a snapshot under the lock. Enabled headers keep their script values, while disabled
    // ones become text rows with `enabled` false.
    BrunoRequestState state() const override {
        std::lock_guard lock(request_->request_lock);
        auto const& s = request_->state;
        BrunoRequestState out;
        out.method = s.method;
        out.url = s.url;
        for (auto const& [name, value] : s.headers.items()) out.headers.emplace_back(name, value);
        for (auto const& [name, value] : s.disabled_headers)
            out.disabled_headers.push_back(request::KeyValue{name, js::to_plain_string(value), {}, false});
        out.body = s.body;
        out.body_changed = s.body_changed;
        out.max_redirects = s.max_redirects;
        return out;
    }

    std::vector<request::KeyValue> rows_of(Value const& value) const override {
        return form_rows_from_value(value);
    }

private:
    SharedJsRequest request_;
};

}  // namespace

// A failed conversion may leave partial text in `out`, so it is cleared and the caller gets an
// empty string.
std::string compact_json(Value const& value) {
    std::string out;
    if (!js::json_stringify_into(value, "", "", out)) out.clear();
    return out;
}

// Looks only at the media type before any ';'. "application/vnd.api+json; charset=utf-8" counts as
// JSON and "text/plain; note=json" does not. A value that is not a string, such as the null of an
// implied type, is not JSON.
bool is_json_content_type(rhai::Map const& headers) {
    Value const* found = headers.find("Content-Type");
    if (!found) found = headers.find("content-type");
    Value const* v = found ? rhai::readable(*found) : nullptr;
    if (!v || v->kind() != rhai::Kind::String) return false;
    std::string_view text = v->text();
    text = text.substr(0, text.find(';'));
    return platform::ascii::lowered(platform::text::trim(text)).find("json") != std::string::npos;
}

// Never fails: a value that is not a string comes back as it is, and text that is not valid JSON
// comes back as text.
Value parse_json_body(Value const& value) {
    Value const* v = rhai::readable(value);
    if (!v || v->kind() != rhai::Kind::String) return value;
    auto parsed = platform::json::parse(v->text());
    if (!parsed) return *v;
    return js::json_to_js_value(std::move(*parsed));
}

// Fills the state without locking, since nobody else holds the object yet. Rows with a blank name
// are dropped, and disabled ones go to a list of their own that the header getters do not show.
SharedJsRequest new_js_request(request::RequestState const& r, std::string_view name) {
    auto object = std::make_shared<JsRequest>();
    auto& s = object->state;
    s.method = r.method;
    s.url = request_url::full_url(r.url, r.params, r.path_params, r.settings.encode_url);
    bool has_content_type = false;
    for (auto const& row : r.headers) {
        if (platform::text::is_blank(row.key)) continue;
        if (!row.enabled) {
            s.disabled_headers.emplace_back(row.key, Value::string(row.value));
            continue;
        }
        if (platform::ascii::equals_ignoring_case(row.key, "content-type")) has_content_type = true;
        s.headers.set(row.key, Value::string(row.value));
    }
    // Disabled rows were skipped before the name check, so a disabled Content-Type does not hold
    // back the implied one.
    if (!has_content_type) s.headers.set("content-type", implied_content_type(r));
    s.name = std::string(name);
    for (auto const& row : r.path_params) {
        rhai::Map m;
        m.set("name", Value::string(row.key));
        m.set("value", Value::string(row.value));
        m.set("type", Value::string("path"));
        s.path_params.push_back(Value::map(std::move(m)));
    }
    s.body = initial_body(r);
    // Has to come after the headers, including the implied type, and after the body, as it reads
    // both.
    s.parsed_body = is_json_content_type(s.headers) ? parse_json_body(s.body) : Value();
    return object;
}

void set_request_tags(JsRequest& request, std::vector<std::string> const& tags) {
    std::lock_guard lock(request.request_lock);
    request.state.tags.clear();
    for (auto const& tag : tags) request.state.tags.push_back(Value::string(tag));
}

// Marks the body as changed even if the new value equals the old. A map or array under a JSON
// content type is kept as `parsed_body` and stored as compact text in `body`: a map with a = "x"
// gives {"a":"x"}. In all other cases both fields take the value as given, so JSON text is not
// parsed here.
void set_request_body(JsRequest& request, Value const& value, bool raw) {
    std::lock_guard lock(request.request_lock);
    auto& s = request.state;
    s.body_changed = true;
    if (!raw && is_container(value) && is_json_content_type(s.headers)) {
        s.parsed_body = value;
        s.body = Value::string(compact_json(value));
        return;
    }
    s.body = value;
    s.parsed_body = value;
}

// Accepts a map or an array of maps; other kinds give no rows. A map with a = ["x", "y"] and b =
// "z" gives the rows a=x, a=y and b=z, and an empty array under a key gives none.
std::vector<request::KeyValue> form_rows_from_value(Value const& value) {
    std::vector<request::KeyValue> rows;
    Value const* v = rhai::readable(value);
    if (!v) return rows;
    if (v->kind() == rhai::Kind::Map) {
        for (auto const& [key, entry] : v->entries().items()) {
            Value const* e = rhai::readable(entry);
            if (e && e->kind() == rhai::Kind::Array) {
                for (auto const& item : e->items())
                    rows.push_back(request::KeyValue{key, js::to_plain_string(item), {}, true});
            } else {
                rows.push_back(request::KeyValue{key, js::to_plain_string(entry), {}, true});
            }
        }
    } else if (v->kind() == rhai::Kind::Array) {
        // Rows named by `name`, else `key` (an empty name is kept), values as
        // JavaScript's String() gives them, null and undefined empty, as the
        // CLI sends them.
        auto text = [](Value const* value) {
            Value const* r = value ? rhai::readable(*value) : nullptr;
            if (!r || r->is_unit() || js::is_js_null(*r)) return std::string();
            return js::to_js_string(*r);
        };
        for (auto const& item : v->items()) {
            Value const* key = member(item, "name");
            if (!key) key = member(item, "key");
            Value const* name = key ? rhai::readable(*key) : nullptr;
            // Skips items with neither `name` nor `key`. A `name` that is present but undefined
            // also drops the row, since `key` is tried only when `name` is missing; a null name
            // stays, as an empty string.
            if (!name || name->is_unit()) continue;
            rows.push_back(request::KeyValue{text(key), text(member(item, "value")), {}, true});
        }
    }
    return rows;
}

SharedBrunoRequest make_bruno_request(request::RequestState const& request, std::string_view name,
                                      std::vector<std::string> const& tags) {
    auto object = new_js_request(request, name);
    set_request_tags(*object, tags);
    return std::make_shared<BrunoRequestObject>(std::move(object));
}

}  // namespace domain::script::bruno_objects
