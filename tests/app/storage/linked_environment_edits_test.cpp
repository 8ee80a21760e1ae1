// An environment file of a linked collection edited in the app: the save
// writes the edit into the file, whichever part of it the edit touched,
// and leaves the rest of its lines as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "linked_profile.h"
#include "support/text_edits.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::variables::Environment;
using test_support::replaced;

// Spells out every key, and its name differs from the stem of dev.yml only in case, so the first
// case's rename to "dev" has to show up in the name line itself.
std::string const kDev =
    "name: Dev\nvariables:\n  - name: base\n    value: http://localhost:8080\n    enabled: true\n"
    "    secret: false\n";
// Has no name, enabled or secret line. The last case expects just 8080 to become 9090, so a save
// that wrote any of those keys out would fail it.
std::string const kNameless = "variables:\n  - name: base\n    value: http://localhost:8080\n";

TEST(LinkedEnvironmentEdits, EachEditLandsInTheEnvironmentsFile) {
    struct Case {
        char const* what;
        std::string file;
        std::function<void(Environment&)> edit;
        // The whole text of dev.yml after the save, not just the edited line.
        std::string want;
    };
    std::vector<Case> const cases = {
        {"renamed to a name of the same file", kDev, [](Environment& e) { e.name = "dev"; },
         replaced(kDev, "name: Dev\n", "name: dev\n")},
        {"a variable renamed, its value kept", kDev, [](Environment& e) { e.variables[0].key = "host"; },
         replaced(kDev, "- name: base\n", "- name: host\n")},
        {"a value changed in a file named by its file", kNameless,
         [](Environment& e) { e.variables[0].value = "http://localhost:9090"; },
         replaced(kNameless, ":8080", ":9090")},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LinkedFolderProfile p;
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Linked API\n");
        put(p.folder() / "environments/dev.yml", k.file);
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        // The edit is made on a copy of the list, which reaches the snapshot only when
        // `loaded.collections` is replaced below; without that step the save would see no change.
        auto list = *loaded.collections;
        ASSERT_EQ(list.front().environments.size(), 1u);
        k.edit(list.front().environments.front());
        loaded.collections = shared_collections(std::move(list));
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        // Compares the whole folder, so a second file left beside dev.yml by the rename fails too.
        EXPECT_EQ(tree_of(p.folder() / "environments"),
                  (std::map<std::string, std::string>{{"dev.yml", k.want}}));
    }
}

}  // namespace
}  // namespace app::storage
