// Ctrl+Q right after typing, before autosave's delay has passed: the edit
// is in the request's file when the application has ended, not only in the
// session for the next start to write.
#include "real_steps.h"

namespace real_input {
namespace {

constexpr char kTyped[] = "http://127.0.0.1:9/orders?typed=1";

TEST_F(RealInput, AnEditTypedJustBeforeCtrlQIsInTheFileWhenTheAppEnds) {
    auto const file = root.path() / "user" / "orders-api" / "list-orders.yml";
    auto file_has = [&](std::string const& url) { return file_has_url(file, url); };
    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, kTyped));
    ASSERT_TRUE(quit_by_keys()) << "Ctrl+Q did not end the application";
    EXPECT_TRUE(file_has(kTyped)) << "the edit did not reach the file before the end:\n"
                                  << journeys::file_text(file);

    // The next start finds the tab and the file in step: nothing to write,
    // nothing to ask.
    start();
    EXPECT_EQ(w->model().active_tab().request.url, kTyped);
    EXPECT_FALSE(w->wait_for([&] { return w->model().status.text == app::kSavedRequestToCollection; }, 3s))
        << "the edit was written only at the next start";
    EXPECT_FALSE(w->bounds("disk-conflict-modal"));
    EXPECT_TRUE(file_has(kTyped)) << journeys::file_text(file);
}

}  // namespace
}  // namespace real_input
