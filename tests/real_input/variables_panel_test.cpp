// The environment side panel under a real pointer and keyboard: another
// collection chosen in its collection picker, variables added there and
// typed in quickly, Tab from a key to its value and on. The picker names
// the chosen collection, its environment file takes the variables, and no
// reload of the window's own write takes an edit away.
#include "send_steps.h"

namespace real_input {
namespace {

void put_shop_collection(fs::path const& root) {
    auto const folder = root / "user" / "my-shop-api";
    put_file(folder / "opencollection.yml", "info:\n  name: My Shop API\n");
    put_request(folder, "list-products.yml", "List products", "http://127.0.0.1:9/products", 1);
    put_file(folder / "environments" / "local-dev.yml",
             "name: Local Dev\nvariables:\n  - name: shop\n    value: one\n");
}

constexpr std::string_view kLongValue = "https://orders.staging.example.com/api/v2";

// "Orders API" and "My Shop API", each with an environment "Local Dev"
// chosen, the first one's request open.
class RealInputVariablesPanel : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        put_orders_collection(root.path());
        put_file(orders() / "environments" / "local-dev.yml",
                 "name: Local Dev\nvariables:\n  - name: host\n    value: localhost\n"
                 "  - name: base_url\n    value: " +
                     std::string(kLongValue) + "\n");
        put_shop_collection(root.path());
        app::storage::load_testing::put_workspace(root.path(), "work--w1", "w1", 1000, 1,
                                                  R"({"id": "orders", "path": ")" + orders().string() +
                                                      R"(", "order": 1}, {"id": "shop", "path": ")" +
                                                      shop().string() + R"(", "order": 2})");
        put_file(app::storage::root::session_file_path(root.path(), "w1"),
                 "{" + app::storage::load_testing::header("velmor-session") +
                     R"(, "collection_environment_ids": {"orders": "orders/oc-env-local-dev",)"
                     R"( "shop": "shop/oc-env-local-dev"}})");
        start();
        auto const row = request_row(*w, "List orders");
        ASSERT_FALSE(row.empty());
        w->click(row);
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().saved_request_id.has_value(); }));
    }
    fs::path orders() { return root.path() / "user" / "orders-api"; }
    fs::path shop() { return root.path() / "user" / "my-shop-api"; }
    std::string shop_env() { return journeys::file_text(shop() / "environments" / "local-dev.yml"); }
    std::string orders_env() { return journeys::file_text(orders() / "environments" / "local-dev.yml"); }
    // The panel's collection picker opened and the collection of that name
    // pressed in its menu.
    void choose_collection(std::string const& name) {
        ASSERT_TRUE(w->click("env-manager-button"));
        ASSERT_TRUE(w->wait_for([&] { return w->bounds("env-side-panel").has_value(); }));
        ASSERT_TRUE(w->click("env-tab-1")) << "no collection tab";
        ASSERT_TRUE(w->click("env-collection-picker")) << "no collection picker";
        ASSERT_TRUE(w->wait_for([&] { return w->bounds("env-collection-menu-card").has_value(); }));
        auto const& list = w->model().profile.collection_list();
        auto at = std::ranges::find_if(list, [&](auto const& c) { return c.name == name; });
        ASSERT_NE(at, list.end());
        ASSERT_TRUE(w->click("env-col-opt-" + std::to_string(at - list.begin())));
    }
    bool reloaded() {
        auto const& text = w->model().status.text;
        return text == "Reloaded request from disk" || text == "Collection updated from disk";
    }
};

TEST_F(RealInputVariablesPanel, TheChosenCollectionTakesTheVariablesTypedQuickly) {
    auto const orders_before = orders_env();
    choose_collection("My Shop API");
    auto const* shown = w->model().selected_scope_collection();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name, "My Shop API") << "the picker stayed on the previous collection";
    EXPECT_EQ(w->model().status.text, "Collection variables: My Shop API");
    EXPECT_FALSE(w->bounds("env-collection-menu-card"));
    if (auto img = w->read_back()) RealWindow::save_png("real-input-vars-chosen", *img);

    // Two variables typed on, Tab moving from each key to its value and
    // from the value to the next row.
    ASSERT_TRUE(w->click("env-add-variable"));
    auto const first = w->model().selected_variables()->size() - 1;
    w->type("token");
    w->tap("Tab");
    w->type("abc");
    w->tap("Tab");
    EXPECT_EQ(w->model().focus.focused_field,
              app::model::InputField(app::model::InputFieldTag::EnvVarKey, first + 1))
        << "Tab in the value did not move on to a next row";
    w->type("second");
    w->tap("Tab");
    w->type("2");
    // Shift+Tab walks back the same way.
    using app::model::InputField;
    using Tag = app::model::InputFieldTag;
    w->tap("shift+Tab");
    EXPECT_EQ(w->model().focus.focused_field, InputField(Tag::EnvVarKey, first + 1));
    w->tap("shift+Tab");
    EXPECT_EQ(w->model().focus.focused_field, InputField(Tag::EnvVarValue, first));

    auto const has = [&](std::string const& text) { return shop_env().find(text) != std::string::npos; };
    ASSERT_TRUE(
        w->wait_for([&] { return has("name: token") && has("value: abc") && has("name: second"); }, 10s))
        << shop_env();
    // Long enough for the window to see its own writes come back: none of
    // them reloads the collection over what was typed.
    EXPECT_FALSE(w->wait_for([&] { return reloaded(); }, 3s)) << "status: " << w->model().status.text;
    auto const* vars = w->model().selected_variables();
    ASSERT_TRUE(vars);
    ASSERT_EQ(vars->size(), first + 2);
    EXPECT_EQ((*vars)[first].key, "token");
    EXPECT_EQ((*vars)[first].value, "abc");
    EXPECT_EQ((*vars)[first + 1].key, "second");
    EXPECT_EQ((*vars)[first + 1].value, "2");
    EXPECT_TRUE(has("value: \"2\"") || has("value: '2'") || has("value: 2")) << shop_env();
    EXPECT_EQ(orders_env(), orders_before) << "the previous collection's file changed";
    if (auto img = w->read_back()) RealWindow::save_png("real-input-vars-added", *img);
}

// How many drawn texts are exactly the text.
std::size_t drawn_times(RealWindow& w, std::string_view text) {
    auto const& texts = w.window().scene().all<platform::ui::TextPrimitive>();
    return static_cast<std::size_t>(
        std::ranges::count_if(texts, [&](auto const* t) { return t->text == text; }));
}

// The panel says which collection and which file its tier writes, and it
// follows the active tab into that tab's collection instead of staying on
// the one picked for another tab.
TEST_F(RealInputVariablesPanel, ThePanelNamesWhatItWritesAndFollowsTheActiveTab) {
    choose_collection("My Shop API");
    ASSERT_EQ(w->model().selected_scope_collection()->name, "My Shop API");
    EXPECT_TRUE(
        w->wait_for([&] { return drawn(*w, "Writes to My Shop API · environments/local-dev.yml"); }, 5s));
    EXPECT_TRUE(on_screen(*w, "real-input-vars-writes-to"));

    // Another request of the first collection: the panel goes with it.
    auto const row = request_row(*w, "Get order");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(w->click(row));
    ASSERT_TRUE(w->wait_for(
        [&] { return w->model().active_tab().saved_request_id == find_request(w->app, "Get order")->id; }));
    ASSERT_TRUE(w->wait_for([&] { return w->model().selected_scope_collection()->name == "Orders API"; }, 5s))
        << "the panel stayed on the collection picked for another tab";
    EXPECT_TRUE(
        w->wait_for([&] { return drawn(*w, "Writes to Orders API · environments/local-dev.yml"); }, 5s));
    EXPECT_EQ(drawn_times(*w, "one"), 0u) << "the other collection's row is still shown";

    // The global tier names its own place.
    ASSERT_TRUE(w->click("env-tab-2"));
    EXPECT_TRUE(w->wait_for([&] { return drawn(*w, "Writes to Globals, kept in the profile"); }, 5s));
}

// An environment file a person wrote by hand, with comments, CR LF line ends
// and no final line end: one row's tick taken away in the panel changes that
// row's line and no other byte of the file.
TEST_F(RealInputVariablesPanel, ATickTakenAwayInAHandWrittenFileChangesOnlyItsLine) {
    std::string const by_hand =
        "# for the laptop\r\nname: Local Dev   # as shown\r\nvariables:\r\n  - name: host  # the API\r\n"
        "    value: 'localhost'\r\n    enabled: true\r\n  - name: base_url\r\n    value: \"" +
        std::string(kLongValue) + "\"\r\n  - name: port\r\n    value: 8080\r\nx-tool: keep";
    choose_collection("Orders API");
    // A moment later, as a person turns to an editor.
    (void)w->wait_for([] { return false; }, 1500ms);
    put_file(orders() / "environments" / "local-dev.yml", by_hand);
    ASSERT_TRUE(w->wait_for(
        [&] {
            auto const* vars = w->model().selected_variables();
            return vars && vars->size() == 3 && (*vars)[2].key == "port";
        },
        30s))
        << "the file written beside the window was not read: " << w->model().status.text;

    ASSERT_TRUE(w->click("env-var-enabled-0"));
    std::string expected = by_hand;
    expected.replace(expected.find("enabled: true"), 13, "enabled: false");
    ASSERT_TRUE(w->wait_for([&] { return orders_env() == expected; }, 10s)) << orders_env();
    EXPECT_FALSE((*w->model().selected_variables())[0].enabled);
    EXPECT_TRUE(on_screen(*w, "real-input-vars-hand-written-tick"));
}

// At a common laptop width a value cut by its cell shows whole under the
// pointer.
TEST_F(RealInputVariablesPanel, ALongValueShowsWholeUnderThePointerAt1280) {
    choose_collection("Orders API");
    w->x->place(0, 0);
    ASSERT_TRUE(w->resize({1280, 800}));
    using app::model::InputField;
    platform::ui::ElementId const field(
        "field",
        static_cast<std::int64_t>(InputField(app::model::InputFieldTag::EnvVarValue, 1).element_number()));
    ASSERT_TRUE(w->wait_for([&] { return w->window().bounds_of(field).has_value(); }, 5s));
    auto const cell = *w->window().bounds_of(field);
    // The cell is narrower than the value in the code font.
    EXPECT_LT(cell.size.width, static_cast<float>(kLongValue.size()) * 7.f);
    EXPECT_EQ(drawn_times(*w, kLongValue), 1u);
    w->hover({cell.origin.x + cell.size.width / 2, cell.origin.y + cell.size.height / 2});
    EXPECT_TRUE(w->wait_for([&] { return drawn_times(*w, kLongValue) == 2; }, 5s))
        << "no whole value on hover";
    EXPECT_TRUE(on_screen(*w, "real-input-vars-long-value"));
}

}  // namespace
}  // namespace real_input
