/*
 * Runs the editing commands against an app and checks the text, caret and selection, then what an
 * edit sets off elsewhere in the request. Commands act on the focused field, so each test focuses
 * one first; without a focus, inserting and deleting return false. Offsets count UTF-8 bytes, and
 * a selection is an anchor followed by a caret, which may be the smaller of the two. Edits to the
 * URL, parameter, bulk and settings fields also update the request behind them, and undo steps
 * from all fields share one stack.
 */
#include <gtest/gtest.h>

#include "app/editor/text.h"
#include "field_model_support.h"
#include "platform/ui/harness.h"

namespace app::editor {
namespace {

using namespace testing;
using model::InputField;
using Tag = model::InputFieldTag;

struct Editing {
    CountingWriter w;
    VelmorApp app{test_environment(w)};
    Editing() { fill_model(app); }
    // Writes the text straight into the field, so no undo step is recorded. The caret is set last
    // because focusing places it too.
    void focus(InputField f, std::string text, std::uint64_t caret) {
        *app.field_text_mut(f) = std::move(text);
        app.focus_field(f);
        app.focus.field_caret = caret;
    }
    std::string text(InputField f) { return *app.field_text(f); }
    // Sends one byte per call, like separate key presses, so the text should be ASCII: a longer
    // character would arrive in pieces.
    void type(std::string_view chars) {
        for (char c : chars) app.insert_text(std::string(1, c));
    }
};

InputField const kBox(Tag::SidebarSearch);

TEST(FieldModelEditing, CaretMovesByCharactersAndWords) {
    struct Case {
        char const* text;
        std::uint64_t from;
        void (VelmorApp::*move)();
        std::uint64_t to;
    };
    // "é" is two bytes, so one move crosses both. Word moves treat the underscore as a letter and
    // a run of punctuation as a stop of its own: "x--" goes from 3 to 1. Going left, spaces are
    // skipped before the word; going right, the move ends after the word, at 5 in "  foo bar". A
    // caret of 99 in "ab" counts as 2 before the move, hence 1.
    std::vector<Case> cases = {
        {"\xC3\xA9", 0, &VelmorApp::move_right, 2},
        {"\xC3\xA9", 1, &VelmorApp::move_right, 2},  // a caret inside the character counts as its start
        {"\xC3\xA9", 2, &VelmorApp::move_left, 0},
        {"a_b c", 5, &VelmorApp::move_word_left, 4},
        {"a_b c", 4, &VelmorApp::move_word_left, 0},
        {"x--", 3, &VelmorApp::move_word_left, 1},
        {"foo.bar", 7, &VelmorApp::move_word_left, 4},
        {"foo   ", 6, &VelmorApp::move_word_left, 0},
        {"  foo bar", 0, &VelmorApp::move_word_right, 5},
        {"ab", 0, &VelmorApp::move_to_end, 2},
        {"ab", 99, &VelmorApp::move_left, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from));
        Editing e;
        e.focus(kBox, c.text, c.from);
        // The selection is there to be dropped. It does not steer the move, which starts from the
        // caret and not from an edge of the selection.
        e.app.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{0, 1};
        (e.app.*c.move)();
        EXPECT_EQ(e.app.focus.field_caret, c.to);
        EXPECT_FALSE(e.app.focus.field_selection) << "a move drops the selection";
    }
}

TEST(FieldModelEditing, SelectionsExtendFromTheirAnchor) {
    Editing e;
    e.focus(kBox, "one two", 3);
    // The anchor is fixed at 3 by the first step. The caret goes to 4, past the space, and then to
    // 7 at the end of the word.
    e.app.select_right();
    e.app.select_word_right();
    EXPECT_EQ(e.app.focus.field_selection, (std::pair<std::uint64_t, std::uint64_t>{3, 7}));
    EXPECT_EQ(e.app.selected_text(), " two");
    // The caret jumps to 0 while the anchor stays at 3, so three steps right bring the two
    // together.
    e.app.select_to_start();
    EXPECT_EQ(e.app.focus.field_selection, (std::pair<std::uint64_t, std::uint64_t>{3, 0}));
    e.app.select_right();
    e.app.select_right();
    e.app.select_right();
    EXPECT_FALSE(e.app.focus.field_selection) << "back at the anchor: no selection";
    e.app.select_all();
    EXPECT_EQ(e.app.selected_text(), "one two");
    e.focus(kBox, "", 0);
    e.app.select_all();
    EXPECT_FALSE(e.app.focus.field_selection);
}

TEST(FieldModelEditing, DeletionsTakeWholeCharactersOrTheSelection) {
    Editing e;
    e.focus(kBox, "a\xC3\xA9", 3);
    // The caret is at 3, after the two bytes of "é"; both have to go, or broken UTF-8 would be
    // left behind.
    EXPECT_TRUE(e.app.delete_backward());
    EXPECT_EQ(e.text(kBox), "a");
    EXPECT_FALSE(e.app.delete_forward()) << "nothing after the caret";
    e.focus(kBox, "foo bar", 7);
    EXPECT_TRUE(e.app.delete_word_backward());
    EXPECT_EQ(e.text(kBox), "foo ");
    e.focus(kBox, "abcd", 0);
    // A selection made backwards, from 3 to 1, removes bytes 1 and 2 just as a forward one would,
    // and the caret lands on the lower end.
    e.app.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{3, 1};
    EXPECT_TRUE(e.app.delete_forward());
    EXPECT_EQ(e.text(kBox), "ad");
    EXPECT_EQ(e.app.focus.field_caret, 1u);
    e.app.clear_focus();
    EXPECT_FALSE(e.app.insert_text("x"));
    EXPECT_FALSE(e.app.delete_backward());
    // A row past the end cannot be typed into.
    e.app.focus_field(InputField(Tag::ParamKey, 5));
    EXPECT_FALSE(e.app.insert_text("x"));
    // The refused text must not create the missing row either: the single row from the model's
    // setup is still alone.
    EXPECT_EQ(e.app.tabs.tabs[0].request.params.size(), 1u);
}

TEST(FieldModelEditing, UndoStepsGroupByFieldAndKind) {
    Editing e;
    e.focus(kBox, "", 0);
    e.type("abc");
    // Three insertions in a row, in one field and of one kind, join into a single step; the
    // deletion that follows is another kind and opens a second.
    EXPECT_EQ(e.app.editor.undo_stack.size(), 1u);
    e.app.delete_backward();
    EXPECT_EQ(e.app.editor.undo_stack.size(), 2u);
    e.app.select_all();
    e.app.insert_text("x");
    e.app.select_all();
    e.app.insert_text("y");
    EXPECT_EQ(e.app.editor.undo_stack.size(), 4u) << "a selection starts a new step each time";
    // Another field opens another step.
    InputField other(Tag::FeedbackTitle);
    e.focus(other, "", 0);
    e.type("zz");
    EXPECT_EQ(e.app.editor.undo_stack.size(), 5u);

    EXPECT_TRUE(e.app.undo());
    EXPECT_EQ(e.text(other), "");
    // Takes back "y". The step before it replaced "ab" by "x", so "x" is what returns.
    EXPECT_TRUE(e.app.undo());
    EXPECT_EQ(e.app.focus.focused_field, kBox) << "undo goes back to the field it restores";
    EXPECT_EQ(e.text(kBox), "x");
    EXPECT_EQ(e.app.focus.field_caret, 1u) << "the selection of the step was (0, 1)";
    // Two steps back: the first restores "ab", which "x" had replaced, and the second restores the
    // deleted c.
    e.app.undo();
    e.app.undo();
    EXPECT_EQ(e.text(kBox), "abc");
    e.app.undo();
    EXPECT_EQ(e.text(kBox), "");
    EXPECT_FALSE(e.app.undo());
    // Redo moves by whole steps as well, so all of "abc" returns at once.
    EXPECT_TRUE(e.app.redo());
    EXPECT_EQ(e.text(kBox), "abc");
}

TEST(FieldModelEditing, UndoReturnsToItsTabOrIsDroppedWithIt) {
    Editing e;
    InputField url(Tag::Url);
    e.focus(url, "https://a", 9);
    e.type("/x");
    model::RequestTab second;
    second.id = "request-tab-2";
    e.app.tabs.tabs.push_back(second);
    e.app.tabs.active_id = "request-tab-2";
    // Both tabs have a URL field, so the field alone cannot tell where the step belongs. Undo goes
    // by the tab's id, makes that tab active again and leaves the second tab's URL empty.
    e.app.focus_field(url);
    EXPECT_TRUE(e.app.undo());
    EXPECT_EQ(e.app.tabs.active_id, "request-tab-1");
    EXPECT_EQ(e.app.tabs.tabs[0].request.url, "https://a");
    EXPECT_EQ(e.app.tabs.tabs[1].request.url, "");

    Editing g;
    g.focus(url, "https://a", 9);
    g.type("/x");
    g.app.tabs.tabs[0].id = "request-tab-9";  // the tab it happened in is gone
    g.app.tabs.active_id = "request-tab-9";
    // The result is still true although no text changes: the step is used up, and nothing is put
    // on the redo stack because there was nothing to restore.
    EXPECT_TRUE(g.app.undo());
    EXPECT_EQ(g.app.tabs.tabs[0].request.url, "https://a/x");
    EXPECT_TRUE(g.app.editor.redo_stack.empty());
}

TEST(FieldModelEditing, CurlTextIsImportedWhenPastedAndTypedWhenItFails) {
    platform::ui::TestApp t;
    Editing e;
    InputField url(Tag::Url);
    e.focus(url, "", 0);
    // The command spans two lines joined by a backslash, and pasting has to read it as one.
    t.platform->clipboard = "curl -X POST https://api.example.com/items \\\n  -H 'Accept: text/plain'";
    e.app.paste(*t.app);
    auto const& r = e.app.active_tab().request;
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.url, "https://api.example.com/items");
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0].key, "Accept");
    EXPECT_EQ(e.app.status.text, "curl command parsed");

    e.focus(url, "", 0);
    // The quote is never closed, so the text is recognised as a curl command but cannot be parsed.
    t.platform->clipboard = "curl '";
    e.app.paste(*t.app);
    EXPECT_EQ(e.text(url), "") << "a failed import inserts nothing";
    EXPECT_TRUE(e.app.status.is_error);
    EXPECT_TRUE(e.app.insert_text("curl '"));
    EXPECT_EQ(e.text(url), "curl '") << "typed, the same text goes in as it is";

    struct Case {
        char const* text;
        bool curl;
    };
    // The command word must be exactly "curl" in lowercase. Leading spaces and a directory before
    // it are accepted, and a backslash followed by a newline ends the word as a space would.
    for (auto c : std::vector<Case>{{"curl", true},
                                    {"  /usr/bin/curl -v x", true},
                                    {"curl\\\n https://x", true},
                                    {"CURL x", false},
                                    {"curl.exe x", false},
                                    {"xcurl", false}})
        EXPECT_EQ(looks_like_curl_command(c.text), c.curl) << c.text;
}

TEST(FieldModelEditing, UrlAndQueryRowsFollowEachOther) {
    Editing e;
    // With this setting on, the URL field carries the query, so edits to the URL and to the rows
    // have to be carried across both ways.
    e.app.settings.show_full_url_params = true;
    auto& r = e.app.tabs.tabs[0].request;
    r.url = "https://x.test/items";
    r.params = {{"b", "2", "", false}};
    e.focus(InputField(Tag::Url), r.url, r.url.size());
    // The rows are updated after each letter, passing through "?", "?a" and "?a=", and must still
    // end up as one new row. The disabled row b is not in the URL, yet it is kept, after a.
    e.type("?a=1");
    ASSERT_EQ(r.params.size(), 2u);
    EXPECT_EQ(r.params[0].key, "a");
    EXPECT_EQ(r.params[0].value, "1");
    EXPECT_EQ(r.params[1].key, "b");
    EXPECT_FALSE(r.params[1].enabled);
    e.focus(InputField(Tag::ParamValue, 0), "1", 1);
    e.type("5");
    EXPECT_EQ(r.url, "https://x.test/items?a=15");

    // An emptied path parameter is not brought back by the next URL edit.
    r.url = "https://x.test/:id";
    r.path_params = {{"id", "7", "", true}};
    e.focus(InputField(Tag::Url), r.url, r.url.size());
    // This edit runs while the row still holds 7, so a value remembered from it would show up in
    // the last check.
    e.type("/");
    e.focus(InputField(Tag::PathParamValue, 0), "7", 1);
    e.app.delete_backward();
    e.focus(InputField(Tag::Url), r.url, r.url.size());
    e.app.delete_backward();
    ASSERT_EQ(r.path_params.size(), 1u);
    EXPECT_EQ(r.path_params[0].value, "");
}

TEST(FieldModelEditing, SettingsBoxesTakeWholeNumbersOnly) {
    struct Case {
        Tag box;
        char const* text;
        std::uint32_t redirects;
        std::uint64_t timeout;
    };
    // A refused text leaves the starting values, 10 redirects and a timeout of 0. Spaces around a
    // number are ignored; "3O" ends in a letter, and 18446744073709551616 is one more than 64 bits
    // can hold.
    std::vector<Case> cases = {
        {Tag::SettingsTimeout, "  30 ", 10, 30},
        {Tag::SettingsTimeout, "3O", 10, 0},
        {Tag::SettingsTimeout, "-1", 10, 0},
        {Tag::SettingsTimeout, "", 10, 0},
        {Tag::SettingsTimeout, "18446744073709551616", 10, 0},
        {Tag::SettingsMaxRedirects, "4294967295", 4294967295u, 0},
        // Past what the setting holds: left as it was, not cut down.
        {Tag::SettingsMaxRedirects, "4294967296", 10, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        Editing e;
        // Counted after the app is set up, so that writes made during setup are left out.
        int before = e.w.count();
        e.focus(InputField(c.box), c.text, 0);
        // Focusing wrote the text directly, so the edit has to be applied by hand here.
        e.app.apply_field_edit(InputField(c.box));
        auto const& s = e.app.tabs.tabs[0].request.settings;
        EXPECT_EQ(s.max_redirects, c.redirects);
        EXPECT_EQ(s.timeout_secs, c.timeout);
        bool changed = c.redirects != 10 || c.timeout != 0;
        EXPECT_EQ(e.w.count() - before, changed ? 1 : 0) << "a number taken is saved";
    }
}

TEST(FieldModelEditing, BulkTextReplacesTheTableItEdits) {
    Editing e;
    e.app.boxes.bulk_edit_target = model::BulkTarget::Headers;
    e.focus(InputField(Tag::BulkEdit), "", 0);
    // Text after " // " becomes the description, a leading "//" switches the row off, the blank
    // line makes no row, and a line without a colon is a key with an empty value. The target table
    // has to be chosen before this call.
    e.app.insert_text("Accept: a // the type\n//X-Off: 1\n\nHost");
    auto const& h = e.app.tabs.tabs[0].request.headers;
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].key, "Accept");
    EXPECT_EQ(h[0].description, "the type");
    EXPECT_FALSE(h[1].enabled);
    EXPECT_EQ(h[2].key, "Host");
    EXPECT_EQ(h[2].value, "");
}

}  // namespace
}  // namespace app::editor
