// The status line under a real pointer: a message that says what the window
// is doing goes when that ends, so it never names a mode already left.
#include "send_steps.h"

namespace real_input {
namespace {

TEST_F(RealInput, TheBulkEditMessageGoesWhenBulkEditIsLeft) {
    auto& w = *this->w;
    auto const row = request_row(w, "List orders");
    ASSERT_FALSE(row.empty());
    w.click(row);
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().saved_request_id.has_value(); }));
    struct Table {
        char const* name;
        char const* section;
        std::int64_t index;
    } const tables[] = {{"parameters", "request-tab-params", 0}, {"headers", "request-tab-headers", 1}};
    for (auto const& t : tables) {
        SCOPED_TRACE(t.name);
        std::string const message = std::string("Editing ") + t.name + " as text";
        ASSERT_TRUE(w.click(t.section)) << "no " << t.name << " section";
        ASSERT_TRUE(click_indexed(w, "bulk-edit-toggle", t.index)) << "no Bulk Edit button";
        ASSERT_TRUE(w.wait_for([&] { return w.model().status.text == message; }, 5s))
            << w.model().status.text;
        EXPECT_TRUE(drawn(w, message));
        ASSERT_TRUE(click_indexed(w, "bulk-edit-toggle", t.index)) << "no button to leave Bulk Edit";
        ASSERT_TRUE(w.wait_for([&] { return !w.model().boxes.bulk_edit_target; }, 5s));
        EXPECT_NE(w.model().status.text, message) << "the status line still says the table is edited as text";
        EXPECT_FALSE(drawn(w, message));
    }
    if (auto img = w.read_back()) RealWindow::save_png("real-input-bulk-edit-left", *img);
    // A message of something else that happened meanwhile stays.
    ASSERT_TRUE(click_indexed(w, "bulk-edit-toggle", 1));
    ASSERT_TRUE(w.wait_for([&] { return w.model().status.text == "Editing headers as text"; }, 5s));
    w.tap("ctrl+s");
    ASSERT_TRUE(w.wait_for([&] { return w.model().status.text != "Editing headers as text"; }, 5s));
    auto const later = w.model().status.text;
    ASSERT_TRUE(click_indexed(w, "bulk-edit-toggle", 1));
    ASSERT_TRUE(w.wait_for([&] { return !w.model().boxes.bulk_edit_target; }, 5s));
    EXPECT_EQ(w.model().status.text, later);
}

}  // namespace
}  // namespace real_input
