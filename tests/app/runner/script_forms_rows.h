// The rows newman 6.2.2 gives for data/postman/script_forms.postman_collection.json
// against the echo routes (/json and an /echo that answers the body it
// got): each request's in a run of the whole collection, and, where that
// differs, in a run of that request alone (newman --folder), which is what
// one send gives. What a folder's script made global lasts for the rest of
// the run; a request sent alone runs without it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace script_forms {

struct PeerRows {
    std::string request;
    std::vector<std::string> whole_run;
    std::optional<std::vector<std::string>> alone = std::nullopt;
};

inline std::vector<PeerRows> newman_rows() {
    using Rows = std::vector<std::string>;
    return {
        {"global from the folder", {"ok true", "n 2"}},
        {"global in a later request",
         {"later true 2", "seen 1"},
         Rows{"tests script -> ReferenceError: utils is not defined"}},
        {"global seen again", {"seen 1"}, Rows{"tests script -> ReferenceError: seen is not defined"}},
        {"raw object body", {R"(sent {"a":1,"b":[1,"x"]})"}},
        {"console as a value", {R"(types ["object","function","function"])"}},
        {"own property", {"first", "own true false", "not reached", "in a callback"}},
        {"missing names",
         {"before", "member -> ReferenceError: jsonData is not defined",
          "call -> ReferenceError: notThere is not defined", "after"}},
        {"texts as numbers",
         {"a header's text compares as a number", "a text times two", "a counter read as text counts up",
          "filter keeps the truthy", "null minus one -> AssertionError: expected -1 to deeply equal +0"}}};
}

}  // namespace script_forms
