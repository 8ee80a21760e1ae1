// Which key searches where, pressed as a person presses it: Ctrl+F after a
// drag over the response body searches the body, Ctrl+F with nothing
// selected goes to the sidebar's search, and the keymap page lists the
// body search's Ctrl+Shift+F among the keys the window answers.
#include <functional>

#include "layout_check.h"
#include "real_steps.h"

namespace real_input {
namespace {

using app::model::InputField;
using Tag = app::model::InputFieldTag;

class RealInputSearchKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        server.http.Get("/many", [](auto const&, httplib::Response& res) {
            std::string body = "[\n";
            for (int i = 1; i <= 300; ++i)
                body += "  {\"id\": " + std::to_string(i) + (i == 280 ? ", \"note\": \"late-order\"" : "") +
                        "}" + (i < 300 ? "," : "") + "\n";
            res.set_content(body + "]\n", "application/json");
        });
        server.http.Get("/orders", [](auto const&, httplib::Response& res) {
            res.set_content(R"({"orders": [{"id": 1, "total": 12.5}, {"id": 2, "total": 7}]})",
                            "application/json");
        });
        server.start();
        auto const folder = root.path() / "user" / "orders-api";
        put_file(folder / "opencollection.yml", "info:\n  name: Orders API\n");
        put_request(folder, "list-orders.yml", "List orders", server.url("/orders"), 1);
        put_request(folder, "many-orders.yml", "Many orders", server.url("/many"), 2);
        journeys::put_profile(root.path(), folder);
        w = std::make_unique<RealWindow>(root.path());
        if (!w->error.empty()) VELMOR_NO_WINDOW(w->error);
        ASSERT_TRUE(w->loaded()) << w->error;
        w->x->place(0, 0);
        ASSERT_TRUE(w->resize({1280, 800}));
    }

    bool sent(std::string const& name = "List orders") {
        auto const row = request_row(*w, name);
        if (row.empty() || !w->click(row)) return false;
        w->tap("F5");
        if (!w->wait_for([&] { return journeys::has_response(w->app); })) {
            ADD_FAILURE() << "no response; status: " << w->model().status.text;
            return false;
        }
        return w->wait_for([&] { return w->bounds("response-body-surface").has_value(); });
    }

    journeys::LoopbackServer server;
    TempDir root;
    std::unique_ptr<RealWindow> w;
};

TEST_F(RealInputSearchKeys, CtrlFAfterADragOverTheResponseBodySearchesTheBody) {
    ASSERT_TRUE(sent());
    // A drag across the first rows of the body selects text there.
    auto const rows = *w->bounds("response-body-surface");
    platform::ui::Point const from{rows.left() + 60, rows.top() + 10};
    w->x->move_to(from);
    w->x->press(1);
    w->x->move_to({from.x + 80, from.y + 50});
    w->x->move_to({from.x + 120, from.y + 60});
    w->x->release(1);
    ASSERT_TRUE(w->settle());
    ASSERT_TRUE(w->model().response_ui.selection) << "the drag selected nothing";

    w->tap("ctrl+f");
    ASSERT_TRUE(w->wait_for([&] { return w->model().response_ui.search_open; }))
        << "Ctrl+F went to " << (w->model().focus.focused_field ? "another field" : "no field");
    EXPECT_EQ(w->model().focus.focused_field, InputField(Tag::ResponseSearch));
    // Typing moves to the first match; Enter to the next.
    w->type("total");
    EXPECT_TRUE(w->wait_for([&] { return w->model().status.text == "Response match 1/2"; }))
        << "status: " << w->model().status.text;
    w->tap("Return");
    EXPECT_TRUE(w->wait_for([&] { return w->model().status.text == "Response match 2/2"; }))
        << "status: " << w->model().status.text;

    // Escape empties the query, then closes the bar; with nothing selected,
    // Ctrl+F is the sidebar's search.
    w->tap("Escape");
    w->tap("Escape");
    ASSERT_TRUE(w->wait_for([&] { return !w->model().response_ui.search_open; }));
    ASSERT_FALSE(w->model().response_ui.selection);
    w->tap("ctrl+f");
    EXPECT_TRUE(
        w->wait_for([&] { return w->model().focus.focused_field == InputField(Tag::SidebarSearch); }));
}

// A send again answers anew: a selection made in the earlier answer does
// not stay over the new one, so the menu's copy takes the new body whole.
TEST_F(RealInputSearchKeys, ASendAgainLeavesNoSelectionOverTheNewAnswer) {
    ASSERT_TRUE(sent());
    auto const rows = *w->bounds("response-body-surface");
    platform::ui::Point const from{rows.left() + 60, rows.top() + 10};
    w->x->move_to(from);
    w->x->press(1);
    w->x->move_to({from.x + 80, from.y + 50});
    w->x->move_to({from.x + 120, from.y + 60});
    w->x->release(1);
    ASSERT_TRUE(w->settle());
    ASSERT_TRUE(w->model().response_ui.selection) << "the drag selected nothing";

    auto const sends = w->model().send_flow.send_sequence;
    w->tap("F5");
    ASSERT_TRUE(w->wait_for([&] {
        return w->model().send_flow.send_sequence > sends && journeys::has_response(w->app) &&
               !w->model().active_tab_sending();
    })) << "no second response; status: "
        << w->model().status.text;
    ASSERT_TRUE(w->settle());
    EXPECT_FALSE(w->model().response_ui.selection) << "the earlier answer's selection stayed";
    ASSERT_TRUE(w->click("response-body", 3));
    ASSERT_TRUE(w->click("response-menu-copy"));
    EXPECT_EQ(w->model().status.text, "Copied response body");
    if (auto img = w->read_back()) RealWindow::save_png("real-input-send-again-selection", *img);
}

// A long body: the search moves to a match far down while the query is
// typed, and the page keys scroll the body once a press in it took the
// keys from the fields.
TEST_F(RealInputSearchKeys, TheBodyFollowsTheQueryAndThePageKeysScrollIt) {
    ASSERT_TRUE(sent("Many orders"));
    auto const& scroll = w->model().response_ui.body_scroll;
    w->tap("ctrl+shift+f");
    ASSERT_TRUE(
        w->wait_for([&] { return w->model().focus.focused_field == InputField(Tag::ResponseSearch); }));
    w->type("late-order");
    ASSERT_TRUE(w->wait_for([&] { return w->model().response_ui.selection.has_value(); }, 5s))
        << "typing chose no match";
    EXPECT_EQ(w->model().status.text, "Response match 1/1");
    ASSERT_TRUE(w->wait_for([&] { return scroll.offset() > 0; }, 5s)) << "the body did not move to the match";
    EXPECT_TRUE(w->app.shows_text("late-order"));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-search-as-typed", *img);
    w->tap("Escape");
    w->tap("Escape");
    ASSERT_TRUE(w->wait_for([&] { return !w->model().response_ui.search_open; }));

    // A press in the body: no field has the keys.
    auto const rows = *w->bounds("response-body-surface");
    w->click_at({rows.left() + 60, rows.top() + 10});
    ASSERT_FALSE(w->model().focus.focused_field);
    float const page = rows.size.height;
    struct Key {
        char const* chord;
        std::function<bool(float before, float after)> moved;
    } const keys[] = {
        {"ctrl+Home", [](float, float after) { return after == 0; }},
        {"Next",
         [&](float before, float after) { return after > before + page / 2 && after < before + page; }},
        {"Next", [](float before, float after) { return after > before; }},
        {"Prior", [](float before, float after) { return after < before; }},
        {"ctrl+End", [](float before, float after) { return after > before; }},
        {"Next", [](float before, float after) { return after == before; }},
        {"ctrl+Home", [](float, float after) { return after == 0; }},
    };
    for (auto const& k : keys) {
        float const before = scroll.offset();
        w->tap(k.chord);
        ASSERT_TRUE(w->settle());
        EXPECT_TRUE(k.moved(before, scroll.offset()))
            << k.chord << ": " << before << " -> " << scroll.offset();
    }
    w->tap("ctrl+End");
    ASSERT_TRUE(w->settle());
    EXPECT_TRUE(w->app.shows_text("300"));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-body-ctrl-end", *img);
}

TEST_F(RealInputSearchKeys, TheKeymapPageListsTheKeysTheWindowAnswersInCode) {
    w->tap("ctrl+comma");
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("settings-page").has_value(); }));
    ASSERT_TRUE(w->click("settings-nav-page-8"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("keymap-search").has_value(); }));
    ASSERT_TRUE(w->click("keymap-search"));
    w->type("ctrl+shift+f");
    ASSERT_TRUE(w->wait_for([&] { return w->model().boxes.keymap_search == "ctrl+shift+f"; }));
    // The body search's keys, found by their keys, in a row of their own.
    auto const texts = painted_texts(w->window());
    auto const title =
        std::ranges::find_if(texts, [](auto const& t) { return t.text == "Search Response Body"; });
    ASSERT_NE(title, texts.end()) << "no row for the response body search";
    std::optional<Bounds> row;
    for (std::int64_t i = 0; i < 200 && !row; ++i)
        if (auto b = w->window().bounds_of(platform::ui::ElementId("fixed-key", i));
            b && b->contains(title->box.center()))
            row = b;
    ASSERT_TRUE(row) << "the title is in no row of built-in keys";
    std::vector<std::string> caps;
    for (auto const& t : texts)
        if (row->contains(t.box.center()) && t.text != title->text && t.text != "+") caps.push_back(t.text);
    EXPECT_EQ(caps, (std::vector<std::string>{"Ctrl", "Shift", "F"}));
    EXPECT_TRUE(laid_out(*w, {"settings-page"}));
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-keymap-built-in", *shot);
}

}  // namespace
}  // namespace real_input
