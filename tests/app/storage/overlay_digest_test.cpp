// The digest by which a save knows its secret overlay unchanged tells apart
// accumulators whose texts would run together if they were not delimited.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/storage/tree_write/overlays.h"

namespace app::storage {
namespace {

using tree_write::OverlayAccumulator;

OverlayAccumulator accumulator(tree_write::FieldMap entries, std::map<std::string, std::string> owners) {
    OverlayAccumulator out;
    out.entries = std::move(entries);
    for (auto& [owner, file] : owners)
        out.owners.insert_or_assign(owner, std::make_shared<std::string const>(std::move(file)));
    return out;
}

TEST(OverlayDigest, TextsThatRunTogetherStillDigestApart) {
    struct Case {
        char const* what;
        OverlayAccumulator a, b;
    };
    Case const cases[] = {
        {"an entry or an owner", accumulator({{"1", "a"}}, {}), accumulator({}, {{"a", "0"}})},
        {"the same entries, other owners", accumulator({{"k", "v"}}, {{"o", "/a"}}),
         accumulator({{"k", "v"}}, {{"o", "/b"}})},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(c.a.digest(), c.b.digest());
        EXPECT_EQ(c.a.digest(), OverlayAccumulator(c.a).digest());
    }
}

}  // namespace
}  // namespace app::storage
