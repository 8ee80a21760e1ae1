/*
 * Notes batches of loaded files under a root and checks that one take gives them all back packed.
 * `want` maps each path to the text noted for it last, and the taken files are measured against it
 * in number, text and size. Notes are kept by root outside the test, so each case uses a root of
 * its own and ends by checking that nothing is left there.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/storage/coordinator/loaded_files.h"

namespace app::storage {
namespace {

namespace fs = std::filesystem;

// No such file exists on disk: the size and the read time are set by hand, so the checks after the
// take can tell that both were carried along.
coordinator::LoadedFile unpacked(fs::path const& path, std::string const& text) {
    coordinator::LoadedFile f;
    f.path = path;
    f.unpacked = text;
    f.before.st_size = static_cast<off_t>(text.size());
    f.read_at.tv_sec = 7;
    return f;
}

std::string packed_text_of(int i) {
    return "info:\n  name: Request " + std::to_string(i) + "\nhttp:\n  method: GET\n  url: https://a.test/" +
           std::to_string(i) + "\n";
}

// Whenever the files are taken, while the pack thread is at them or after,
// each comes packed as the load's own packing would have, with its status.
TEST(LoadedFilesPacking, TakenFilesArePackedWhateverThePackThreadReached) {
    struct Case {
        char const* what;
        int files;
        // Noted a second time with other texts before the take.
        bool noted_again;
    } const cases[] = {
        {"one file", 1, false},
        {"many files", 2000, false},
        {"files noted again", 500, true},
        {"an empty file", 0, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path const root = fs::path("/pack-test") / c.what;
        std::map<std::string, std::string> want;
        std::vector<coordinator::LoadedFile> files;
        for (int i = 0; i < c.files; ++i) {
            auto const path = root / "linked" / (std::to_string(i) + ".yml");
            files.push_back(unpacked(path, packed_text_of(i)));
            want[path.string()] = packed_text_of(i);
        }
        if (c.files == 0) {
            files.push_back(unpacked(root / "empty.yml", ""));
            want[(root / "empty.yml").string()] = "";
        }
        coordinator::note_loaded_files(root, std::move(files));
        if (c.noted_again) {
            std::vector<coordinator::LoadedFile> again;
            // Every second path gets a new text: 0, 2, up to 498 is 250 files, and 4.yml now holds
            // "Request 100004". `want` stays at 500 entries, so a take that gave back both the old
            // and the new note of a path would fail the size check.
            for (int i = 0; i < c.files; i += 2) {
                auto const path = root / "linked" / (std::to_string(i) + ".yml");
                again.push_back(unpacked(path, packed_text_of(i + 100000)));
                want[path.string()] = packed_text_of(i + 100000);
            }
            coordinator::note_loaded_files(root, std::move(again));
        }
        auto const taken = coordinator::take_loaded_files(root);
        ASSERT_EQ(taken.size(), want.size());
        for (auto const& f : taken) {
            auto const& text = want.at(f.path);
            EXPECT_TRUE(f.unpacked.empty());
            EXPECT_EQ(f.text.unpack(), text);
            // Equal held sizes show that the text was packed as a fresh PackedText packs it, which
            // the unpacked text alone would not tell.
            EXPECT_EQ(f.text.held(), coordinator::PackedText(text).held());
            EXPECT_EQ(f.before.st_size, static_cast<off_t>(text.size()));
            EXPECT_EQ(f.read_at.tv_sec, 7);
        }
        EXPECT_TRUE(coordinator::take_loaded_files(root).empty());
    }
}

}  // namespace
}  // namespace app::storage
