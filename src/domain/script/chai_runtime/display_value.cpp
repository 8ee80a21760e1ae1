/*
 * Renders a value as plain text by working through a stack of small tasks instead of recursing, so
 * deep nesting does not use up the call stack. Each task either writes a value, writes a comma or
 * marks an array as finished. An active path holds the arrays currently open, which is how a cycle
 * is noticed.
 */
#include "domain/script/chai_runtime/display_value.h"

#include <vector>

#include "domain/script/chai_runtime/values.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/walk.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;

std::string display_value(rhai::Value const& root) {
    // Nested arrays are written from a stack of their own; an array met again
    // inside itself adds nothing.
    struct Task {
        // A task serves one purpose: `leave` is looked at first, then `comma`, and `value` is read
        // only when neither is set.
        rhai::Value const* value = nullptr;
        bool comma = false;
        void const* leave = nullptr;
    };
    std::string out;
    std::vector<Task> todo{{.value = &root}};
    js::ActivePath path;
    while (!todo.empty()) {
        Task t = todo.back();
        todo.pop_back();
        if (t.leave) {
            path.leave(t.leave);
            continue;
        }
        if (t.comma) {
            out += ',';
            continue;
        }
        rhai::Value const* v = js::read_value(*t.value);
        if (!v) {
            out += "[object Object]";
            continue;
        }
        if (auto text = string_like_text(*v)) {
            out += *text;
            continue;
        }
        switch (v->kind()) {
            case rhai::Kind::Unit: out += "undefined"; continue;
            case rhai::Kind::Bool: out += v->as_bool() ? "true" : "false"; continue;
            case rhai::Kind::Int:
            case rhai::Kind::Float: out += js::js_number_to_string(js::number_of(*v)); continue;
            case rhai::Kind::Array: {
                void const* id = js::container_identity(*v);
                // An array already open is skipped, but the commas around it remain: an array
                // holding 1 and then itself gives "1,".
                if (!path.enter(id)) continue;
                // Pushed before the elements, so it is popped after all of them and the array
                // stays open while they are written.
                todo.push_back({.leave = id});
                auto const& items = v->items();
                // The stack reverses the order, so elements go on from last to first: for [1, 2]
                // the pushes are 2, comma, 1, which come off as "1,2".
                for (size_t i = items.size(); i-- > 0;) {
                    todo.push_back({.value = &items[i]});
                    if (i) todo.push_back({.comma = true});
                }
                continue;
            }
            case rhai::Kind::Map:
                // An object that is not a regular expression leaves the switch and gets the
                // generic text below.
                if (auto parts = regex_parts_of(v->entries())) {
                    out += "/" + parts->source + "/" + parts->flags;
                    continue;
                }
                break;
            case rhai::Kind::Custom:
                if (js::is_js_null(*v)) {
                    out += "null";
                    continue;
                }
                break;
            default: break;
        }
        out += "[object Object]";
    }
    return out;
}

}  // namespace domain::script::chai_runtime
