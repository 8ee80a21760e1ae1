// Guards shared by the walkers over nested script values. Arrays and maps
// are held by value, but a shared cell can come to hold the container it is
// in; the walkers keep their own stacks (so any depth of nesting is walked
// without native recursion) and note the containers on the current path, so
// a container met again inside itself is told apart from its first visit.
#pragma once

#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/rhai/value.h"

namespace domain::script::js {

// The heap object of an array, blob or map value (read through cells): the
// identity the walkers compare; null for other kinds.
inline void const* container_identity(platform::rhai::Value const& v) {
    switch (v.kind()) {
        case platform::rhai::Kind::Array:
        case platform::rhai::Kind::Blob:
        case platform::rhai::Kind::Map: return v.object();
        default: return nullptr;
    }
}

// The containers on the path from the root to the value being walked.
class ActivePath {
public:
    // False when the container is already on the path (a cycle).
    bool enter(void const* container) { return on_path_.insert(container).second; }
    void leave(void const* container) { on_path_.erase(container); }

private:
    std::unordered_set<void const*> on_path_;
};

// A comparison of two values pair by pair, from a stack of its own. The
// judge decides each pair and may push the pairs of elements inside it;
// any pair judged unequal ends the comparison. A pair of containers met
// again is either being compared or was found equal already, so it need
// not be entered twice: that ends cycles through shared cells and repeated
// work on shared parts.
class PairWalk {
public:
    // Whether this pair of heap objects is met for the first time.
    bool first_meeting(void const* x, void const* y) { return seen_.insert({x, y}).second; }
    void push(platform::rhai::Value const& x, platform::rhai::Value const& y) { todo_.push_back({&x, &y}); }
    // Pushes the element pairs of two arrays (the first time they meet);
    // false when their lengths differ.
    bool push_elements(platform::rhai::Value const& x, platform::rhai::Value const& y) {
        auto const& ix = x.items();
        auto const& iy = y.items();
        if (ix.size() != iy.size()) return false;
        if (first_meeting(x.object(), y.object()))
            for (size_t i = ix.size(); i-- > 0;) push(ix[i], iy[i]);
        return true;
    }

    template <class Judge>
    bool run(platform::rhai::Value const& a, platform::rhai::Value const& b, Judge&& judge) {
        todo_.push_back({&a, &b});
        while (!todo_.empty()) {
            auto [x, y] = todo_.back();
            todo_.pop_back();
            if (!judge(*x, *y)) return false;
        }
        return true;
    }

private:
    struct PairHash {
        size_t operator()(std::pair<void const*, void const*> p) const {
            return std::hash<void const*>{}(p.first) * 31 + std::hash<void const*>{}(p.second);
        }
    };
    std::vector<std::pair<platform::rhai::Value const*, platform::rhai::Value const*>> todo_;
    std::unordered_set<std::pair<void const*, void const*>, PairHash> seen_;
};

}  // namespace domain::script::js
