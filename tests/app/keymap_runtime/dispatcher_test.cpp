// The root key-down dispatcher through the window: which stage takes a key
// when several could, the control table, function keys, the caret keys of
// the field model and what a focused text input keeps for itself.
#include <gtest/gtest.h>

#include <functional>

#include "domain/response/parked.h"
#include "key_support.h"

namespace app::keymap_runtime::testing {
namespace {

using Command = keymap::KeymapCommand;
using Prepare = std::function<void(VelmorApp&)>;

struct StageCase {
    char const* name;
    Prepare setup;
    std::string keys;
    std::vector<std::string> calls;
    std::function<void(VelmorApp const&)> check;
};

TEST(KeyDispatch, EarlierStagesTakeTheKeyFirst) {
    StageCase const cases[] = {
        {"a recorded shortcut takes f5 instead of sending",
         [](VelmorApp& a) { a.settings_window.recording = Command::SendRequest; },
         "f5",
         {},
         [](VelmorApp const& a) {
             EXPECT_FALSE(a.settings_window.recording);
             EXPECT_EQ(shortcut_text(a, Command::SendRequest), "f5");
             EXPECT_NE(a.status.text, send::kEnterUrl);
         }},
        {"the git picker's ctrl-c closes it before the control table copies",
         [](VelmorApp& a) {
             a.git_host->picker.open = true;
             a.focus_field(Tag::GitPickerQuery);
             a.git.picker_query = "mai";
             a.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{0, 3};
         },
         "ctrl-c",
         {"close picker"},
         {}},
        {"the git panel takes plain keys before the caret keys",
         [](VelmorApp& a) {
             a.git_host->panel_shown = true;
             a.focus_field(Tag::GitChanges);
         },
         "down",
         {"menu down", "history down", "changes down"},
         {}},
        {"with the git panel visible its table wins over the git graph page",
         [](VelmorApp& a) {
             a.git_host->panel_shown = true;
             a.pages.git_graph_open = a.pages.git_graph_page_active = true;
             a.clear_focus();
         },
         "j",
         {"menu j", "history j"},
         {}},
        {"the project diff page takes f7 with no field focused",
         [](VelmorApp& a) {
             a.pages.project_diff_open = a.pages.project_diff_page_active = true;
             a.git_host->project_diff.loaded = true;
             a.clear_focus();
         },
         "f7 shift-f7",
         {"next hunk", "previous hunk"},
         {}},
        {"a project diff still loading leaves f5 to the function keys",
         [](VelmorApp& a) {
             a.pages.project_diff_open = a.pages.project_diff_page_active = true;
             a.git_host->project_diff.loaded = a.git_host->project_diff.load_pending = true;
             a.clear_focus();
         },
         "f7 f5",
         {},
         [](VelmorApp const& a) { EXPECT_EQ(a.status.text, send::kEnterUrl); }},
        {"a typed character goes into the focused field of the model",
         [](VelmorApp& a) { a.focus_field(Tag::Url); },
         "h i",
         {},
         [](VelmorApp const& a) { EXPECT_EQ(a.active_tab().request.url, "hi"); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        k.with(c.setup);
        k.calls();
        k.press(c.keys);
        EXPECT_EQ(k.calls(), c.calls);
        if (c.check) c.check(k.get());
    }
}

// A parked response with a body the viewer has built.
void park_response(VelmorApp& a, std::string body) {
    domain::response::ParkedResponse r;
    r.status = 200;
    r.status_text = "OK";
    r.headers = {{"Content-Type", "text/plain"}};
    r.body = std::move(body);
    r.size = r.body.size();
    a.active_tab_mut().response = r;
    a.on_active_tab_shown();
    a.clear_focus();
    a.layout.response_panel = domain::persistence::ResponsePanel::body;
}

// A collection "c1" holding the folder "f1".
void collection_with_folder(VelmorApp& a) {
    RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    c.items.push_back(CollectionItem(folder("f1", "F")));
    set_collections(a, {c});
}

TEST(KeyDispatch, ControlTable) {
    struct Case {
        char const* name;
        Prepare setup;
        std::string keys;
        std::function<void(Keys&)> check;
    } const cases[] = {
        {"ctrl-] on the last section wraps to the first", [](VelmorApp& a) { a.select_request_section(7); },
         "ctrl-]", [](Keys& k) { EXPECT_EQ(static_cast<int>(k.get().layout.request_panel), 0); }},
        {"ctrl-[ on the first section wraps to the last, and ctrl-{ acts the same",
         [](VelmorApp& a) { a.select_request_section(0); }, "ctrl-[ ctrl-shift-{",
         [](Keys& k) { EXPECT_EQ(static_cast<int>(k.get().layout.request_panel), 6); }},
        {"ctrl-2 selects the second page tab; ctrl-shift-1 is no page switch",
         [](VelmorApp& a) { open_tabs(a, 3); }, "ctrl-2 ctrl-shift-1",
         [](Keys& k) { EXPECT_EQ(k.get().tabs.active_id, "request-tab-2"); }},
        {"ctrl-tab and ctrl-shift-tab cycle the pages", [](VelmorApp& a) { open_tabs(a, 3); },
         "ctrl-tab ctrl-tab ctrl-shift-tab",
         [](Keys& k) { EXPECT_EQ(k.get().tabs.active_id, "request-tab-2"); }},
        {"ctrl-x cuts the selection to the clipboard; ctrl-z, ctrl-shift-z and ctrl-y undo and redo",
         [](VelmorApp& a) {
             a.focus_field(Tag::Url);
             a.insert_text("abc");
             a.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{1, 3};
         },
         "ctrl-x",
         [](Keys& k) {
             EXPECT_EQ(k.ui.platform->clipboard, "bc");
             EXPECT_EQ(k.get().active_tab().request.url, "a");
             k.press("ctrl-z");
             EXPECT_EQ(k.get().active_tab().request.url, "abc");
             k.press("ctrl-shift-z");
             EXPECT_EQ(k.get().active_tab().request.url, "a");
             k.press("ctrl-z ctrl-y");
             EXPECT_EQ(k.get().active_tab().request.url, "a");
         }},
        {"ctrl-a with no field focused selects the whole response body",
         [](VelmorApp& a) { park_response(a, "hello"); }, "ctrl-a",
         [](Keys& k) {
             EXPECT_EQ(k.get().response_ui.selection, (std::pair<std::size_t, std::size_t>{0, 5}));
         }},
        {"ctrl-a in a field selects the field's text, not the response",
         [](VelmorApp& a) {
             park_response(a, "hello");
             a.focus_field(Tag::Url);
             a.insert_text("abc");
         },
         "ctrl-a",
         [](Keys& k) {
             EXPECT_FALSE(k.get().response_ui.selection);
             EXPECT_EQ(k.get().focus.field_selection, (std::pair<std::uint64_t, std::uint64_t>{0, 3}));
         }},
        {"ctrl-c copies the response's selection",
         [](VelmorApp& a) {
             park_response(a, "hello");
             a.response_ui.selection = std::pair<std::size_t, std::size_t>{1, 3};
         },
         "ctrl-c", [](Keys& k) { EXPECT_EQ(k.ui.platform->clipboard, "el"); }},
        {"ctrl-c on the response's headers tab with nothing selected copies the generated code",
         [](VelmorApp& a) {
             park_response(a, "hello");
             a.active_tab_mut().request.url = "https://example.com/a";
             a.layout.response_panel = domain::persistence::ResponsePanel::headers;
         },
         "ctrl-c",
         [](Keys& k) {
             auto const copied = k.ui.platform->clipboard.value_or("");
             EXPECT_NE(copied.find("https://example.com/a"), std::string::npos) << copied;
         }},
        {"ctrl-delete on an open collection menu arms the collection's delete",
         [](VelmorApp& a) {
             collection_with_folder(a);
             a.transient.collection_menu = model::CollectionMenu{"c1", {4, 4}};
         },
         "ctrl-delete",
         [](Keys& k) {
             EXPECT_EQ(k.get().root_host->pending_collection_delete.collection_id, "c1");
             EXPECT_FALSE(k.get().transient.collection_menu);
             EXPECT_EQ(k.get().profile.collection_list().size(), 1u) << "Enter deletes it, not this key";
         }},
        {"ctrl-delete on an open folder menu deletes the folder at once",
         [](VelmorApp& a) {
             collection_with_folder(a);
             a.transient.folder_menu = model::FolderMenu{"c1", "f1", {4, 4}};
         },
         "ctrl-delete",
         [](Keys& k) {
             EXPECT_TRUE(k.get().profile.collection_list().front().items.empty());
             EXPECT_FALSE(k.get().transient.folder_menu);
             EXPECT_EQ(k.get().status.text, "Deleted folder");
         }},
        {"ctrl-shift-f in the body opens the body search", [](VelmorApp& a) { a.focus_field(Tag::Body); },
         "ctrl-shift-f",
         [](Keys& k) {
             EXPECT_TRUE(k.get().body_search.open);
             EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::BodySearch));
         }},
        {"ctrl-shift-f elsewhere opens the response search on the body tab",
         [](VelmorApp& a) { a.layout.response_panel = domain::persistence::ResponsePanel::headers; },
         "ctrl-shift-F",
         [](Keys& k) {
             EXPECT_EQ(k.get().layout.response_panel, domain::persistence::ResponsePanel::body);
             EXPECT_TRUE(k.get().response_ui.search_open) << "the bar is drawn only when open";
             EXPECT_EQ(k.get().focus.focused_field, InputField(Tag::ResponseSearch));
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        k.with(c.setup);
        EXPECT_GT(k.press(c.keys), 0);
        c.check(k);
    }
}

// Tab walks from a row's key to its value and shift-tab back, in each of
// the key-value tables; the row stays, and ctrl-tab still switches pages.
TEST(KeyDispatch, TabMovesBetweenAKeyAndItsValue) {
    struct Case {
        Tag key, value;
    } const cases[] = {{Tag::HeaderKey, Tag::HeaderValue},
                       {Tag::ParamKey, Tag::ParamValue},
                       {Tag::FormKey, Tag::FormValue},
                       {Tag::RequestVarKey, Tag::RequestVarValue}};
    for (auto const& c : cases) {
        Keys k;
        k.with([&](VelmorApp& a) {
            auto& r = a.active_tab_mut().request;
            r.headers = {{"Accept", "a", "", true}, {"X-Two", "b", "", true}};
            r.params = r.form_params = r.headers;
            r.vars.pre_request = {{"one", "1"}, {"two", "2"}};
            a.focus_field(InputField(c.key, 1));
        });
        k.press("tab");
        EXPECT_EQ(k.get().focus.focused_field, InputField(c.value, 1)) << static_cast<int>(c.key);
        k.press("tab");
        EXPECT_EQ(k.get().focus.focused_field, InputField(c.value, 1)) << "a value is the last cell";
        k.press("shift-tab");
        EXPECT_EQ(k.get().focus.focused_field, InputField(c.key, 1));
    }
    Keys k;
    k.with([](VelmorApp& a) {
        open_tabs(a, 2);
        a.active_tab_mut().request.headers = {{"Accept", "a", "", true}};
        a.focus_field(InputField(Tag::HeaderKey, 0));
    });
    k.press("ctrl-tab");
    EXPECT_EQ(k.get().tabs.active_id, "request-tab-2");
}

TEST(KeyDispatch, PageSwitchPastTheLastTabStillRedraws) {
    Keys k;
    k.with([](VelmorApp& a) { open_tabs(a, 3); });
    // Straight to the dispatcher: the keymap binds ctrl-9 to the last tab.
    k.redraws = 0;
    k.dispatch("ctrl-9", false);
    EXPECT_EQ(k.redraws, 1);
    EXPECT_EQ(k.get().tabs.active_id, "request-tab-1");
}

TEST(KeyDispatch, CaretKeysOfTheFieldModel) {
    Keys k;
    k.with([](VelmorApp& a) {
        a.focus_field(Tag::Body);
        a.insert_text("one\ntwo");
        a.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{1, 5};
    });
    k.press("home");
    EXPECT_EQ(k.get().focus.field_caret, 0u);
    EXPECT_FALSE(k.get().focus.field_selection);
    k.press("shift-end");
    EXPECT_EQ(k.get().selected_text(), "one\ntwo");
    k.press("end left left backspace");
    EXPECT_EQ(k.get().active_tab().request.body, "one\nwo");
    k.press("ctrl-backspace space");
    EXPECT_EQ(k.get().active_tab().request.body, " wo");
}

TEST(KeyDispatch, TypedCharactersAndKeysNoStageTakes) {
    Keys k;
    k.with([](VelmorApp& a) { a.focus_field(Tag::Url); });
    k.window->window().dispatch_keystroke(Keystroke{{}, "e", std::string("\xC3\xA9")});
    EXPECT_EQ(k.get().active_tab().request.url, "\xC3\xA9");
    EXPECT_EQ(k.press("f13"), 0);
    EXPECT_EQ(k.get().active_tab().request.url, "\xC3\xA9");
}

// Keys that no binding takes reach a field of the model: a chord types
// nothing unless the platform's text for it is a character it made (AltGr).
TEST(KeyDispatch, ChordsTypeNothingButAltGrText) {
    struct Case {
        char const* name;
        Modifiers mods;
        char const* key;
        std::optional<std::string> text;
        char const* typed;
    } const cases[] = {
        {"Ctrl without text", {.control = true}, "m", std::nullopt, ""},
        {"Alt with the key's own text", {.alt = true}, "m", "m", ""},
        {"Super without text", {.platform = true}, "m", std::nullopt, ""},
        {"AltGr", {.control = true, .alt = true}, "q", "@", "@"},
        {"a key without text", {}, "m", std::nullopt, "m"},
    };
    for (auto const& c : cases) {
        Keys k;
        k.with([](VelmorApp& a) { a.focus_field(Tag::Url); });
        k.window->window().dispatch_keystroke(Keystroke{c.mods, c.key, c.text});
        EXPECT_EQ(k.get().active_tab().request.url, c.typed) << c.name;
    }
}

TEST(KeyDispatch, FunctionKeys) {
    Keys k;
    EXPECT_EQ(k.press("f2"), 0);
    // Straight into the dispatcher: the title bar that full screen changes
    // measures itself again when it is next drawn.
    k.redraws = 0;
    k.dispatch("f11", false);
    EXPECT_EQ(k.redraws, 0);
    EXPECT_TRUE(k.ui.platform->windows.back()->fullscreen);
    EXPECT_GT(k.press("ctrl-f5"), 0);
    EXPECT_TRUE(k.sent());
    // shift-f10 opens the git entry menu only in the git list keyboard mode.
    k.git->list_active = true;
    k.press("shift-f10 menu");
    EXPECT_EQ(k.calls(), (std::vector<std::string>{"entry menu", "entry menu"}));
}

TEST(KeyDispatch, AFocusedTextInputKeepsItsCaretKeysButNotF5) {
    Keys k;
    k.with([](VelmorApp& a) {
        a.focus_field(Tag::Url);
        a.active_tab_mut().request.url = "abc";
        a.focus.field_caret = 3;
    });
    k.window->draw();
    auto const* input = k.get().hosted_input(InputField(Tag::Url));
    ASSERT_NE(input, nullptr);
    input->read(*k.ui.app).focus_handle().focus(k.window->window());
    // The input moves its own caret, which the model reads back; the
    // dispatcher does not move it a second time.
    k.press("left");
    EXPECT_EQ(k.get().focus.field_caret, 2u);
    k.with([](VelmorApp& a) { a.active_tab_mut().request.url.clear(); });
    k.press("f5");
    EXPECT_TRUE(k.sent());
}

}  // namespace
}  // namespace app::keymap_runtime::testing
