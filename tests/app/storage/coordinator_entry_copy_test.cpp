/*
 * Checks that copying entries for a save keeps order and every field except the response, whatever
 * the worker count. A generated list is copied and compared entry by entry, and the source is then
 * checked for its responses.
 */
#include <gtest/gtest.h>

#include "app/storage/coordinator/entry_copy.h"

namespace app::storage::coordinator {
namespace {

using domain::collection::SavedRequest;

// Builds n entries whose id, name, URL, header and sequence number all carry the index, so a
// swapped or misplaced entry compares unequal.
std::vector<SavedRequest> entries(std::size_t n) {
    std::vector<SavedRequest> out;
    for (std::size_t i = 0; i < n; ++i) {
        domain::request::RequestState r;
        r.url = "https://api.test/items/" + std::to_string(i);
        r.headers = {{"Authorization", "Bearer t" + std::to_string(i), "", true}};
        auto e = SavedRequest::make("h" + std::to_string(i), "Item " + std::to_string(i), r, 1000 + i);
        e.seq = static_cast<std::int64_t>(i);
        e.response_id = "r" + std::to_string(i);
        // Entries 0, 3, 6 and so on hold a response; the check on the source further down steps by
        // the same three.
        if (i % 3 == 0) e.response = domain::response::ParkedResponse{};
        e.tags = {"t" + std::to_string(i % 5)};
        out.push_back(std::move(e));
    }
    return out;
}

// However many threads copy it, the copy is the list in order with every
// field but the kept response, and the source keeps its responses.
TEST(EntryCopyForSave, EveryFieldButTheResponseInOrderOnAnyWorkerCount) {
    struct Case {
        std::size_t entries;
        // Covers an empty list, fewer entries than workers, and uneven shares such as 5 on 3 or
        // 3000 on 64.
        std::size_t workers;
    } const cases[] = {{0, 1}, {1, 8}, {5, 3}, {15, 8}, {16, 8}, {1001, 1}, {1001, 7}, {3000, 64}};
    for (auto const& c : cases) {
        auto const source = entries(c.entries);
        auto copy = copy_entries_for_save(source, c.workers);
        ASSERT_EQ(copy.size(), source.size()) << c.entries << " on " << c.workers;
        for (std::size_t i = 0; i < source.size(); ++i) {
            EXPECT_FALSE(copy[i].response) << i;
            auto expected = source[i];
            expected.response.reset();
            EXPECT_EQ(copy[i], expected) << c.entries << " on " << c.workers << ", entry " << i;
        }
        for (std::size_t i = 0; i < source.size(); i += 3) EXPECT_TRUE(source[i].response);
    }
    // Leaves the worker count to the function's default, with a list one entry longer than
    // kParallelEntryCopyFrom.
    auto const large = entries(kParallelEntryCopyFrom + 1);
    auto copy = copy_entries_for_save(large);
    ASSERT_EQ(copy.size(), large.size());
    EXPECT_EQ(copy.back().id, large.back().id);
    EXPECT_EQ(copy.back().search_text, large.back().search_text);
}

}  // namespace
}  // namespace app::storage::coordinator
