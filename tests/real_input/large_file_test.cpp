// Another program wrote a file too large to read over one request file of
// the linked collection: the next start shows the collection with its other
// requests and names the file, an edit of another request is written with
// Ctrl+S, and the large file is left as it is.
#include "real_steps.h"

namespace real_input {
namespace {

constexpr char kLargeTyped[] = "http://127.0.0.1:9/orders?after=large";

TEST_F(RealInput, OneRequestFileTooLargeToReadLeavesTheOthersReachable) {
    auto const folder = root.path() / "user" / "orders-api";
    auto const large = folder / "get-order.yml";
    ASSERT_TRUE(quit_by_keys());
    // Sparse: 70 MiB on paper, nothing on the disk.
    { std::ofstream(large, std::ios::trunc) << ""; }
    fs::resize_file(large, std::uintmax_t{70} << 20);
    autosave_off();

    domain::collection::RequestCollection const* orders = nullptr;
    for (auto const& c : w->model().profile.collection_list())
        if (c.source_folder && *c.source_folder == folder) orders = &c;
    ASSERT_TRUE(orders) << "the collection is gone";
    EXPECT_FALSE(orders->unreachable);
    EXPECT_EQ(orders->name, "Orders API");
    EXPECT_TRUE(find_request(w->app, "List orders"));
    EXPECT_FALSE(find_request(w->app, "Get order"));
    EXPECT_TRUE(w->model().status.is_error);
    EXPECT_NE(w->model().status.text.find(large.string()), std::string::npos) << w->model().status.text;
    EXPECT_NE(w->model().status.text.find("64 MiB"), std::string::npos) << w->model().status.text;
    ASSERT_FALSE(request_row(*w, "List orders").empty()) << "the other request is not in the sidebar";
    if (auto img = w->read_back()) RealWindow::save_png("real-input-large-file-start", *img);

    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, kLargeTyped));
    w->tap("ctrl+s");
    EXPECT_TRUE(w->wait_for([&] { return file_has_url(folder / "list-orders.yml", kLargeTyped); }, 10s))
        << w->model().status.text;
    EXPECT_TRUE(w->wait_for([&] { return w->model().status.text == app::kSavedRequestToCollection; }, 10s))
        << w->model().status.text;
    EXPECT_EQ(fs::file_size(large), std::uintmax_t{70} << 20);
}

}  // namespace
}  // namespace real_input
