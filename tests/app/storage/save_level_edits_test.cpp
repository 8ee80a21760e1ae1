// One edit of an environment, collection or folder variable in a linked
// folder written by hand: the save changes that edit's lines and no others,
// whatever its rows carry, where the file lists them or its line ends.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "line_diff.h"
#include "linked_profile.h"
#include "support/text_edits.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;
using Rows = std::vector<domain::variables::EnvVar>;

// Each file ends with a key the app does not know, so no edit touches the
// last line and the line-end forms share their expectations.
std::map<std::string, std::string> const kFiles = {
    {"environments/dev.yml",
     "# dev env\nname: Dev   # shown name\nvariables:\n  # the base\n  - name: base\n"
     "    value: 'https://x.test'  # q\n  - name: user\n    value: \"bob\"\n    enabled: true\n"
     "  - name: third\n    value: three\nx-tool: keep\n"},
    {"opencollection.yml",
     "# team\nopencollection: 1.0.0\ninfo:\n  name: Linked API\nrequest:\n  variables:\n    - name: cv\n"
     "      value: one\n    - name: cw\n      value: \"two\"\nx-keep: yes\n"},
    {"admin/folder.yml",
     "info:\n  name: Admin\n  type: folder\nrequest:\n  variables:\n    - name: fv\n      value: f1\nx-keep: "
     "1\n"},
    {"admin/ban.yml", "info:\n  name: Ban\nhttp:\n  method: DELETE\n  url: https://x.test/ban\nx-keep: 1\n"},
};

// The `false` leaves the last line without a line end, a form the test checks is still there after
// the save.
std::string crlf_without_final_line_end(std::string_view text) {
    return test_support::with_line_ends(text, "\r\n", false);
}

// Returns void because ASSERT_EQ needs that. If there is not exactly one environment, it records
// the failure and leaves the rows alone.
void edit_environment(RequestCollection& c, std::function<void(Rows&)> const& f) {
    ASSERT_EQ(c.environments.size(), 1u);
    c.environments.front().variables.edit(f);
}

// Returns the first top-level folder, which is the only one kFiles creates. The reference points
// into `c`, so edits made through it change the caller's collection.
domain::collection::CollectionFolder& admin(RequestCollection& c) {
    for (auto& item : c.items)
        if (auto* f = item.folder()) return *f;
    ADD_FAILURE() << "no folder";
    // Static so that the reference returned stays valid after the function ends. The failure is
    // already recorded by then.
    static domain::collection::CollectionFolder none;
    return none;
}

TEST(LinkedLevelEdits, AnEditChangesOnlyItsOwnLines) {
    struct Case {
        char const* what;
        std::function<void(RequestCollection&)> edit;
        std::string file;
        // Written without line ends; the test adds what each form leaves on a line before
        // comparing.
        std::vector<std::string> removed;
        std::vector<std::string> added;
    };
    // Rows count from 0, so v[1] is "user" in the environment and "cw" in the collection. The
    // expected lines show the rules: a changed value keeps its double quotes, a row made secret
    // loses its value line, and a flag the row never listed is added rather than replaced.
    std::vector<Case> const cases = {
        {"environment value",
         [](RequestCollection& c) { edit_environment(c, [](Rows& v) { v[1].value = "alice"; }); },
         "environments/dev.yml",
         {"    value: \"bob\""},
         {"    value: \"alice\""}},
        {"environment row disabled",
         [](RequestCollection& c) { edit_environment(c, [](Rows& v) { v[1].enabled = false; }); },
         "environments/dev.yml",
         {"    enabled: true"},
         {"    enabled: false"}},
        {"environment row made secret",
         [](RequestCollection& c) { edit_environment(c, [](Rows& v) { v[1].secret = true; }); },
         "environments/dev.yml",
         {"    value: \"bob\""},
         {"    secret: true"}},
        {"environment row renamed",
         [](RequestCollection& c) { edit_environment(c, [](Rows& v) { v[1].key = "login"; }); },
         "environments/dev.yml",
         {"  - name: user"},
         {"  - name: login"}},
        {"environment row added",
         [](RequestCollection& c) { edit_environment(c, [](Rows& v) { v.push_back(var("added", "new")); }); },
         "environments/dev.yml",
         {},
         {"  - name: added", "    value: new"}},
        {"environment row removed",
         [](RequestCollection& c) { edit_environment(c, [](Rows& v) { v.erase(v.begin() + 1); }); },
         "environments/dev.yml",
         {"  - name: user", "    value: \"bob\"", "    enabled: true"},
         {}},
        {"collection variable listed under request",
         [](RequestCollection& c) { c.variables.edit([](Rows& v) { v[1].value = "deux"; }); },
         "opencollection.yml",
         {"      value: \"two\""},
         {"      value: \"deux\""}},
        {"collection variable added under request",
         [](RequestCollection& c) { c.variables.edit([](Rows& v) { v.push_back(var("cz", "z")); }); },
         "opencollection.yml",
         {},
         {"    - name: cz", "      value: z"}},
        {"folder variable disabled",
         [](RequestCollection& c) { admin(c).variables.at(0).enabled = false; },
         "admin/folder.yml",
         {},
         {"      enabled: false"}},
        {"request url beside them",
         [](RequestCollection& c) {
             // The request lives in the same folder as the variable edited above, but the change
             // must land in its own file and leave folder.yml alone.
             admin(c).children.at(0).request()->request.url = "https://x.test/unban";
         },
         "admin/ban.yml",
         {"  url: https://x.test/ban"},
         {"  url: https://x.test/unban"}},
    };
    struct Form {
        char const* what;
        std::function<std::string(std::string_view)> text;
        // What remains on a line once the text is split at the line feed: nothing for LF, a
        // carriage return for CR LF.
        std::string line_end;
    };
    std::vector<Form> const forms = {
        {"LF", [](std::string_view t) { return std::string(t); }, ""},
        {"CR LF without a final line end", crlf_without_final_line_end, "\r"},
    };
    for (auto const& form : forms) {
        for (auto const& k : cases) {
            SCOPED_TRACE(std::string(form.what) + ": " + k.what);
            // A new profile for each of the 20 runs, ten edits in two forms, so every run starts
            // from the hand-written text.
            LinkedFolderProfile p;
            // The files are written before the first load, so the text the save has to preserve
            // was never laid out by the app.
            for (auto const& [name, text] : kFiles) put(p.folder() / name, form.text(text));
            auto const before = tree_of(p.folder());
            auto loaded = p.load();
            ASSERT_EQ(loaded.collections->size(), 1u);
            // Copied, edited and put back, so that the snapshot handed to the save differs from
            // the loaded one by this edit alone.
            auto list = *loaded.collections;
            k.edit(list.front());
            loaded.collections = shared_collections(std::move(list));
            ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));

            auto after = tree_of(p.folder());
            auto const changed = after.at(k.file);
            // Puts the old text of the expected file back into the result. Any difference then
            // left between the two trees is another file that was changed, added or lost.
            after[k.file] = before.at(k.file);
            EXPECT_EQ(testing::changes_between(before, after), "");
            auto const d = testing::diff_lines(before.at(k.file), changed);
            // Takes the list by value and so can extend it freely: under CR LF the expected "
            // enabled: true" becomes the same text followed by a carriage return.
            auto ended = [&](std::vector<std::string> lines) {
                for (auto& line : lines) line += form.line_end;
                return lines;
            };
            EXPECT_EQ(d.removed, ended(k.removed)) << changed;
            EXPECT_EQ(d.added, ended(k.added)) << changed;
            // The LF form must still end with a line feed and the other must still lack one, so
            // the save neither adds nor drops a final line end.
            EXPECT_EQ(changed.ends_with('\n'), form.line_end.empty());
        }
    }
}

}  // namespace
}  // namespace app::storage
