/*
 * Draws version 7 ids until an insert into the caller's set succeeds, that one insert both testing
 * and reserving the text.
 */
#include "platform/uuid/unique_id.h"

#include "platform/result.h"
#include "platform/uuid/uuid.h"

namespace platform::uuid {

std::string new_unique_id(std::unordered_set<std::string>& in_use) {
    for (;;) {
        auto id = uuid_v7();
        if (!id) fatal("the system's random source failed");
        auto text = to_string(*id);
        if (in_use.insert(text).second) return text;
    }
}

}  // namespace platform::uuid
