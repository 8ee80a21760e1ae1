// Guards shared by the walkers over nested script values. Arrays and maps
// are held by value, but a shared cell can come to hold the container it is
// in; the walkers keep their own stacks (so any depth of nesting is walked
// without native recursion) and note the containers on the current path, so
// a container met again inside itself is told apart from its first visit.
#pragma once

#include <unordered_set>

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

}  // namespace domain::script::js
