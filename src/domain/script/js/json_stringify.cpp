/*
 * Writes a script value as JSON text with a loop over an explicit stack instead of recursion, so
 * nesting depth uses heap, not call stack. Each value first goes through json_form, which swaps
 * host objects for their plain form. The emit lambda then writes a scalar at once, or opens a
 * container and pushes a frame for it. The main loop advances the top frame by one element or
 * member per turn and closes it when nothing is left. The frames and the active path must stay in
 * step: a container enters both when opened and leaves both when closed.
 */
#include "domain/script/js/json_stringify.h"

#include <cmath>
#include <vector>

#include "domain/script/crypto_js/text_of.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/value_lists.h"
#include "domain/script/js/walk.h"
#include "domain/script/postman/host_object.h"
#include "platform/json/writer.h"
#include "platform/rhai/format.h"

namespace domain::script::js {

namespace {

// A host object stands for its plain form; a form that is a host object
// again is followed a few steps, then taken as an empty object.
rhai::Value json_form(rhai::Value const& value) {
    rhai::Value v = value;
    if (auto crypto = crypto_js::json_form_of(v)) return std::move(*crypto);
    for (int step = 0; step < 8; ++step) {
        auto host = postman::PmObject::host_of(v);
        if (!host) return v;
        v = host->to_json();
    }
    // The loop tests a value before replacing it, so the result of the eighth to_json has not been
    // tested yet; this last test keeps a host object from reaching emit.
    return postman::PmObject::host_of(v) ? rhai::Value::map() : v;
}

// Must name the same kinds for which emit returns false. The member loop asks here before it
// writes a key, because a key already written could not be taken back.
bool writes_nothing(rhai::Value const& v) {
    rhai::Kind k = read_kind(v);
    return k == rhai::Kind::Unit || k == rhai::Kind::Fn;
}

}  // namespace

std::string json_quote_string(std::string_view text) {
    std::string out;
    platform::json::append_escaped(out, text);
    return out;
}

bool json_stringify_into(rhai::Value const& value, std::string_view indent_unit, std::string_view current,
                         std::string& out) {
    struct Frame {
        rhai::Value holder;
        // Identity given to the active path on entry; the same one has to be handed back when the
        // frame is popped.
        void const* id;
        // Indentation of this container's children; empty when not pretty-printing.
        std::string inner;
        std::vector<std::string> keys = {};
        size_t index = 0;
        // Set once a map member has been written. It chooses between the opening and the item
        // separator, and tells whether the closing brace needs its own line.
        bool wrote = false;
    };
    std::vector<Frame> stack;
    ActivePath path;
    bool pretty = !indent_unit.empty();
    auto open_sep = [&](Frame const& f) { return pretty ? "\n" + f.inner : std::string(); };
    auto item_sep = [&](Frame const& f) { return pretty ? ",\n" + f.inner : std::string(","); };
    // With a two-space unit, {"a":[1]} has frames with inner indents of 2 and 4 spaces. The array
    // is at level 1, so its bracket closes at the 2 spaces of level 0; the brace closes at
    // `current`.
    auto close_sep = [&](size_t level) {
        // The current indentation of the frame at `level` is the inner one of
        // its parent, or the caller's for the outermost.
        return pretty ? "\n" + (level == 0 ? std::string(current) : stack[level - 1].inner) : std::string();
    };
    // Writes a resolved value (hosts already replaced), pushing a frame for a
    // non-empty array or map; false when it writes nothing.
    auto emit = [&](rhai::Value const& resolved, std::string_view at) -> bool {
        rhai::Value const* v = read_value(resolved);
        if (!v) {
            out += json_quote_string(rhai::display_text(resolved));
            return true;
        }
        switch (v->kind()) {
            case rhai::Kind::Unit:
            case rhai::Kind::Fn: return false;
            case rhai::Kind::Bool: out += v->as_bool() ? "true" : "false"; return true;
            case rhai::Kind::Int:
            case rhai::Kind::Float: {
                double d = number_of(*v);
                // JSON has no NaN or infinity, so these become null.
                out += std::isfinite(d) ? js_number_to_string(d) : "null";
                return true;
            }
            case rhai::Kind::String: out += json_quote_string(v->text()); return true;
            case rhai::Kind::Char: {
                std::string one;
                rhai::utf8_append(one, v->as_char());
                out += json_quote_string(one);
                return true;
            }
            case rhai::Kind::Array:
            case rhai::Kind::Blob:
            case rhai::Kind::Map: {
                bool is_map = v->kind() == rhai::Kind::Map;
                rhai::Value holder = *v;
                if (v->kind() == rhai::Kind::Blob)
                    holder = rhai::Value::array(bytes_to_int_values(v->bytes()));
                // An empty array is finished here, before the path is entered, so no leave is
                // owed. An empty map does get a frame, and the main loop closes it as {}.
                if (!is_map && holder.items().empty()) {
                    out += "[]";
                    return true;
                }
                // Taken from the value itself and not from `holder`, which for a blob is an array
                // built just above.
                void const* id = container_identity(*v);
                if (!path.enter(id)) {
                    out += "null";
                    return true;
                }
                Frame f{holder, id, pretty ? std::string(at) + std::string(indent_unit) : std::string()};
                if (is_map) {
                    f.keys = js_ordered_keys(v->entries());
                    out += '{';
                } else {
                    out += '[';
                    // The opening separator can be written at once, as a non-empty array writes
                    // something for each element. A map has to wait for its first written member,
                    // or {"a": undefined} would not come out as {}.
                    out += open_sep(f);
                }
                stack.push_back(std::move(f));
                return true;
            }
            case rhai::Kind::Custom:
                if (is_js_null(*v)) {
                    out += "null";
                    return true;
                }
                if (is_js_promise(*v)) {
                    out += "{}";
                    return true;
                }
                break;
            default: break;
        }
        out += json_quote_string(rhai::display_text(*v));
        return true;
    };
    // Only the outermost value can make the whole call fail; at this point nothing has been
    // appended.
    if (!emit(json_form(value), current)) return false;
    while (!stack.empty()) {
        size_t top = stack.size() - 1;
        Frame& f = stack[top];
        if (f.holder.kind() == rhai::Kind::Array) {
            auto const& items = f.holder.items();
            if (f.index < items.size()) {
                if (f.index > 0) out += item_sep(f);
                rhai::Value element = json_form(items[f.index++]);
                std::string at = f.inner;
                // A skipped element would shift the ones after it, so [undefined, 1] becomes
                // [null,1]. After this call `f` may dangle, since emit can grow the stack; hence
                // the immediate continue.
                if (!emit(element, at)) out += "null";
                continue;
            }
            out += close_sep(top);
            out += ']';
        } else {
            auto const& entries = f.holder.entries();
            bool written = false;
            // Passes over members that write nothing until one is written, then returns to the
            // outer loop, so that a container just pushed is completed before the next key.
            while (f.index < f.keys.size()) {
                std::string const& key = f.keys[f.index++];
                rhai::Value member = json_form(*entries.find(key));
                if (writes_nothing(member)) continue;
                out += f.wrote ? item_sep(f) : open_sep(f);
                f.wrote = true;
                out += json_quote_string(key);
                out += pretty ? ": " : ":";
                std::string at = f.inner;
                emit(member, at);
                written = true;
                break;
            }
            if (written) continue;
            // Reads the frame through the stack by index; only a map that wrote a member gets the
            // closing line break.
            if (stack[top].wrote) out += close_sep(top);
            out += '}';
        }
        path.leave(stack[top].id);
        stack.pop_back();
    }
    return true;
}

}  // namespace domain::script::js
