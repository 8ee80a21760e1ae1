// A tab's write into its collection made before the data root's first save
// counts as on disk only once that save is written whole. The window keeps
// `last_posted_save` as the write's mark and takes the tab as saved when
// `last_written_save` passes it, so a root no save has reached must read 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/storage/coordinator/save_notices.h"

namespace app::storage::coordinator {
namespace {

TEST(FirstSaveOfARoot, ATabWriteCountsAsSavedOnlyOnceTheFirstSaveIsWrittenWhole) {
    struct Case {
        char const* what;
        bool partial;
        bool saved;
    } const cases[] = {
        {"written whole", false, true},
        {"another program's change held back", true, false},
    };
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const root = "/p/first-save-root-" + std::to_string(n++);
        auto const before = last_posted_save(root);
        EXPECT_EQ(last_written_save(root), 0u);
        EXPECT_FALSE(last_written_save(root) > before) << "saved before any save";
        // The process's first save: its generation is 1.
        std::uint64_t const first = 1;
        note_save_posted(root, first);
        EXPECT_FALSE(last_written_save(root) > before) << "saved while the save is only posted";
        if (c.partial) note_save_partial(root);
        note_save_written(root, first);
        EXPECT_EQ(last_written_save(root) > before, c.saved);
        EXPECT_EQ(last_finished_save(root), first);
    }
}

}  // namespace
}  // namespace app::storage::coordinator
