#include "platform/rhai/cycles.h"

#include <unordered_map>

namespace platform::rhai {

namespace {

struct CycleNode {
    Kind kind;
    int64_t internal = 0;
    bool reachable = false;
};

// Calls f for each heap value directly held by the object of v.
template <class F>
void each_child(Value const& v, F&& f) {
    switch (v.kind()) {
        case Kind::Array:
            for (auto const& e : v.items())
                if (is_heap(e.kind())) f(e);
            break;
        case Kind::Map:
            for (auto const& [k, e] : v.entries().items())
                if (is_heap(e.kind())) f(e);
            break;
        case Kind::Fn:
            for (auto const& e : v.fn_ptr().curried)
                if (is_heap(e.kind())) f(e);
            break;
        case Kind::Shared:
            if (is_heap(v.cell().value.kind())) f(v.cell().value);
            break;
        default: break;  // custom objects are opaque: what they hold counts as outside
    }
}

}  // namespace

void release_cell_cycles(std::vector<Value>& cells) {
    if (cells.empty()) return;
    std::unordered_map<Object*, CycleNode> graph;
    std::unordered_map<Object*, Value const*> values;
    std::vector<Value const*> todo;
    for (auto const& c : cells) {
        if (graph.emplace(c.object(), CycleNode{c.kind()}).second) {
            values[c.object()] = &c;
            todo.push_back(&c);
        }
    }
    while (!todo.empty()) {
        Value const* v = todo.back();
        todo.pop_back();
        each_child(*v, [&](Value const& child) {
            if (graph.emplace(child.object(), CycleNode{child.kind()}).second) {
                values[child.object()] = &child;
                todo.push_back(&child);
            }
        });
    }
    // References from inside the graph; the rest come from outside it.
    for (auto const& [obj, v] : values)
        each_child(*v, [&](Value const& child) { ++graph[child.object()].internal; });
    for (auto const& c : cells) ++graph[c.object()].internal;  // our own hold counts as inside
    for (auto& [obj, n] : graph) {
        if (static_cast<int64_t>(obj->refs) - n.internal > 0 && !n.reachable) {
            n.reachable = true;
            todo.push_back(values[obj]);
            while (!todo.empty()) {
                Value const* v = todo.back();
                todo.pop_back();
                each_child(*v, [&](Value const& child) {
                    CycleNode& cn = graph[child.object()];
                    if (!cn.reachable) {
                        cn.reachable = true;
                        todo.push_back(values[child.object()]);
                    }
                });
            }
        }
    }
    // Empty the unreachable cells first; their contents go once the holds drop.
    std::vector<Value> garbage;
    for (auto const& c : cells)
        if (!graph[c.object()].reachable) garbage.push_back(std::move(c.cell().value));
    values.clear();
    cells.clear();
    garbage.clear();
}

}  // namespace platform::rhai
