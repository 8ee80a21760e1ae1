/*
 * Exercises how text fields turn pointer positions and line layouts into offsets, carets,
 * selections and scroll, and how search matches are found and stepped through. The pointer tests
 * stand in for drawing by writing field bounds or line layouts into the editor state, then call an
 * operation and read the focus or editor state back. Single-line fields are measured from their
 * bounds and a character width of 7.2 px, while multi-line ones go by the stored line layouts. The
 * search tests follow the status text, which reports the current match and the total.
 */
#include <gtest/gtest.h>

#include "app/editor/text.h"
#include "domain/response/text_search.h"
#include "field_model_support.h"

namespace app::editor {
namespace {

using namespace testing;
using model::InputField;
using platform::ui::Point;
using Tag = model::InputFieldTag;

// A laid-out line of fixed 10 px characters on 20 px rows, at a given top.
class FixedLine : public LineLayout {
public:
    FixedLine(std::size_t length, float top) : length_(length), top_(top) {}
    std::size_t index_for_point(Point p) const override {
        // Rounds to the nearest gap between characters: x 14 gives 1 and x 16 gives 2. The clamp
        // turns a point left of the line into 0 and one beyond it into the line's length.
        return static_cast<std::size_t>(std::clamp(std::lround(p.x / 10), 0L, static_cast<long>(length_)));
    }
    std::optional<Point> position_for_index(std::size_t i) const override {
        // An index equal to the length is valid, being the caret's place after the last character;
        // anything larger has no position.
        if (i > length_) return std::nullopt;
        return Point{static_cast<float>(i) * 10, top_};
    }
    float line_height() const override { return 20; }
    platform::ui::Bounds bounds() const override {
        return platform::ui::bounds(0, top_, static_cast<float>(length_) * 10, 20);
    }
    std::size_t text_length() const override { return length_; }

private:
    std::size_t length_;
    float top_;
};

// The writer is declared before the app because members are built in that order and the app's
// environment is made from it. It is also destroyed after the app.
struct Pointer {
    CountingWriter w;
    VelmorApp app{test_environment(w)};
    Pointer() { fill_model(app); }
};

InputField const kSearch(Tag::SidebarSearch);

TEST(FieldModelPointer, SingleLineScrollKeepsTheCaretTwelvePixelsInside) {
    Pointer p;
    p.app.boxes.sidebar_search = std::string(40, 'a');
    p.app.editor.field_bounds[kSearch] = {0, 200};
    // Focusing leaves the caret at the end of the text, offset 40, so the first scroll checked is
    // the one for the far right. The 180 is the 200 px field less 20 px of inset.
    p.app.focus_field(kSearch);
    p.app.update_field_scroll();
    EXPECT_FLOAT_EQ(p.app.editor.field_scroll_x.at(kSearch), 108);  // 40 x 7.2 - 180, at most
    p.app.focus.field_caret = 0;
    p.app.update_field_scroll();
    // Reading with at() would throw on a missing key, so this also shows that a long text scrolled
    // back to its start keeps an entry of 0.
    EXPECT_FLOAT_EQ(p.app.editor.field_scroll_x.at(kSearch), 0);
    // A text that fits keeps no scroll.
    p.app.boxes.sidebar_search = "short";
    p.app.update_field_scroll();
    EXPECT_FALSE(p.app.editor.field_scroll_x.count(kSearch));
    // Unfocused fields lose theirs.
    p.app.editor.field_scroll_x[InputField(Tag::Url)] = 5;
    p.app.update_field_scroll();
    EXPECT_FALSE(p.app.editor.field_scroll_x.count(InputField(Tag::Url)));
}

TEST(FieldModelPointer, PointsMapToOffsetsBySourceOfLayout) {
    Pointer p;
    p.app.boxes.sidebar_search = "hello";
    p.app.editor.field_bounds[kSearch] = {100, 200};
    struct Case {
        float x;
        std::uint64_t offset;
    };
    // The field begins at 100 and its text at 110. Points before the text give 0 and points past
    // it give the length, 5; 2.6 characters in gives 3, the nearest gap and not the character
    // under the pointer.
    for (auto c : std::vector<Case>{{50, 0}, {109, 0}, {400, 5}, {110 + 7.2f * 2, 2}, {110 + 7.2f * 2.6f, 3}})
        EXPECT_EQ(p.app.field_offset_at(kSearch, c.x, 5), c.offset) << c.x;

    // A multi-line field: lines 10 to 19 not laid out share the gap between
    // line 9 and line 20 in equal bands.
    std::string text;
    std::vector<FieldLine> lines;
    for (int i = 0; i < 30; ++i) {
        bool laid = i < 10 || i >= 20;
        float top = i < 10 ? static_cast<float>(i) * 20 : 400 + static_cast<float>(i - 20) * 20;
        // The size is taken before the line is appended, so it is that line's start: 5 bytes per
        // line, newline included. A null layout marks a line that is known but was not laid out.
        lines.push_back({text.size(), laid ? std::make_shared<FixedLine>(4, top) : nullptr});
        text += "line\n";
    }
    InputField body(Tag::Body);
    *p.app.field_text_mut(body) = text;
    p.app.store_field_lines(body, lines);
    float bottom9 = 200, top20 = 400;
    EXPECT_EQ(p.app.field_offset_at(body, 0, (bottom9 + top20) / 2), 15u * 5);
    EXPECT_EQ(p.app.field_offset_at(body, 20, 25), 5u + 2) << "inside line 1, two characters in";
    EXPECT_EQ(p.app.field_offset_at(body, 0, 10000), text.size() - 5 + 4) << "below all: the last line";
}

// Each frame starts from what that frame draws: the measurements of fields
// that are not focused go, and the focused field keeps only lines that still
// start within its text.
TEST(FieldModelPointer, OnlyTheFocusedFieldsMeasurementsOutliveTheFrame) {
    Pointer p;
    InputField const body(Tag::Body), url(Tag::Url);
    *p.app.field_text_mut(body) = "ab\ncd";
    p.app.store_field_lines(
        body, {{0, std::make_shared<FixedLine>(2, 0)}, {3, std::make_shared<FixedLine>(2, 20)}});
    p.app.store_field_lines(InputField(Tag::ScriptTests), {{0, std::make_shared<FixedLine>(2, 0)}});
    p.app.editor.field_bounds[kSearch] = {100, 200};
    p.app.editor.field_bounds[url] = {0, 300};

    p.app.focus_field(body);
    *p.app.field_text_mut(body) = "a";
    // The text is now 1 byte long, so the line starting at 0 stays and the one starting at 3 goes.
    // The script field's lines and both bounds go because those fields are not focused.
    p.app.prune_field_measurements();
    ASSERT_EQ(p.app.editor.field_lines.size(), 1u);
    ASSERT_EQ(p.app.editor.field_lines.at(body).size(), 1u) << "the second line started past the text";
    EXPECT_TRUE(p.app.editor.field_bounds.empty());

    // With nothing focused, the body's remaining line has no claim to stay either.
    p.app.clear_focus();
    p.app.prune_field_measurements();
    EXPECT_TRUE(p.app.editor.field_lines.empty());
}

TEST(FieldModelPointer, VerticalMovesFollowTheReportedLines) {
    Pointer p;
    InputField body(Tag::Body);
    *p.app.field_text_mut(body) = "abcd\nab\nabcd";
    p.app.store_field_lines(body, {{0, std::make_shared<FixedLine>(4, 0)},
                                   {5, std::make_shared<FixedLine>(2, 20)},
                                   {8, std::make_shared<FixedLine>(4, 40)}});
    p.app.focus_field(body);
    p.app.focus.field_caret = 3;
    // Caret 3 sits at x 30. The next line is 2 characters long, so the point is clamped to its
    // end: 5 + 2 = 7.
    p.app.move_vertically(1);
    EXPECT_EQ(p.app.focus.field_caret, 7u) << "the shorter line's end";
    // From 7 the caret's x is 20, which gives 8 + 2 = 10 on the last line. A remembered column 3
    // would have given 11.
    p.app.move_vertically(1);
    EXPECT_EQ(p.app.focus.field_caret, 10u) << "no goal column: from the caret's own x";
    p.app.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{8, 10};
    p.app.move_vertically(1);
    EXPECT_EQ(p.app.focus.field_caret, 10u) << "down from the last line changes nothing";
    EXPECT_TRUE(p.app.focus.field_selection) << "and keeps the selection";
    p.app.select_line_up();
    // The pair is anchor first, caret second, so it may run backwards: the anchor stays at 8 while
    // the caret goes from 10 up to 7.
    EXPECT_EQ(p.app.focus.field_selection, (std::pair<std::uint64_t, std::uint64_t>{8, 7}));
}

TEST(FieldModelPointer, ClicksPlaceSelectWordsOrSelectAll) {
    struct Case {
        std::string text;
        float x;
        int count;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> selection;
        std::uint64_t caret;
    };
    // One click places the caret, two select a word and three select the whole text. Past the end
    // of "foo" the word that ends there is taken. Between the two spaces of "a  b" there is no
    // word, so the double click takes everything, 0 to 4. An empty text has nothing to select.
    std::vector<Case> cases = {
        {"foo", 400, 2, std::pair<std::uint64_t, std::uint64_t>{0, 3}, 3},
        {"a  b", 110 + 7.2f * 2, 2, std::pair<std::uint64_t, std::uint64_t>{0, 4}, 4},
        {"one two", 110 + 7.2f * 5, 2, std::pair<std::uint64_t, std::uint64_t>{4, 7}, 7},
        {"one two", 110 + 7.2f * 5, 3, std::pair<std::uint64_t, std::uint64_t>{0, 7}, 7},
        {"one two", 110 + 7.2f * 5, 1, std::nullopt, 5},
        {"", 120, 2, std::nullopt, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text + " x" + std::to_string(c.count));
        Pointer p;
        p.app.boxes.sidebar_search = c.text;
        p.app.editor.field_bounds[kSearch] = {100, 200};
        p.app.click_field(kSearch, c.x, 5, c.count);
        EXPECT_EQ(p.app.focus.focused_field, kSearch);
        EXPECT_EQ(p.app.focus.field_selection, c.selection);
        EXPECT_EQ(p.app.focus.field_caret, c.caret);
        // The field is marked for dragging after a click of any count tested, even when it is
        // empty.
        EXPECT_EQ(p.app.editor.drag_field, kSearch);
    }
}

TEST(FieldModelPointer, OnlyMissingVariablesAreFoundUnderTheOffset) {
    Pointer p;
    domain::variables::Environment env;
    env.id = "e1";
    env.name = "Dev";
    env.variables = {{"host", "localhost", true, false, false, std::nullopt}};
    p.app.variables.workspace_environments = {env};
    p.app.variables.active_environment_id = "e1";
    InputField url(Tag::Url);
    *p.app.field_text_mut(url) = "https://{{host}}/{{missing}}/{{$timestamp}}";
    // In this URL {{host}} covers offsets 8 to 15, {{missing}} 17 to 27 and {{$timestamp}} 29 to
    // 42; offset 5 lies in the scheme, outside any reference. The host resolves through the
    // environment made active above.
    EXPECT_FALSE(p.app.template_variable_at(url, 10)) << "a reference that resolves";
    auto hit = p.app.template_variable_at(url, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->first, "missing");
    EXPECT_TRUE(hit->second);
    EXPECT_FALSE(p.app.template_variable_at(url, 33)) << "a dynamic value is no variable";
    EXPECT_FALSE(p.app.template_variable_at(url, 5));
}

TEST(FieldModelSearch, StepsWrapAndReportTheirPosition) {
    Pointer p;
    p.app.tabs.tabs[0].request.body = "Foo foo\nFOO";
    p.app.boxes.body_search = "foo";
    p.app.step_body_match(false);
    EXPECT_EQ(p.app.status.text, "No body matches") << "a closed bar has no matches";
    p.app.open_body_search();
    EXPECT_EQ(p.app.focus.focused_field, InputField(Tag::BodySearch));
    EXPECT_EQ(p.app.focus.field_selection, (std::pair<std::uint64_t, std::uint64_t>{0, 3}));
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        // Opening the bar makes no match current, so the first step lands on 1 and not 2; the
        // fourth wraps round.
        p.app.step_body_match(false);
        seen.push_back(p.app.status.text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Body match 1/3", "Body match 2/3", "Body match 3/3",
                                              "Body match 1/3"}));
    p.app.body_search.match_active = false;
    // True steps backwards. Without a current match that starts from the last one.
    p.app.step_body_match(true);
    EXPECT_EQ(p.app.status.text, "Body match 3/3");
    // Fewer matches left: the current index counts as the last one.
    p.app.tabs.tabs[0].request.body = "foo";
    p.app.body_search.match_index = 5;
    p.app.step_body_match(false);
    EXPECT_EQ(p.app.status.text, "Body match 1/1");
    // Typing in the search box drops the current match.
    p.app.insert_text("x");
    EXPECT_FALSE(p.app.body_search.match_active);
}

TEST(FieldModelSearch, MatchesFoldAsciiOnlyAndNeverOverlap) {
    using domain::response::find_text_matches;
    using R = std::vector<std::pair<std::size_t, std::size_t>>;
    // The two flags are match case and whole word. After a match at 0 to 2 the search goes on from
    // 2, so the overlapping 1 to 3 is not reported.
    EXPECT_EQ(find_text_matches("aaaa", "aa", false, false), (R{{0, 2}, {2, 4}}));
    EXPECT_EQ(find_text_matches("foo FOO", "Foo", false, false), (R{{0, 3}, {4, 7}}));
    EXPECT_TRUE(find_text_matches("foo FOO", "Foo", true, false).empty());
    // An underscore counts as part of a word, which rules out the "id" in "_id" just as the x
    // rules out "idx".
    EXPECT_EQ(find_text_matches("id idx _id id", "id", false, true), (R{{0, 2}, {11, 13}}));
    // These are "é" and "É": letters outside ASCII are compared byte for byte.
    EXPECT_TRUE(find_text_matches("\xC3\xA9", "\xC3\x89", false, false).empty());
    EXPECT_TRUE(find_text_matches("ab", "abc", false, false).empty());
    EXPECT_TRUE(find_text_matches("ab", "", false, false).empty());
}

}  // namespace
}  // namespace app::editor
