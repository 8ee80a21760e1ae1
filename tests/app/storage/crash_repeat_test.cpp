#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/storage/root/removal_journal.h"
#include "crash_support.h"
#include "load_support.h"

namespace app::storage {
namespace {

using namespace crash_testing;
namespace fs = std::filesystem;
using write_testing::DataRoot;

// The state of save `n` of a profile whose saves rename and edit records: a
// request whose name goes back and forth (its file name comes back every
// other save), one that gets a new name each save, one moved in and out of
// a folder whose name comes back every third save (its file's bytes with
// it), and one that only changes;
// every record's URL and token name the save.
ProfileSnapshot numbered_save(int n) {
    auto const at = std::to_string(n);
    bool const odd = n % 2 == 1;
    RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    c.items.emplace_back(
        saved("r1", odd ? "Toggle B" : "Toggle A", request("https://shop/r1?" + at, "R1-" + at), 0));
    c.items.emplace_back(saved("r2", "Renamed " + at, request("https://shop/r2?" + at, "R2-" + at), 1));
    auto mover = saved("r3", "Mover", request("https://shop/r3?" + at, "R3-" + at), 0);
    std::vector<CollectionItem> inside = {
        CollectionItem(saved("r4", "Steady", request("https://shop/r4?" + at, "R4-" + at), 1))};
    if (odd)
        inside.emplace_back(std::move(mover));
    else
        c.items.emplace_back(std::move(mover));
    std::string const folder_names[] = {"Folder A", "Folder B", "Folder C"};
    c.items.emplace_back(folder("f1", folder_names[n % 3], "F1-" + at, std::move(inside), 3));
    return profile({std::move(c)});
}

// What no load may show: a record not whole from one of the saves, one
// twice or one gone.
std::vector<std::string> faults_against(Views const& loaded, std::vector<Views> const& saves) {
    std::vector<std::string> out;
    std::set<std::string> keys;
    for (auto const& [key, view] : loaded) keys.insert(key);
    for (auto const& [key, view] : saves.front()) keys.insert(key);
    for (auto const& key : keys) {
        auto const count = loaded.count(key);
        if (count != 1) {
            out.push_back(key + (count ? " loaded " + std::to_string(count) + " times" : " lost"));
            continue;
        }
        auto const got = loaded.find(key)->second;
        bool whole = false;
        for (auto const& s : saves)
            if (auto it = s.find(key); it != s.end() && it->second == got) whole = true;
        if (!whole) out.push_back(key + " mixed: " + got.where + " | " + got.fields);
    }
    return out;
}

// Saves of a process that did not load first (a second instance, or a
// save made from what it holds after the first one was cut short) over the
// leftovers of a save killed before: killed after each of its file
// operations, the load finds every record once and whole from one save.
TEST(CrashSave, AKilledSaveOverTheLeftoversOfAnotherKilledOneMixesNothing) {
    std::vector<Views> saves;
    for (int n = 0; n < 3; ++n) saves.push_back(views_of(numbered_save(n)));

    DataRoot probe(true);
    ASSERT_TRUE(saved_cleanly(probe.path(), numbered_save(0)));
    int const first_operations = file_operations_of_save(probe.path(), numbered_save(1));
    ASSERT_GT(first_operations, 8);
    for (int k = 1; k <= first_operations; ++k) {
        DataRoot base(true);
        ASSERT_TRUE(saved_cleanly(base.path(), numbered_save(0)));
        ASSERT_TRUE(killed_at(base.path(), numbered_save(1), k));
        auto copy_of_base = [&](fs::path const& to) {
            fs::copy(base.path(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        };
        DataRoot counted(true);
        copy_of_base(counted.path());
        int const operations = file_operations_of_save(counted.path(), numbered_save(2));
        for (int n = 1; n <= operations + 1; ++n) {
            DataRoot root(true);
            copy_of_base(root.path());
            if (n <= operations)
                ASSERT_TRUE(killed_at(root.path(), numbered_save(2), n));
            else
                ASSERT_TRUE(saved_cleanly(root.path(), numbered_save(2)));
            tree_read::LoadErrors errors;
            auto const loaded = load_testing::load_for_save(root.path(), errors);
            EXPECT_TRUE(errors.empty())
                << "kills after " << k << " and " << n << ": " << errors.front().message;
            for (auto const& fault : faults_against(views_of(loaded), saves))
                ADD_FAILURE() << "kills after " << k << " and " << n << ": " << fault;
            if (n > operations) {
                EXPECT_EQ(views_of(loaded), saves[2]) << k;
            }
            // A load and a save leave nothing of either cut-short save.
            ASSERT_TRUE(saved_cleanly(root.path(), loaded));
            EXPECT_FALSE(fs::exists(root::removal_journal_file(root.path()))) << k << " and " << n;
            auto const again = load_testing::load_for_save(root.path(), errors);
            EXPECT_TRUE(errors.empty()) << "kills after " << k << " and " << n << ", then a save";
            EXPECT_EQ(views_of(again), views_of(loaded)) << "kills after " << k << " and " << n;
            if (HasFailure()) return;
        }
    }
}

// Chains of saves cut short, each over what the ones before left, the last
// one killed after each of its file operations (or run to its end): each
// row gives where the saves before it were killed (0: run to its end).
TEST(CrashSave, AChainOfKilledSavesMixesNothing) {
    std::vector<std::vector<int>> const rows = {
        {3, 3}, {12, 12}, {20, 14}, {6, 20, 9}, {10, 10, 10}, {18, 18, 18}, {0, 17, 16, 15},
    };
    for (auto const& row : rows) {
        int const last = static_cast<int>(row.size()) + 1;
        std::vector<Views> saves;
        for (int n = 0; n <= last; ++n) saves.push_back(views_of(numbered_save(n)));
        DataRoot base(true);
        ASSERT_TRUE(saved_cleanly(base.path(), numbered_save(0)));
        std::string chain;
        // A save that runs to its end bounds how old a record may be.
        int newest_whole = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            int const n = static_cast<int>(i) + 1;
            if (row[i] == 0 || !killed_at(base.path(), numbered_save(n), row[i])) newest_whole = n;
            if (row[i] == 0) {
                ASSERT_TRUE(saved_cleanly(base.path(), numbered_save(n)));
            }
            chain += std::to_string(row[i]) + " ";
        }
        std::vector<Views> allowed(saves.begin() + newest_whole, saves.end());
        auto copy_of_base = [&](fs::path const& to) {
            fs::copy(base.path(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        };
        DataRoot counted(true);
        copy_of_base(counted.path());
        int const operations = file_operations_of_save(counted.path(), numbered_save(last));
        for (int n = 1; n <= operations + 1; ++n) {
            DataRoot root(true);
            copy_of_base(root.path());
            if (n <= operations)
                ASSERT_TRUE(killed_at(root.path(), numbered_save(last), n));
            else
                ASSERT_TRUE(saved_cleanly(root.path(), numbered_save(last)));
            tree_read::LoadErrors errors;
            auto const loaded = load_testing::load_for_save(root.path(), errors);
            EXPECT_TRUE(errors.empty()) << "kills after " << chain << "and " << n;
            for (auto const& fault : faults_against(views_of(loaded), allowed))
                ADD_FAILURE() << "kills after " << chain << "and " << n << ": " << fault;
            if (n > operations) {
                EXPECT_EQ(views_of(loaded), saves[last]) << chain;
            }
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace app::storage
