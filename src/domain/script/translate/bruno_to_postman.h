// The Bruno-to-Postman conversion of a stored script: the reverse of the
// Postman-to-Bruno replacement table (longest Bruno text first), then a
// fixed rule table. A result that still names `bru`, `req` or `res` is
// refused. Both tables are built once per process and read-only after, so
// the conversion is safe on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace domain::script::translate {

// A reverse-alias entry: the Bruno text and the Postman text it goes back to.
struct ReverseAlias {
    std::string bruno;
    std::string postman;
};

// In the order the rules run.
std::vector<ReverseAlias> const& bruno_to_postman_aliases();

// None when the converted text would still name a Bruno object.
std::optional<std::string> convert_bruno_to_postman(std::string_view text);

}  // namespace domain::script::translate
