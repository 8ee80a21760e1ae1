/*
 * Pins how the panel preferences are read from JSON and written back, including the exact error
 * wording. The same record can be read straight from text or from an already parsed value, and the
 * two readers word some errors differently, which is why they have separate tables. Missing fields
 * take their defaults in both the object and the array form. The writer is checked for its key
 * order and by random round trips.
 */
#include "domain/persistence/git_panel_prefs.h"

#include <gtest/gtest.h>

#include "domain/json_cases.h"

namespace domain::persistence {
namespace {

using domain::testing::JsonCase;

// The form outcome gives for a successful read: "ok " and then the record as compact JSON. It
// lists the fields in their written order, so adding or moving a field means changing this text
// and the copy in the dock case.
constexpr char kDefaults[] =
    R"(ok {"tree_view":false,"group_by":"status","sort_by":"path","status_style":"icon","file_icons":false,)"
    R"("folder_icons":true,"diff_stats":true,"show_avatars":true,"commit_title_max_length":0,)"
    R"("show_count_badge":false,"starts_open":false,"dock":"left","path_style":"file_name_first",)"
    R"("status_bar_button":true,"fallback_branch_name":"main","entry_click":"project_diff",)"
    R"("diff_split":true,"word_diff":true})";

// An enumeration can be given as a word or as an object with one key whose value is null, so
// {"right":null} equals "right" but {"right":true} fails. Words are case-sensitive. The length
// must be a JSON integer from 0 to 4294967295, which rules out 72.0 although it is whole. A
// repeated key is an error rather than a case of the last one winning.
JsonCase const kCases[] = {
    {"empty object", "{}", kDefaults},
    {"empty array", "[]", kDefaults},
    {"dock object form", R"({"dock":{"right":null}})",
     R"(ok {"tree_view":false,"group_by":"status","sort_by":"path","status_style":"icon","file_icons":false,)"
     R"("folder_icons":true,"diff_stats":true,"show_avatars":true,"commit_title_max_length":0,)"
     R"("show_count_badge":false,"starts_open":false,"dock":"right","path_style":"file_name_first",)"
     R"("status_bar_button":true,"fallback_branch_name":"main","entry_click":"project_diff",)"
     R"("diff_split":true,"word_diff":true})"},
    {"dock in other case", R"({"dock":"Right"})",
     "error unknown variant `Right`, expected `left` or `right`"},
    {"group by list of three", R"({"group_by":"x"})",
     "error unknown variant `x`, expected one of `status`, `staging`, `none`"},
    {"dock object form with true", R"({"dock":{"right":true}})",
     "error invalid type: boolean `true`, expected unit"},
    {"entry click twice", R"({"entry_click":"view_file","entry_click":"file_diff"})",
     "error duplicate field `entry_click`"},
    {"u32 negative", R"({"commit_title_max_length":-1})", "error invalid value: integer `-1`, expected u32"},
    {"u32 past limit", R"({"commit_title_max_length":4294967296})",
     "error invalid value: integer `4294967296`, expected u32"},
    {"u32 integral float", R"({"commit_title_max_length":72.0})",
     "error invalid type: floating point `72.0`, expected u32"},
    {"branch name null", R"({"fallback_branch_name":null})", "error invalid type: null, expected a string"},
    {"null prefs", "null", "error invalid type: null, expected struct GitPanelPrefs"},
};

// Text and value readers agree on these, up to the text reader's position.
TEST(GitPanelPrefsReader, TextAndValue) {
    for (auto const& c : kCases) {
        auto text = domain::testing::outcome(platform::records::read_json<GitPanelPrefs>(c.input));
        // Compares the start alone, because the text reader may add a position after an error.
        EXPECT_EQ(text.substr(0, c.expected.size()), c.expected) << c.name;
        // Either nothing follows the expected text or the position does, directly. Without this
        // check a longer message with the same start would pass. The line is 1 because the inputs
        // have no line breaks.
        EXPECT_TRUE(text.size() == c.expected.size() || text.find(" at line 1 column ") == c.expected.size())
            << c.name << ": " << text;
    }
}

// A parsed value carries no positions, so these messages are compared whole.
TEST(GitPanelPrefsReader, ValueReaderEnumerationWords) {
    struct Case {
        char const* name;
        char const* input;
        char const* error;
    };
    // The last case gives 19 elements for a record of 18 fields. An array that is too long is an
    // error, while one that is too short is filled up with defaults.
    Case const cases[] = {
        {"two keys", R"({"dock":{"left":null,"right":null}})",
         "invalid value: map, expected map with a single key"},
        {"number", R"({"dock":1})", "invalid type: integer `1`, expected string or map"},
        {"value not null", R"({"dock":{"left":1}})", "invalid type: integer `1`, expected unit"},
        {"too many elements",
         "[false,\"status\",\"path\",\"icon\",false,true,true,true,0,false,false,\"left\","
         "\"file_name_first\",true,\"main\",\"project_diff\",true,true,1]",
         "invalid length 19, expected fewer elements in array"},
    };
    for (auto const& c : cases) {
        auto v = platform::json::parse(c.input);
        // The input must be valid JSON, so that the error below comes from the record reader and
        // not from the parser.
        ASSERT_TRUE(v);
        auto r = platform::records::from_json_value<GitPanelPrefs>(*v);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.error) << c.name;
    }
}

// In array form the elements fill the fields by position: true goes to tree_view and "none" to
// group_by. Reordering the fields would therefore change the meaning of such input.
TEST(GitPanelPrefsReader, ArrayFormAndUnknownKeys) {
    auto r = platform::records::read_json<GitPanelPrefs>(R"([true,"none"])");
    ASSERT_TRUE(r);
    GitPanelPrefs want;
    want.tree_view = true;
    want.group_by = GitGroupBy::none;
    EXPECT_EQ(*r, want);
    // An unknown key is ignored, so a file with extra settings still loads. Here staging is a
    // group_by word but not a field name.
    auto ignored = platform::records::read_json<GitPanelPrefs>(R"({"staging":true})");
    ASSERT_TRUE(ignored);
    EXPECT_EQ(*ignored, GitPanelPrefs::defaults());
}

// Checks the first two keys and the last one, as well as the two-space indent, then writes and
// reads back random records.
TEST(GitPanelPrefsWriter, KeyPositionsAndRoundTrip) {
    auto text = platform::records::write_json_pretty(GitPanelPrefs::defaults());
    EXPECT_EQ(text.find("{\n  \"tree_view\": false,\n  \"group_by\": \"status\",\n"), 0u);
    EXPECT_NE(text.find("\"word_diff\": true\n}"), std::string::npos);
    // The generator is made once outside the loop; made inside, it would start over on each pass
    // and repeat the same record.
    domain::testing::Gen g(7);
    for (int i = 0; i < 100; ++i) {
        GitPanelPrefs p;
        p.tree_view = g.flag();
        // The number is how many words the enumeration has, three for grouping and two for the
        // dock. It has to grow with the enumeration, or the new word is not tried.
        p.group_by = g.choice<GitGroupBy>(3);
        p.sort_by = g.choice<GitSortBy>(2);
        p.status_style = g.choice<GitStatusStyle>(2);
        p.commit_title_max_length = g.integer<std::uint32_t>();
        p.dock = g.choice<GitPanelDock>(2);
        p.path_style = g.choice<GitPathStyle>(2);
        p.fallback_branch_name = g.text();
        p.entry_click = g.choice<GitEntryClick>(3);
        p.word_diff = g.flag();
        domain::testing::expect_round_trip(p);
    }
}

}  // namespace
}  // namespace domain::persistence
