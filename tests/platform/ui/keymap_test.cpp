/*
 * Follows a key press from its text to the handler that runs. The first tests parse keystrokes and
 * context predicates and build actions by name; the later ones open a small window, bind keys,
 * place the focus and send keystrokes or clicks. Handlers in that window append to one log, so the
 * order and number of its entries show which of them ran. Bindings have to be added and the focus
 * set before the keys are sent, since both decide what a keystroke means.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/parse.h"
#include "platform/ui/div.h"
#include "platform/ui/harness.h"

namespace platform::ui {
namespace {

TEST(Keystroke, ParsesModifiersKeysAndChords) {
    // One row per input: `normal` is what text() must print after parsing, which differs from the
    // input where the key is lower-cased, as "alt-F4" gives "alt-f4".
    struct Case {
        const char* text;
        const char* normal;
        bool ctrl, alt, shift, cmd;
        const char* key;
    };
    Case cases[] = {
        {"ctrl-shift-enter", "ctrl-shift-enter", true, false, true, false, "enter"},
        {"alt-F4", "alt-f4", false, true, false, false, "f4"},
        {"cmd-k", "cmd-k", false, false, false, true, "k"},
        {"ctrl--", "ctrl--", true, false, false, false, "-"},
        {"-", "-", false, false, false, false, "-"},
        {"a", "a", false, false, false, false, "a"},
    };
    for (auto const& c : cases) {
        auto k = Keystroke::parse(c.text);
        ASSERT_TRUE(k) << c.text;
        EXPECT_EQ(k->text(), c.normal);
        EXPECT_EQ(k->modifiers.control, c.ctrl) << c.text;
        EXPECT_EQ(k->modifiers.alt, c.alt) << c.text;
        EXPECT_EQ(k->modifiers.shift, c.shift) << c.text;
        EXPECT_EQ(k->modifiers.platform, c.cmd) << c.text;
        EXPECT_EQ(k->key, c.key) << c.text;
    }
    // A final dash is a key only when another dash comes before it: "ctrl--" above is ctrl with
    // "-", while "ctrl-" has a modifier and no key. Words ahead of the key must be known
    // modifiers, so "hyper-a" fails as a whole.
    for (auto bad : {"", "ctrl-", "hyper-a", "ctrl-foo-"}) EXPECT_FALSE(Keystroke::parse(bad)) << bad;
    // The two spaces count as one separator: the size below is 2, with no blank keystroke between.
    auto chord = parse_keystrokes("ctrl-k  ctrl-s");
    ASSERT_TRUE(chord);
    ASSERT_EQ(chord->size(), 2u);
    EXPECT_EQ((*chord)[1].text(), "ctrl-s");
    EXPECT_FALSE(parse_keystrokes("   "));
}

TEST(ContextPredicate, EvaluatesAgainstTheContextStack) {
    // Contexts go from the outermost element to the innermost, the order eval() expects. The
    // result of parse() is dereferenced unchecked, so pass well-formed texts.
    auto stack_of = [](std::vector<const char*> texts) {
        std::vector<KeyContext> s;
        for (auto t : texts) s.push_back(*KeyContext::parse(t));
        return s;
    };
    auto workspace_picker_input = stack_of({"Workspace", "Picker", "TextInput"});
    auto workspace_input = stack_of({"Workspace", "TextInput"});
    auto editor_full = stack_of({"Workspace", "Editor mode=full"});
    struct Case {
        const char* predicate;
        // Points at one of the three local stacks above, which outlive the table.
        std::vector<KeyContext> const* stack;
        bool expected;
    };
    // A bare predicate is tested on the innermost context, so "Picker" is false while TextInput
    // lies below it. The left side of ">" may match an ancestor at a distance: "Workspace >
    // TextInput" holds with Picker in between. "!Picker" on the right looks at the innermost
    // context again, here TextInput.
    Case cases[] = {
        {"TextInput", &workspace_picker_input, true},
        {"Picker", &workspace_picker_input, false},
        {"Picker > TextInput", &workspace_picker_input, true},
        {"Workspace > TextInput", &workspace_picker_input, true},
        {"Picker > TextInput", &workspace_input, false},
        {"Editor && mode == full", &editor_full, true},
        {"mode == full", &editor_full, true},
        {"mode != full", &editor_full, false},
        {"mode == auto || Editor", &editor_full, true},
        {"!Editor", &editor_full, false},
        {"!(Picker || Editor)", &workspace_input, true},
        {"Workspace > !Picker", &workspace_input, true},
    };
    for (auto const& c : cases) {
        auto p = ContextPredicate::parse(c.predicate);
        ASSERT_TRUE(p) << c.predicate;
        EXPECT_EQ(p->eval(*c.stack), c.expected) << c.predicate;
    }
    for (auto bad : {"", "a &&", "(a", "a == ", "a b", "> a"})
        EXPECT_FALSE(ContextPredicate::parse(bad)) << bad;
    // Nesting from a broken keymap file fails instead of exhausting the stack.
    EXPECT_FALSE(ContextPredicate::parse(std::string(100000, '(') + "a" + std::string(100000, ')')));
    // A run of "!" nests just as parentheses do, so it needs the same depth limit. The next line
    // keeps that limit from being too tight: 20 levels must still parse.
    EXPECT_FALSE(ContextPredicate::parse(std::string(100000, '!') + "a"));
    EXPECT_TRUE(ContextPredicate::parse(std::string(20, '(') + "a" + std::string(20, ')')));
}

// An action without data. kName is the name that the registry and Unbind refer to it by.
struct Save {
    static constexpr std::string_view kName = "test::Save";
};
struct SaveAll {
    static constexpr std::string_view kName = "test::SaveAll";
};
struct Confirm {
    static constexpr std::string_view kName = "test::Confirm";
};
// An action with data, so a keymap has to supply arguments for it.
struct SelectIndex {
    static constexpr std::string_view kName = "test::SelectIndex";
    int index = 0;
    // Arguments that are no object, lack "index" or hold something other than an unsigned integer
    // there end in the same error, because a non-object is turned into a null pointer first.
    static Result<SelectIndex> from_json(json::Value const& args) {
        auto const* o = args.is_object() ? args.as_object().find("index") : nullptr;
        if (!o || !o->is_uint()) return fail("test::SelectIndex needs an index");
        return SelectIndex{static_cast<int>(o->as_uint())};
    }
};

// Namespace-scope objects are constructed before the tests run, so the names can already be looked
// up in the global registry without any set-up in a test.
RegisterAction<Save> register_save;
RegisterAction<SaveAll> register_save_all;
RegisterAction<Confirm> register_confirm;
RegisterAction<SelectIndex> register_select;

TEST(ActionRegistry, BuildsRegisteredActionsByNameWithArguments) {
    auto& reg = ActionRegistry::global();
    auto save = reg.build("test::Save", json::Value());
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->is<Save>());
    EXPECT_EQ(save->name(), "test::Save");
    auto args = json::parse(R"({"index": 4})");
    ASSERT_TRUE(args);
    auto sel = reg.build("test::SelectIndex", *args);
    ASSERT_TRUE(sel);
    EXPECT_EQ(sel->as<SelectIndex>()->index, 4);
    // The error from from_json reaches the caller of build() unchanged; an unknown name gets a
    // message of its own.
    EXPECT_EQ(reg.build("test::SelectIndex", json::Value()).error().message,
              "test::SelectIndex needs an index");
    EXPECT_EQ(reg.build("test::Missing", json::Value()).error().message, "no action named test::Missing");
    EXPECT_NE(reg.find(typeid(NoAction)), nullptr);
    EXPECT_EQ(reg.find(typeid(SaveAll))->name, "test::SaveAll");
}

// Reports a binding that cannot be made as a test failure with the parser's message. Without a
// context the binding applies wherever the focus is.
KeyBinding bind(const char* keys, AnyAction a, const char* context = "") {
    auto b = KeyBinding::make(keys, std::move(a), context);
    if (!b) ADD_FAILURE() << b.error().message;
    return std::move(*b);
}

// Two nested focusable boxes: a "Workspace" holding a "Picker" with a text input.
struct Fixture {
    // Members are constructed in the order they are declared. The window comes last because its
    // render callback uses the focus handles and the log through `this`; for the same reason a
    // Fixture has to stay at one address while the window lives.
    TestApp t;
    FocusHandle workspace = FocusHandle::make();
    FocusHandle input = FocusHandle::make();
    std::vector<std::string> log;
    TestWindow w;

    Fixture()
        : w(t.open_window({400, 300}, [this](Window&, App&) {
              // Makes a handler that fits any action type, as it takes the action by `auto const&`
              // and ignores it. The text is copied into the handler, which outlives this call.
              auto note = [this](std::string s) {
                  return [this, s](auto const&, Window&, App&) { log.push_back(s); };
              };
              return div()
                  .id("workspace")
                  .size_full()
                  .key_context("Workspace")
                  .track_focus(workspace)
                  .on_action<Save>(note("workspace save"))
                  .on_action<SaveAll>(note("workspace save all"))
                  .on_key_down([this](KeyDownEvent const& e, Window&, App&) {
                      // Runs when no action has used up the keystroke, so a "key ..." entry in the
                      // log means that the bindings let it through.
                      log.push_back("key " + e.keystroke.text());
                  })
                  .child(div()
                             .id("picker")
                             .size(100)
                             .key_context("Picker mode=full")
                             .on_action<Confirm>(note("picker confirm"))
                             .capture_action<Save>(note("picker capture save"))
                             .child(div()
                                        .id("input")
                                        .size(50)
                                        .key_context("TextInput")
                                        .track_focus(input)
                                        .on_action<Save>([this](Save const&, Window& win, App&) {
                                            log.push_back("input save passes");
                                            // A handler that ran ends the dispatch unless it calls
                                            // propagate(), which sends the action on to the
                                            // ancestors.
                                            win.propagate();
                                        })))
                  .into_any();
          })) {}
};

TEST(KeyDispatch, ActionsRunCaptureRootFirstThenBubbleFromTheFocusedElement) {
    Fixture f;
    f.t.app->bind_keys({bind("ctrl-s", AnyAction::of(Save{}))});
    f.input.focus(f.w.window());
    f.w.keys("ctrl-s");
    // Capture handlers run on the way down, before the focused element's own. The picker's takes
    // Save there, so neither the input nor the workspace adds an entry.
    EXPECT_EQ(f.log, (std::vector<std::string>{"picker capture save"}));
}

TEST(KeyDispatch, DeeperContextWinsAndLaterBindingsWinTies) {
    Fixture f;
    App& app = *f.t.app;
    // With the input focused, both "enter" bindings match, one at Workspace and one at TextInput,
    // and the deeper one wins although it isn't the first listed. Both "ctrl-enter" bindings match
    // at the picker, so the later, SaveAll, wins.
    app.bind_keys({
        bind("enter", AnyAction::of(Save{}), "Workspace"),
        bind("enter", AnyAction::of(Confirm{}), "Picker > TextInput"),
        bind("ctrl-enter", AnyAction::of(Save{}), "mode == full"),
        bind("ctrl-enter", AnyAction::of(SaveAll{}), "mode == full"),
    });
    f.input.focus(f.w.window());
    f.w.keys("enter");
    EXPECT_EQ(f.log.back(), "picker confirm");
    f.w.keys("ctrl-enter");
    EXPECT_EQ(f.log.back(), "workspace save all");
    // With focus on the workspace the picker's contexts are not on the path.
    f.workspace.focus(f.w.window());
    f.log.clear();
    f.w.keys("enter");
    EXPECT_EQ(f.log, (std::vector<std::string>{"workspace save"}));
    // mode=full is set by the picker, so no binding matches now and the keystroke falls through to
    // the key handler.
    f.w.keys("ctrl-enter");
    EXPECT_EQ(f.log.back(), "key ctrl-enter");
}

TEST(KeyDispatch, ChordsWaitForTheirSecondKeystrokeAndTimeOut) {
    Fixture f;
    f.t.app->bind_keys({
        bind("ctrl-k ctrl-s", AnyAction::of(SaveAll{})),
        bind("ctrl-s", AnyAction::of(Save{})),
    });
    f.workspace.focus(f.w.window());
    f.w.keys("ctrl-k");
    // ctrl-k starts a chord, so it is held back and doesn't reach the key handler yet.
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.w.window().pending_keystrokes().size(), 1u);
    // This completes the chord, which beats the binding of ctrl-s alone.
    f.w.keys("ctrl-s");
    EXPECT_EQ(f.log, (std::vector<std::string>{"workspace save all"}));
    f.w.keys("ctrl-k");
    // The test clock moves past the chord's waiting time, so the next ctrl-s starts afresh and
    // means Save.
    f.t.advance_clock(std::chrono::seconds(2));
    EXPECT_TRUE(f.w.window().pending_keystrokes().empty());
    f.w.keys("ctrl-s");
    EXPECT_EQ(f.log.back(), "workspace save");
    // A chord that goes nowhere lets the new keystroke count alone.
    f.w.keys("ctrl-k ctrl-s");
    f.w.keys("ctrl-k b");
    // Looks at the last entry alone, so the test leaves open what becomes of the dropped ctrl-k.
    EXPECT_EQ(f.log.back(), "key b");
}

TEST(KeyDispatch, NoActionHidesLowerBindingsAndUnbindRemovesEarlierOnes) {
    Fixture f;
    App& app = *f.t.app;
    // For ctrl-s, NoAction sits deeper than Save and hides it while the input is focused. For
    // ctrl-w, Unbind removes the Save binding listed before it, which uncovers SaveAll; Save on
    // ctrl-s stays, as the keys differ.
    app.bind_keys({
        bind("ctrl-s", AnyAction::of(Save{})),
        bind("ctrl-s", AnyAction::of(NoAction{}), "TextInput"),
        bind("ctrl-w", AnyAction::of(SaveAll{})),
        bind("ctrl-w", AnyAction::of(Save{})),
        bind("ctrl-w", AnyAction::of(Unbind{"test::Save"})),
    });
    f.input.focus(f.w.window());
    f.w.keys("ctrl-s");
    EXPECT_EQ(f.log, (std::vector<std::string>{"key ctrl-s"}));
    f.workspace.focus(f.w.window());
    f.w.keys("ctrl-s");
    EXPECT_EQ(f.log.back(), "workspace save");
    f.w.keys("ctrl-w");
    EXPECT_EQ(f.log.back(), "workspace save all");
    // The reverse lookup, from an action to its keys under the current contexts, has to agree with
    // what dispatch just did.
    auto ks = app.keymap().keystrokes_for(AnyAction::of(SaveAll{}), f.w.window().context_stack());
    ASSERT_TRUE(ks);
    EXPECT_EQ((*ks)[0].text(), "ctrl-w");
}

TEST(Focus, FocusPathCallbacksAndClickToFocus) {
    Fixture f;
    Window& win = f.w.window();
    std::vector<std::string> events;
    auto a = win.on_focus_in(f.workspace, [&](Window&, App&) { events.push_back("workspace in"); });
    auto b = win.on_focus_out(f.workspace, [&](Window&, App&) { events.push_back("workspace out"); });
    auto c = win.on_focus_in(f.input, [&](Window&, App&) { events.push_back("input in"); });
    // The point lies in the 50 px input, which is inside the workspace; both track focus and the
    // innermost takes it. The callbacks run from the outside in.
    f.w.click({10, 10});
    EXPECT_TRUE(f.input.is_focused(win));
    EXPECT_TRUE(f.workspace.contains_focused(win));
    EXPECT_FALSE(f.workspace.is_focused(win));
    EXPECT_EQ(events, (std::vector<std::string>{"workspace in", "input in"}));
    // Outside the 100 px picker but inside the 400 by 300 window, so the workspace itself takes
    // the focus.
    f.w.click({300, 250});
    EXPECT_TRUE(f.workspace.is_focused(win));
    win.blur();
    EXPECT_EQ(events.back(), "workspace out");
    // One context remains on the stack even when nothing is focused.
    EXPECT_EQ(win.context_stack().size(), 1u);
}

// Has no RegisterAction object, because the test dispatches it as a value and doesn't build it by
// name.
struct Quit {
    static constexpr std::string_view kName = "test::Quit";
};

TEST(KeyDispatch, AppWideHandlersCatchWhatThePathLeaves) {
    Fixture f;
    int quits = 0;
    f.t.app->on_action<Quit>([&](Quit const&, App&) { ++quits; });
    EXPECT_TRUE(f.w.dispatch(AnyAction::of(Quit{})));
    EXPECT_EQ(quits, 1);
    // The picker handles Confirm, but nothing has been focused, so the picker isn't on the path
    // and dispatch reports the action as unhandled.
    EXPECT_FALSE(f.w.dispatch(AnyAction::of(Confirm{})));
}

}  // namespace
}  // namespace platform::ui
