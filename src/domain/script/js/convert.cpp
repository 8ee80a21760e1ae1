/*
 * Converts in both directions with loops over explicit stacks, so deeply nested data does not use
 * up the call stack. JSON input is consumed by `from_json`, which moves strings out of the tree
 * while it fills engine containers. The way back runs through one walker, `walk_json_form`, which
 * sends the same sequence of events either to a tree builder or to a text writer, so both forms
 * follow the same rules. Stored variables build on these: containers are kept as that JSON text,
 * scalars as plain text with a kind that steers how they are read back.
 */
#include "domain/script/js/convert.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "domain/script/crypto_js/text_of.h"
#include "domain/script/helpers/number_text.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/walk.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/rhai/format.h"
#include "platform/text/white_space.h"

namespace domain::script::js {

namespace json = platform::json;

namespace {

// ---- JSON to engine values ----

rhai::Value json_scalar(json::Value& j, bool js_null_for_null) {
    switch (j.kind()) {
        case json::Kind::Null: return js_null_for_null ? js_null() : rhai::Value();
        case json::Kind::Bool: return rhai::Value::boolean(j.as_bool());
        // Engine integers are signed 64-bit. 9223372036854775807 still fits; 9223372036854775808
        // becomes a float and may lose its last digits, as larger values do.
        case json::Kind::UInt: {
            uint64_t u = j.as_uint();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                return rhai::Value::integer(static_cast<int64_t>(u));
            return rhai::Value::floating(static_cast<double>(u));
        }
        case json::Kind::Int: return rhai::Value::integer(j.as_int());
        case json::Kind::Float: return rhai::Value::floating(j.as_float());
        // Moves the text out, so the JSON node must not be read for its string afterwards.
        case json::Kind::String: return rhai::Value::string(std::move(j.as_string()));
        default: return rhai::Value();
    }
}

// Containers are attached to their parent while still empty and filled later. For {"a":[1,null]}
// the root map first gets an empty array under "a", then a frame for that array appends 1 and the
// null value to it, and the parent sees both through the shared object.
rhai::Value from_json(json::Value json, bool js_null_for_null) {
    auto is_container = [](json::Value const& j) { return j.is_array() || j.is_object(); };
    if (!is_container(json)) return json_scalar(json, js_null_for_null);
    // Each frame fills one engine container from one JSON container; the
    // engine value in the frame shares its object with the parent's entry.
    struct Frame {
        // Points into the `json` parameter, which lives until the function returns. The source
        // containers are never resized during the walk, so these pointers stay valid.
        json::Value* source;
        rhai::Value target;
        size_t index = 0;
    };
    auto make_target = [](json::Value const& j) {
        if (j.is_array()) {
            std::vector<rhai::Value> items;
            items.reserve(j.as_array().size());
            return rhai::Value::array(std::move(items));
        }
        return rhai::Value::map();
    };
    rhai::Value root = make_target(json);
    std::vector<Frame> stack;
    stack.push_back({&json, root});
    while (!stack.empty()) {
        size_t top = stack.size() - 1;
        json::Value* source = stack[top].source;
        // Advanced before the child is handled, so the parent resumes at its next element once the
        // child's frame is popped.
        size_t i = stack[top].index++;
        json::Value* child = nullptr;
        std::string const* key = nullptr;
        if (source->is_array()) {
            auto& items = source->as_array();
            if (i < items.size()) child = &items[i];
        } else {
            auto const& members = source->as_object().members();
            if (i < members.size()) {
                // The members are consumed in place; the object is dropped with the frame.
                auto& m = const_cast<json::Member&>(members[i]);
                child = &m.value;
                key = &m.key;
            }
        }
        if (!child) {
            stack.pop_back();
            continue;
        }
        rhai::Value converted =
            is_container(*child) ? make_target(*child) : json_scalar(*child, js_null_for_null);
        // This reference points into `stack` and is used up before the push below, which may move
        // the frames.
        rhai::Value& target = stack[top].target;
        if (key)
            target.entries().set(*key, converted);
        else
            target.items().push_back(converted);
        // The parent already holds its copy of `converted`, so the frame can take this one.
        if (is_container(*child)) stack.push_back({child, std::move(converted)});
    }
    return root;
}

// ---- engine values to their JSON form ----

// Walks the JSON form of a value with its own stack, telling a sink what to
// write. A container met again inside itself is written as null.
template <class Sink>
void walk_json_form(rhai::Value const& root, Sink& sink) {
    // Holds the container as a value of its own, together with the identity that has to be taken
    // off the path when the container ends.
    struct Frame {
        rhai::Value holder;
        void const* id;
        size_t index = 0;
    };
    std::vector<Frame> stack;
    ActivePath path;
    // Writes a scalar at once. For a container it only sends the opening event and pushes a frame;
    // the loop below writes the contents and the closing event.
    auto emit = [&](rhai::Value const& value) {
        rhai::Value const* v = read_value(value);
        if (!v) {
            sink.string(rhai::display_text(value));
            return;
        }
        switch (v->kind()) {
            case rhai::Kind::Unit: sink.null(); return;
            case rhai::Kind::Bool: sink.boolean(v->as_bool()); return;
            case rhai::Kind::Int: sink.integer(v->as_int()); return;
            case rhai::Kind::Float:
                // JSON has no notation for NaN or the infinities.
                if (std::isfinite(v->as_float()))
                    sink.floating(v->as_float());
                else
                    sink.null();
                return;
            case rhai::Kind::String: sink.string(v->text()); return;
            case rhai::Kind::Array:
            case rhai::Kind::Map: {
                void const* id = container_identity(*v);
                // The path holds only the containers that are open now. An array listed twice side
                // by side is therefore written in full both times, and only one that contains
                // itself is cut off with null.
                if (!path.enter(id)) {
                    sink.null();
                    return;
                }
                if (v->kind() == rhai::Kind::Array)
                    sink.begin_array();
                else
                    sink.begin_object();
                stack.push_back({*v, id});
                return;
            }
            case rhai::Kind::Custom:
                if (is_js_null(*v)) {
                    sink.null();
                    return;
                }
                if (is_js_promise(*v)) {
                    sink.begin_object();
                    sink.end_object();
                    return;
                }
                if (auto text = crypto_js::text_of(*v)) {
                    sink.string(*text);
                    return;
                }
                break;
            default: break;
        }
        // Functions get here too when they are the root or an array element, because the loop
        // below leaves them out of maps only. Dropping an array element would shift the indexes
        // after it.
        sink.string(rhai::display_text(*v));
    };
    emit(root);
    while (!stack.empty()) {
        size_t top = stack.size() - 1;
        rhai::Value const& holder = stack[top].holder;
        if (holder.kind() == rhai::Kind::Array) {
            auto const& items = holder.items();
            size_t i = stack[top].index++;
            if (i < items.size()) {
                emit(items[i]);
                continue;
            }
            sink.end_array();
        } else {
            auto const& entries = holder.entries().items();
            // `i` refers into the frame, so it is advanced before `emit`, which may push a frame
            // and move the stack's storage.
            size_t& i = stack[top].index;
            while (i < entries.size() &&
                   (is_hidden_key(entries[i].first) || read_kind(entries[i].second) == rhai::Kind::Fn))
                ++i;
            if (i < entries.size()) {
                auto const& [key, value] = entries[i++];
                sink.key(key);
                emit(value);
                continue;
            }
            sink.end_object();
        }
        // Leaving the path only after the last child keeps the cycle check in force for everything
        // nested inside.
        path.leave(stack[top].id);
        stack.pop_back();
    }
}

// Builds the JSON value tree.
struct JsonBuilder {
    json::Value root;
    // Pointers into the tree under construction. They stay valid because a parent receives its
    // next element only after the child above it has been closed and popped.
    std::vector<json::Value*> open;
    // Used up by the very next value, before a nested object can overwrite it with keys of its
    // own.
    std::string pending_key;

    // Returns the address of the value in its final position, which the begin functions push as
    // the new open container.
    json::Value* place(json::Value v) {
        if (open.empty()) {
            root = std::move(v);
            return &root;
        }
        json::Value* parent = open.back();
        if (parent->is_array()) {
            parent->as_array().push_back(std::move(v));
            return &parent->as_array().back();
        }
        parent->as_object().set(pending_key, std::move(v));
        return parent->as_object().find(pending_key);
    }
    void null() { place(nullptr); }
    void boolean(bool b) { place(b); }
    void integer(int64_t i) { place(i); }
    void floating(double d) { place(d); }
    void string(std::string const& s) { place(s); }
    void begin_array() { open.push_back(place(json::Array{})); }
    void begin_object() { open.push_back(place(json::Object{})); }
    void key(std::string const& k) { pending_key = k; }
    void end_array() { open.pop_back(); }
    void end_object() { open.pop_back(); }
};

// Writes the compact JSON text directly, as the JSON writer would write the
// tree, without building it.
struct JsonTextWriter {
    std::string out;
    // Per open container: whether an element was written yet.
    std::vector<bool> started;
    bool after_key = false;

    // Runs before each key and value and decides on the comma. For [1,{"a":2}] the 1 gets none,
    // the object gets one because the array has started, "a" gets none in its fresh object, and 2
    // gets none because it follows a key.
    void separate() {
        if (after_key) {
            after_key = false;
            return;
        }
        if (!started.empty()) {
            if (started.back()) out += ',';
            started.back() = true;
        }
    }
    void null() {
        separate();
        out += "null";
    }
    void boolean(bool b) {
        separate();
        out += b ? "true" : "false";
    }
    void integer(int64_t i) {
        separate();
        json::append_int(out, i);
    }
    void floating(double d) {
        separate();
        json::append_double(out, d);
    }
    void string(std::string const& s) {
        separate();
        json::append_escaped(out, s);
    }
    void begin_array() {
        separate();
        out += '[';
        // Pushed after `separate`, which has to mark the parent's entry, not the new one.
        started.push_back(false);
    }
    void begin_object() {
        separate();
        out += '{';
        started.push_back(false);
    }
    void key(std::string const& k) {
        separate();
        json::append_escaped(out, k);
        out += ':';
        after_key = true;
    }
    void end_array() {
        out += ']';
        started.pop_back();
    }
    void end_object() {
        out += '}';
        started.pop_back();
    }
};

// Accepts an optional sign followed by digits only, so "1.5", "1e3", "-" and the empty text give
// nothing.
std::optional<int64_t> read_decimal_integer(std::string_view t) {
    std::string_view digits = t;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // `std::from_chars` rejects a leading plus, so "+5" is parsed as "5". The minus stays with the
    // digits so that -9223372036854775808, whose magnitude alone would overflow, can be read.
    std::string text = negative ? "-" + std::string(digits) : std::string(digits);
    int64_t value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number outside the 64-bit range gives nothing, which lets `var_value_to_js` try it as a
    // float.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

rhai::Value json_to_js_value(json::Value json) { return from_json(std::move(json), true); }
rhai::Value json_to_script_value(json::Value json) { return from_json(std::move(json), false); }

json::Value js_value_to_json(rhai::Value const& value) {
    JsonBuilder builder;
    walk_json_form(value, builder);
    // A member is not moved implicitly on return; without the move the whole tree would be copied.
    return std::move(builder.root);
}

std::string js_value_to_json_text(rhai::Value const& value) {
    JsonTextWriter writer;
    walk_json_form(value, writer);
    return std::move(writer.out);
}

VarValue var_value_from_js(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    if (v) {
        switch (v->kind()) {
            case rhai::Kind::Int: return {std::to_string(v->as_int()), VarValueKind::Number};
            case rhai::Kind::Float: {
                double d = v->as_float();
                // These spellings match the ones `var_value_to_js` looks for, so non-finite
                // numbers survive being stored.
                if (std::isnan(d)) return {"NaN", VarValueKind::Number};
                if (std::isinf(d)) return {d > 0 ? "Infinity" : "-Infinity", VarValueKind::Number};
                return {to_plain_string(*v), VarValueKind::Number};
            }
            case rhai::Kind::Bool: return {v->as_bool() ? "true" : "false", VarValueKind::Boolean};
            case rhai::Kind::Array:
            case rhai::Kind::Map: return {js_value_to_json_text(*v), VarValueKind::Json};
            case rhai::Kind::Custom:
                // The Json kind separates null from the string "null", which is stored as Plain.
                if (is_js_null(*v)) return {"null", VarValueKind::Json};
                break;
            default: break;
        }
    }
    return {to_plain_string(value), VarValueKind::Plain};
}

rhai::Value var_value_to_js(std::string_view text, VarValueKind kind, bool null_as_js_null) {
    switch (kind) {
        case VarValueKind::Number: {
            std::string_view t = platform::text::trim(text);
            if (t == "NaN") return rhai::Value::floating(std::nan(""));
            if (t == "Infinity") return rhai::Value::floating(std::numeric_limits<double>::infinity());
            if (t == "-Infinity") return rhai::Value::floating(-std::numeric_limits<double>::infinity());
            // Integers are tried first so that "42" comes back as an integer and not as a float.
            if (auto i = read_decimal_integer(t)) return rhai::Value::integer(*i);
            if (auto d = helpers::read_decimal_float(t)) return rhai::Value::floating(*d);
            break;
        }
        case VarValueKind::Boolean: {
            std::string_view t = platform::text::trim(text);
            if (t == "true") return rhai::Value::boolean(true);
            if (t == "false") return rhai::Value::boolean(false);
            break;
        }
        case VarValueKind::Json: {
            auto parsed = json::parse(text, json::script_options);
            // Text that does not parse falls through to the string result, as a failed number or
            // boolean does.
            if (!parsed) break;
            return null_as_js_null ? json_to_js_value(std::move(*parsed))
                                   : json_to_script_value(std::move(*parsed));
        }
        case VarValueKind::Plain: break;
    }
    // Returns the text as stored, including outer white space that was trimmed only for the
    // comparisons.
    return rhai::Value::string(std::string(text));
}

// Pushing 1, 2 and 3 under one key gives 1, then [1, 2], then [1, 2, 3]. A first value that is
// itself an array is not told apart from collected ones: [1, 2] followed by 3 also gives [1, 2,
// 3].
void map_push_value(rhai::Map& map, std::string_view key, rhai::Value value) {
    rhai::Value* entry = map.find(key);
    if (!entry) {
        map.set(key, std::move(value));
        return;
    }
    rhai::Value* target = entry;
    // Looks through a shared cell so that an array inside it is extended there instead of being
    // wrapped in a new one. A locked cell is not opened.
    if (target->is_shared() && !target->cell().locked) target = &target->cell().value;
    if (target->kind() == rhai::Kind::Array) {
        // Copies of an array value can share one object, as `from_json` relies on, so this has to
        // come before the append.
        target->make_unique();
        target->items().push_back(std::move(value));
        return;
    }
    *entry = rhai::Value::array({*entry, std::move(value)});
}

}  // namespace domain::script::js
