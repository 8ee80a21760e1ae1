// Request files written by hand or left by another tool, loaded, edited once
// as the app would and saved: the file changes in the edited lines alone,
// whatever its line ends, its last line and the keys it holds beside ours.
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
using domain::request::RequestState;

using test_support::crlf;
using test_support::replaced;

// Row A carries a key of its own, x-note, and row B has none, so the cases can edit beside a
// foreign key or away from it.
std::string const kRows =
    "info:\n  name: Get\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: https://x.test/get\n"
    "  headers:\n  - name: A\n    value: a\n    x-note: keep\n  - name: B\n    value: b\n";

TEST(LinkedHandEdit, OneEditChangesOnlyItsLines) {
    struct Case {
        char const* what;
        std::string file;
        std::function<void(RequestState&)> edit;
        std::string want;
    };
    // Each wanted text is derived from the input file and compared whole. In the url case the
    // replacement comes before crlf, so a changed line ending in a bare LF fails; in the case
    // without a final line break, "value: c" ends the text, so a save that adds a break fails.
    std::vector<Case> const cases = {
        {"nothing, CR LF and no final line break", crlf(kRows).substr(0, crlf(kRows).size() - 2),
         [](RequestState&) {}, crlf(kRows).substr(0, crlf(kRows).size() - 2)},
        {"the url of a CR LF file", crlf(kRows), [](RequestState& r) { r.url = "https://x.test/got"; },
         crlf(replaced(kRows, "/get\n", "/got\n"))},
        {"a header of a file without a final line break", kRows.substr(0, kRows.size() - 1),
         [](RequestState& r) { r.headers[1].value = "c"; }, replaced(kRows, "value: b\n", "value: c")},
        {"a header added beside a row's own key", kRows,
         [](RequestState& r) {
             // The wanted text shows only name and value for this row: the empty third field and
             // the true flag leave no line.
             r.headers.push_back({"C", "c", "", true});
         },
         kRows + "  - name: C\n    value: c\n"},
        {"a header switched off beside its own key", kRows,
         [](RequestState& r) { r.headers[0].enabled = false; },
         replaced(kRows, "x-note: keep\n", "x-note: keep\n    disabled: true\n")},
    };
    for (auto const& k : cases) {
        SCOPED_TRACE(k.what);
        LinkedFolderProfile p;
        put(p.folder() / "opencollection.yml", "opencollection: 1.0.0\ninfo:\n  name: Linked API\n");
        put(p.folder() / "get.yml", k.file);
        // Taken before the load, so a write made by the load itself would show too.
        auto const before = mtimes_of(p.folder());
        auto loaded = p.load();
        ASSERT_EQ(loaded.collections->size(), 1u);
        auto list = *loaded.collections;
        auto* request = list.front().items.at(0).request();
        ASSERT_NE(request, nullptr);
        k.edit(request->request);
        // Moving a vector keeps its elements where they are, which the later use of the request
        // pointer relies on; a copy here would leave it dangling once the list is gone.
        loaded.collections = shared_collections(std::move(list));
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
        EXPECT_EQ(text_of(p.folder() / "get.yml"), k.want);
        // Equal text alone would not reveal a rewrite with the same bytes; the file times do.
        if (k.want == k.file) {
            EXPECT_EQ(mtimes_of(p.folder()), before);
        }

        // What was saved reads back as the edit, and saving that writes nothing.
        auto again = p.load();
        EXPECT_EQ(again.collections->front().items.at(0).request()->request, request->request);
        auto const settled = mtimes_of(p.folder());
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), again));
        EXPECT_EQ(mtimes_of(p.folder()), settled);
    }
}

}  // namespace
}  // namespace app::storage
