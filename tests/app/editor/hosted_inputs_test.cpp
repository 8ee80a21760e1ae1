/*
 * Runs a `VelmorApp` in a test window and checks how its fields are backed by `TextInput`
 * entities, the hosted inputs. `Hosting` draws a chosen list of fields, and its root calls
 * `sync_hosted_inputs` before it builds a frame, so model changes reach the inputs with the next
 * draw. In the other direction, typing and pasting go through an input into the model. The tests
 * therefore change the model, refresh and draw, and then compare the two sides. They cover
 * creation per tab, undo steps, focus and blur, placeholders, pastes, saves, and the removal of
 * inputs whose field or focus is gone.
 */
#include "app/hosted_inputs.h"

#include <gtest/gtest.h>

#include <functional>

#include "field_model_support.h"
#include "input/actions.h"
#include "keymap/load.h"
#include "platform/ui/div.h"
#include "platform/ui/harness.h"

namespace app {
namespace {

using namespace editor::testing;
using namespace platform::ui;
using input::TextInput;
using model::InputField;
using Tag = model::InputFieldTag;

// The URL has no row; the same field value stands for the URL of whichever tab is active.
InputField const kUrl(Tag::Url);

// The application in a window that shows a few fields in their boxes; the
// root syncs the hosted inputs before each frame, as the main window does.
struct Hosting {
    // Members are destroyed in reverse order: the window, whose callback uses the others, goes
    // first, and the test application goes last. Keep this order when adding members.
    TestApp t;
    CountingWriter w;
    Entity<VelmorApp> app;
    std::optional<TestWindow> win;
    // A field's position here is both its element id and the number `click` takes. Tests may
    // replace the list, but must draw again before they click.
    std::vector<InputField> shown{kUrl, InputField(Tag::EnvVarKey, 0), InputField(Tag::ParamValue, 0)};

    // The app entity is created before the window, because drawing the window updates and reads
    // it.
    Hosting() {
        app = t.app->create<VelmorApp>([&](Context<VelmorApp>&) {
            VelmorApp v(test_environment(w));
            fill_model(v);
            return v;
        });
        // The callback captures `this` and reads `shown` anew at each draw, so a `Hosting` must
        // stay where it was constructed.
        win.emplace(t.open_window({800, 400}, [this](Window& window, App& a) {
            // Syncing needs write access, so it runs in its own update and is finished before the
            // model is read for drawing. Moved below, the frame would be built from the inputs as
            // they were before the sync.
            app.update(a, [&](VelmorApp& v, Context<VelmorApp>& cx) { v.sync_hosted_inputs(window, cx); });
            auto const& v = app.read(a);
            auto palette = v.themes.active_palette();
            auto root =
                div().size_full().flex_col().text_size(10).line_height(1.6f).track_focus(v.root_focus);
            // The index becomes part of the id, so that `click` can find the box again by number.
            for (std::size_t i = 0; i < shown.size(); ++i)
                root.child(div()
                               .id(ElementId("field", static_cast<std::int64_t>(i)))
                               .w(300)
                               .h(24)
                               .child(render_input_field(v, shown[i], palette, app.downgrade(), window, a)));
            return std::move(root).into_any();
        }));
    }
    VelmorApp const& model() { return app.read(*t.app); }
    template <class F>
    decltype(auto) with(F&& fn) {
        // Returns whatever `fn` returns. A change made here shows in the inputs after the next
        // frame, which is why the tests follow it with `refresh` and `draw`.
        return app.update(*t.app, [&](VelmorApp& v, Context<VelmorApp>& cx) { return fn(v, cx); });
    }
    // Null while the field has no input. The pointer leads into the app's own records, so copy the
    // entity, as the tests do with `first` and `old`, to keep it across a change.
    Entity<TextInput> const* input_of(InputField f) { return model().hosted_input(f); }
    // Requires an input; there is no null check.
    std::string input_text(InputField f) { return input_of(f)->read(*t.app).text(); }
    // A press on a field: the field views hand one on a field without an
    // input to `place_caret_at_pointer`; a field with one takes it itself.
    void click(int i) {
        // Dereferenced unchecked, so the box must have been drawn before.
        auto at = *win->center(ElementId("field", i));
        // An existing input gets a real click through the window. Otherwise the app is called
        // directly, which creates the input and places the caret in it.
        if (input_of(shown[i])) {
            win->click(at);
            // Puts a second between this press and the next, so that they do not pass for a double
            // click.
            t.advance_clock(std::chrono::seconds(1));
            return;
        }
        with([&](VelmorApp& v, Context<VelmorApp>& cx) {
            v.place_caret_at_pointer(shown[i], at, 1, win->window(), cx);
        });
        // The first draw takes in the new input, then the work queued so far runs, and the second
        // draw shows its outcome.
        win->window().refresh();
        win->draw();
        t.run_until_parked();
        win->draw();
    }
    // Sets the focus in the model without a pointer. The draw is part of it: the sync in that
    // frame creates the input if there is none.
    void focus(InputField f) {
        with([&](VelmorApp& v, Context<VelmorApp>&) { v.focus_field(f); });
        win->window().refresh();
        win->draw();
    }
};

// The same field in two tabs must have two inputs, so that text and undo history do not pass from
// one request to the other.
TEST(FieldModelHosting, EachTabHasItsOwnUrlInput) {
    Hosting h;
    h.click(0);
    ASSERT_NE(h.input_of(kUrl), nullptr);
    EXPECT_EQ(h.model().focus.focused_field, kUrl);
    // The press left the caret at the end of the address, so the typed text is appended.
    h.win->type_text("?q");
    EXPECT_EQ(h.model().tabs.tabs[0].request.url, "https://example.com/:id?q");
    // A copy of the handle, used to compare and to look at the first tab's input after the tab is
    // switched.
    auto first = *h.input_of(kUrl);

    h.with([](VelmorApp& v, Context<VelmorApp>&) {
        model::RequestTab second;
        second.id = "request-tab-2";
        second.request.url = "https://other.test";
        v.tabs.tabs.push_back(second);
        v.tabs.active_id = "request-tab-2";
    });
    // The lookup now goes by the second tab, which has no URL input yet, so this press creates
    // one.
    h.click(0);
    ASSERT_NE(h.input_of(kUrl), nullptr);
    EXPECT_FALSE(*h.input_of(kUrl) == first);
    EXPECT_EQ(h.input_text(kUrl), "https://other.test");
    // The tab's address came in as starting text; undoing must not empty the field.
    EXPECT_TRUE(h.input_of(kUrl)->read(*h.t.app).history().undo_stack().empty());
    // The first tab's input kept its own text and history.
    EXPECT_EQ(first.read(*h.t.app).text(), "https://example.com/:id?q");
    // Two characters typed in one go, "?q", make a single undo step.
    EXPECT_EQ(first.read(*h.t.app).history().undo_stack().size(), 1u);
}

// Covers the two ways a changed model text enters an existing input, and then the transfer of
// caret and selection.
TEST(FieldModelHosting, ModelChangesReachTheInputAsOneStepOrAFreshStart) {
    Hosting h;
    h.click(0);
    h.win->type_text("/a");
    // An application-level undo changes the model; the next render pushes it
    // into the input as one undoable change, since it was not edited since.
    h.with([](VelmorApp& v, Context<VelmorApp>&) { *v.field_text_mut(kUrl) = "https://example.com/:id/b"; });
    h.win->window().refresh();
    h.win->draw();
    auto const& input = h.input_of(kUrl)->read(*h.t.app);
    EXPECT_EQ(input.text(), "https://example.com/:id/b");
    // One step for typing "/a" and one for the push that turned it into "/b".
    EXPECT_EQ(input.history().undo_stack().size(), 2u);

    // Edited behind the model's back, the input starts over with the model's text.
    h.t.app->update(*h.input_of(kUrl), [](TextInput& t, TextInput::Cx& cx) { t.set_text("stray", cx); });
    // The input now holds "stray", which matches neither the text last exchanged with the model
    // nor the new one. A plain push would let undo bring "stray" back.
    h.with([](VelmorApp& v, Context<VelmorApp>&) { *v.field_text_mut(kUrl) = "https://fresh.test"; });
    h.win->window().refresh();
    h.win->draw();
    EXPECT_EQ(h.input_text(kUrl), "https://fresh.test");
    // The two earlier steps are gone as well, so this was a restart and not one more change.
    EXPECT_TRUE(h.input_of(kUrl)->read(*h.t.app).history().undo_stack().empty());

    // The application's caret goes into the focused input.
    h.with([](VelmorApp& v, Context<VelmorApp>&) {
        v.focus.field_caret = 8;
        // The fixed end comes first and the caret second. The input keeps the range in ascending
        // order, 8 to 12, and marks it as reversed because the caret is at the lower end.
        v.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{12, 8};
    });
    h.win->window().refresh();
    h.win->draw();
    auto const& sel = h.input_of(kUrl)->read(*h.t.app).selection();
    EXPECT_EQ(sel.start, 8u);
    EXPECT_EQ(sel.end, 12u);
    EXPECT_TRUE(sel.reversed);
}

// An input out of focus may lag behind the model, which is harmless to the test until it is
// focused again. The placeholder boxes are kept up to date regardless of focus.
TEST(FieldModelHosting, OnlyTheFocusedFieldAndThePlaceholderBoxesArePushed) {
    Hosting h;
    h.click(0);
    // Creates the parameter's input with its text "1"; the focus then moves on and the input
    // stays.
    h.focus(InputField(Tag::ParamValue, 0));
    ASSERT_NE(h.input_of(InputField(Tag::ParamValue, 0)), nullptr);
    h.focus(kUrl);
    h.with([](VelmorApp& v, Context<VelmorApp>&) {
        v.tabs.tabs[0].request.params[0].value = "changed";
        v.boxes.settings_search = "also changed";
    });
    h.win->window().refresh();
    h.win->draw();
    EXPECT_EQ(h.input_text(InputField(Tag::ParamValue, 0)), "1") << "not pushed while not focused";
    // This box is neither in `shown` nor focused by the test, and still has an input.
    auto const* search = h.input_of(InputField(Tag::SettingsSearch));
    ASSERT_NE(search, nullptr) << "the placeholder boxes always have inputs";
    EXPECT_EQ(search->read(*h.t.app).text(), "also changed");
    EXPECT_EQ(search->read(*h.t.app).placeholder(), "Search settings");
    // The frame drawn by `focus` delivers the text held back so far.
    h.focus(InputField(Tag::ParamValue, 0));
    EXPECT_EQ(h.input_text(InputField(Tag::ParamValue, 0)), "changed");
}

// The always-pushed boxes' placeholders follow the model: the sidebar's by
// its view, the two switchers' while they wait for a new name.
TEST(FieldModelHosting, PlaceholdersFollowTheModel) {
    // `set_up` puts a new app into the state that calls for `placeholder`.
    struct Case {
        Tag field;
        std::function<void(VelmorApp&)> set_up;
        char const* placeholder;
    };
    using domain::persistence::SidebarView;
    // A box whose placeholder depends on state appears once for each state tried here; those with
    // a fixed one need no set-up.
    Case const cases[] = {
        {Tag::SidebarSearch, [](VelmorApp& v) { v.layout.sidebar_view = SidebarView::history; },
         "Search requests..."},
        {Tag::SidebarSearch, [](VelmorApp& v) { v.layout.sidebar_view = SidebarView::collections; },
         "Search collections..."},
        {Tag::SidebarSearch, [](VelmorApp& v) { v.layout.sidebar_view = SidebarView::project; },
         "Search project requests..."},
        {Tag::WorkspaceSearch, [](VelmorApp&) {}, "Switch workspace, or type a name to create one"},
        {Tag::WorkspaceSearch, [](VelmorApp& v) { v.workspace_switcher.naming = true; },
         "Type to create workspace..."},
        {Tag::EnvironmentSearch, [](VelmorApp&) {}, "Switch environment, or type a name to create one"},
        {Tag::EnvironmentSearch, [](VelmorApp& v) { v.environment_switcher.naming = true; },
         "Type to create environment..."},
        {Tag::KeymapSearch, [](VelmorApp&) {}, "Search actions or keys"},
        {Tag::FeedbackMessage, [](VelmorApp&) {}, "Describe the issue\u2026"},
    };
    // A new app for each case, so that a view or naming mode set by one does not carry over to the
    // next.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.placeholder);
        Hosting h;
        // One frame after the change must be enough for the placeholder to follow.
        h.with([&](VelmorApp& v, Context<VelmorApp>&) { c.set_up(v); });
        h.win->window().refresh();
        h.win->draw();
        auto const* input = h.input_of(InputField(c.field));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->read(*h.t.app).placeholder(), c.placeholder);
    }
}

// When one input loses the focus to another of the same field, the model's focus must survive.
// Clearing it on each blur would drop the focus on a change of tab.
TEST(FieldModelHosting, BlurClearsTheFocusUnlessItStaysWithTheSameField) {
    Hosting h;
    h.click(0);
    EXPECT_EQ(h.model().focus.focused_field, kUrl);
    // Moving to the same field's input in another tab keeps the model's focus.
    auto first = *h.input_of(kUrl);
    h.with([](VelmorApp& v, Context<VelmorApp>&) {
        model::RequestTab second;
        second.id = "request-tab-2";
        v.tabs.tabs.push_back(second);
        v.tabs.active_id = "request-tab-2";
    });
    h.click(0);
    EXPECT_FALSE(*h.input_of(kUrl) == first);
    EXPECT_EQ(h.model().focus.focused_field, kUrl);
    // Focus on something else clears it.
    h.model().root_focus.focus(h.win->window());
    // Queued work has to run before the loss of focus can be checked in the model.
    h.t.run_until_parked();
    EXPECT_FALSE(h.model().focus.focused_field);
    EXPECT_FALSE(h.model().focus.field_selection);
}

// Follows a paste through its possible ends: cleaned text, an imported command, a failed import,
// new variable rows, or ordinary text at the caret.
TEST(FieldModelHosting, PastesGoToTheImportersOrIntoTheInput) {
    Hosting h;
    // The key strokes below do nothing without bound keys. The call returns a list, and an empty
    // one is required here.
    ASSERT_TRUE(keymap::bind_keymap(keymap::KeymapPreset::Velmor, std::nullopt, *h.t.app).empty());
    h.click(0);
    // The clipboard holds a backslash followed by a line break after "long". The pair becomes one
    // space, giving "long /path".
    h.t.platform->clipboard = "https://a.test/long\\\n/path";
    h.win->keys("ctrl-a ctrl-v");
    EXPECT_EQ(h.model().tabs.tabs[0].request.url, "https://a.test/long /path") << "continuations joined";
    // Recognised as a command, so it fills the request and is not inserted as an address.
    h.t.platform->clipboard = "curl -X PUT https://put.test";
    h.win->keys("ctrl-a ctrl-v");
    EXPECT_EQ(h.model().tabs.tabs[0].request.method, "PUT");
    // The command named no path, so the imported address ends in "/".
    EXPECT_EQ(h.model().tabs.tabs[0].request.url, "https://put.test/");
    // The open quote makes the command unreadable. It must end in an error status with the address
    // kept, and must not be pasted as text.
    h.t.platform->clipboard = "curl '";
    h.win->keys("ctrl-v");
    EXPECT_TRUE(h.model().status.is_error);
    EXPECT_EQ(h.model().tabs.tabs[0].request.url, "https://put.test/");

    h.click(1);
    ASSERT_EQ(h.model().focus.focused_field, InputField(Tag::EnvVarKey, 0));
    // Two lines of name and value become two rows after the existing one: 1 + 2 = 3, with A at
    // index 1 and B at index 2.
    h.t.platform->clipboard = "A=1\nB=2";
    h.win->keys("ctrl-v");
    // A reference to the live list, so the checks further down see later changes too.
    auto const& vars = h.model().profile.environments.environments[0].variables;
    ASSERT_EQ(vars.size(), 3u);
    EXPECT_EQ(vars[1].key, "A");
    EXPECT_EQ(vars[2].value, "2");
    // The focus moves to the last row added.
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::EnvVarKey, 2));
    int saves = h.w.count();
    EXPECT_GE(saves, 1) << "pasted rows are saved";
    // The box still shows row 0, so this press takes the focus back from row 2.
    h.click(1);
    h.t.platform->clipboard = "A=1";
    h.win->keys("ctrl-v");
    EXPECT_EQ(vars.size(), 3u);
    // The key had text before, and the paste goes in at the caret; hence a search and not a
    // comparison.
    EXPECT_NE(vars[0].key.find("A=1"), std::string::npos) << "a single line is pasted as text";
}

// The sync also removes: an input must go once its row or its tab no longer exists.
TEST(FieldModelHosting, InputsOfClosedTabsAndRemovedRowsGo) {
    Hosting h;
    // Creates the input for the row; the next press moves the focus away from it before the row is
    // removed.
    h.click(2);
    ASSERT_NE(h.input_of(InputField(Tag::ParamValue, 0)), nullptr);
    h.click(0);
    std::size_t before = h.model().hosted_inputs.size();
    h.with([](VelmorApp& v, Context<VelmorApp>&) { v.tabs.tabs[0].request.params.clear(); });
    h.win->window().refresh();
    h.win->draw();
    EXPECT_EQ(h.input_of(InputField(Tag::ParamValue, 0)), nullptr);
    // Exactly one fewer, so the removal took no other input with it.
    EXPECT_EQ(h.model().hosted_inputs.size(), before - 1);
    h.with([](VelmorApp& v, Context<VelmorApp>&) {
        // Tabs, active id and focus are reset together, so that nothing in the model still names
        // the closed tab.
        v.tabs.tabs.clear();
        v.tabs.active_id.reset();
        v.clear_focus();
    });
    h.win->window().refresh();
    h.win->draw();
    // Inputs outside the tabs, such as the placeholder boxes, may remain. What must be gone is an
    // input that is scoped to a tab and filed under the closed tab's id.
    for (auto const& [key, entry] : h.model().hosted_inputs)
        EXPECT_FALSE(key.field.is_tab_scoped() && key.scope == "request-tab-1") << key.scope;
}

// Typing into a variable must save, typing into a search box must not, and an input no longer in
// use must not change the model.
TEST(FieldModelHosting, EditsSaveWhereTheyMustAndStaleInputsAreIgnored) {
    Hosting h;
    // The boxes need a frame of their own before `click` can find them.
    h.shown = {InputField(Tag::EnvVarKey, 0), InputField(Tag::ResponseSearch), InputField(Tag::BodySearch)};
    h.win->window().refresh();
    h.win->draw();
    // `box` is the position in `shown`.
    struct Case {
        int box;
        bool saves;
    };
    for (auto c : std::vector<Case>{{0, true}, {1, false}, {2, false}}) {
        SCOPED_TRACE(c.box);
        h.click(c.box);
        // Set for all three boxes, though only the body search is expected to clear it.
        h.with([](VelmorApp& v, Context<VelmorApp>&) { v.body_search.match_active = true; });
        // Counted after each edit: the writer skips a save that a newer one overtakes.
        int saves = 0;
        for (auto const* typed : {"x", "y"}) {
            int before = h.w.count();
            h.win->type_text(typed);
            saves += h.w.count() - before;
        }
        EXPECT_EQ(saves, c.saves ? 2 : 0) << "a save for every edit of a variable";
        // The caret typed into the input is the model's caret.
        auto const& input = h.input_of(h.shown[c.box])->read(*h.t.app);
        // Equal without a further draw: the caret is reported along with the edit.
        EXPECT_EQ(h.model().focus.field_caret, input.caret());
        if (c.box == 2) {
            EXPECT_FALSE(h.model().body_search.match_active) << "typing drops the current match";
        }
    }
    // An input that was replaced for its field speaks for nothing.
    auto old = *h.input_of(InputField(Tag::BodySearch));
    h.with([&](VelmorApp& v, Context<VelmorApp>& cx) {
        // Puts a second input in place for the same key, while `old` keeps the first one alive so
        // that it can still be edited.
        v.create_hosted_input({"", InputField(Tag::BodySearch)}, h.win->window(), cx);
    });
    std::string before = h.model().boxes.body_search;
    // The edit changes the old input itself; running the queued work gives the app its chance to
    // hear of it.
    h.t.app->update(old, [](TextInput& t, TextInput::Cx& cx) { t.insert_text("zzz", cx); });
    h.t.run_until_parked();
    EXPECT_EQ(h.model().boxes.body_search, before);
}

// A press in a field, with or without an input yet, puts the code panel's
// "Copied" back to "Copy".
TEST(FieldModelHosting, APressDismissesTheCopiedMark) {
    // The rounds depend on each other: the first press finds no input and creates it, so the
    // second goes to the input itself. The check at the start of the loop guards this order.
    Hosting h;
    for (bool hosted : {false, true}) {
        SCOPED_TRACE(hosted);
        EXPECT_EQ(h.input_of(h.shown[1]) != nullptr, hosted);
        h.with([](VelmorApp& v, Context<VelmorApp>&) { v.code_copied = true; });
        h.click(1);
        EXPECT_FALSE(h.model().code_copied);
        EXPECT_EQ(h.model().focus.focused_field, h.shown[1]);
    }
}

// `place_caret_at_pointer` reports whether it could place a caret, and must not leave an input
// behind for a field that has no text.
TEST(FieldModelHosting, FieldsWithoutTextGetNoInput) {
    Hosting h;
    bool placed = h.with([&](VelmorApp& v, Context<VelmorApp>& cx) {
        return v.place_caret_at_pointer(InputField(Tag::AuthOAuthAccessToken), {1, 1}, 1, h.win->window(),
                                        cx);
    });
    EXPECT_FALSE(placed);
    placed = h.with([&](VelmorApp& v, Context<VelmorApp>& cx) {
        // The model has one header row, so row 7 does not exist.
        return v.place_caret_at_pointer(InputField(Tag::HeaderKey, 7), {1, 1}, 1, h.win->window(), cx);
    });
    EXPECT_FALSE(placed);
    EXPECT_EQ(h.input_of(InputField(Tag::HeaderKey, 7)), nullptr);
    // A press on a field with text creates its input and hands it the click.
    placed = h.with([&](VelmorApp& v, Context<VelmorApp>& cx) {
        // The body is not among the boxes drawn, so the input comes from this call and not from a
        // frame.
        return v.place_caret_at_pointer(InputField(Tag::Body), {1, 1}, 1, h.win->window(), cx);
    });
    EXPECT_TRUE(placed);
    EXPECT_NE(h.input_of(InputField(Tag::Body)), nullptr);
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::Body));
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// These prompts depart from the other fields in two ways: a text pushed from the model leaves no
// undo step, and the input is dropped when the focus leaves. The loop runs the same sequence for
// five tags, each with its own app.
TEST(hosted_inputs, SecretPromptsKeepNoHistoryAndGoWithTheFocus) {
    for (auto tag : {Tag::GitSecret, Tag::SyncSecret, Tag::SyncEnvPassword, Tag::SyncEnvPasswordConfirm,
                     Tag::SyncEnvUnlock}) {
        Hosting h;
        InputField const f(tag);
        // Replaces the list, so box 0 is the prompt; the draw inside `focus` then shows it.
        h.shown = {f};
        h.focus(f);
        ASSERT_NE(h.input_of(f), nullptr);
        // A model change reaches the input as a fresh text, never as an
        // undoable step.
        h.with([&](VelmorApp& v, Context<VelmorApp>&) { *v.field_text_mut(f) = "hunter2"; });
        h.win->window().refresh();
        h.win->draw();
        EXPECT_EQ(h.input_text(f), "hunter2");
        // The same push into the URL input would have added a step.
        EXPECT_TRUE(h.input_of(f)->read(*h.t.app).history().undo_stack().empty());
        // Typed into its box, the text lands in the field's input and in
        // the model.
        h.click(0);
        // The text has seven characters and the caret stands at its end, so "x" becomes the eighth
        // and the caret moves to 8.
        h.win->type_text("x");
        h.win->draw();
        EXPECT_EQ(h.input_text(f), "hunter2x");
        EXPECT_EQ(*h.model().field_text(f), "hunter2x");
        EXPECT_EQ(h.model().focus.field_caret, 8u);
        // The input goes with the focus, and its history with it: focused
        // again, the text is there with no step to undo.
        h.with([&](VelmorApp& v, Context<VelmorApp>&) { v.clear_focus(); });
        h.win->window().refresh();
        h.win->draw();
        // A parameter's input would still be there after losing the focus.
        EXPECT_EQ(h.input_of(f), nullptr);
        h.focus(f);
        // This is a new input. Its text comes from the model, which kept it while there was no
        // input.
        ASSERT_NE(h.input_of(f), nullptr);
        EXPECT_EQ(h.input_text(f), "hunter2x");
        EXPECT_TRUE(h.input_of(f)->read(*h.t.app).history().undo_stack().empty());
    }
}

}  // namespace
}  // namespace app
