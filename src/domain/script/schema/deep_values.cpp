/*
 * Copies JSON values and writes them as text without recursion, so that nesting depth costs heap
 * memory and not native stack. Both functions keep a vector of frames, each with a container and
 * the index of its next child. A child that is a container gets a frame of its own and is finished
 * before its parent goes on.
 */
#include "domain/script/schema/deep_values.h"

#include <vector>

#include "platform/json/writer.h"

namespace domain::script::schema {

namespace json = platform::json;

json::Value deep_copy(json::Value const& value) {
    // Containers are made empty here and filled by the loop, since copying one directly would copy
    // its whole subtree.
    auto shallow = [](json::Value const& v) -> json::Value {
        if (v.is_array()) return json::Array{};
        if (v.is_object()) return json::Object{};
        return v;
    };
    json::Value root = shallow(value);
    // Each frame fills one copied container from its source, element by element.
    struct Frame {
        json::Value const* source;
        json::Value* target;
        std::size_t index = 0;
    };
    std::vector<Frame> stack;
    if (value.is_array() || value.is_object()) stack.push_back({&value, &root});
    while (!stack.empty()) {
        Frame& f = stack.back();
        json::Value const* child = nullptr;
        json::Value* placed = nullptr;
        if (f.source->is_array()) {
            auto const& items = f.source->as_array();
            if (f.index < items.size()) {
                child = &items[f.index++];
                f.target->as_array().push_back(shallow(*child));
                // The pointer stays valid although the array can move its elements when it grows:
                // the parent gets no further child until the frame of this one is popped.
                placed = &f.target->as_array().back();
            }
        } else {
            auto const& members = f.source->as_object().members();
            if (f.index < members.size()) {
                auto const& m = members[f.index++];
                child = &m.value;
                f.target->as_object().set(m.key, shallow(*child));
                placed = f.target->as_object().find(m.key);
            }
        }
        if (!child) {
            stack.pop_back();
            continue;
        }
        if (child->is_array() || child->is_object()) {
            if (child->is_array()) placed->as_array().reserve(child->as_array().size());
            // This can move the stack's storage, so `f` must not be used after it.
            stack.push_back({child, placed});
        }
    }
    return root;
}

std::string compact_text(json::Value const& value) {
    std::string out;
    struct Frame {
        json::Value const* source;
        std::size_t index = 0;
    };
    std::vector<Frame> stack;
    // A scalar is written whole; a container writes only its opening bracket and leaves the rest
    // to its frame.
    auto open = [&](json::Value const& v) {
        if (v.is_array() || v.is_object()) {
            out += v.is_array() ? '[' : '{';
            stack.push_back({&v});
        } else {
            json::write_compact(v, out);
        }
    };
    open(value);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.source->is_array()) {
            auto const& items = f.source->as_array();
            if (f.index < items.size()) {
                if (f.index) out += ',';
                // The index is advanced before open() runs, as open() may push a frame and leave
                // `f` dangling. [1,[2]] is written as [ then 1 then , then [ then 2 then ] then ].
                open(items[f.index++]);
                continue;
            }
            out += ']';
        } else {
            auto const& members = f.source->as_object().members();
            if (f.index < members.size()) {
                if (f.index) out += ',';
                // `m` refers to the source value and not to the stack, so it can still be used
                // while open() pushes.
                auto const& m = members[f.index++];
                json::append_escaped(out, m.key);
                out += ':';
                open(m.value);
                continue;
            }
            out += '}';
        }
        // Reached only after a closing bracket; the branches that wrote a child skip it.
        stack.pop_back();
    }
    return out;
}

}  // namespace domain::script::schema
