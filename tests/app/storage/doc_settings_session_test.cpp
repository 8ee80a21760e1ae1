/*
 * Pins the on-disk JSON of four profile documents (settings, window layout, local session and
 * session) and how leniently each is read back. The golden tests compare whole encoded texts, so
 * key order, indentation, number format and the final newline are part of the contract. Reading
 * goes through either the settings reader or the generic record reader. Neither refuses a foreign
 * kind or a newer version by itself; a separate header check does that on the parsed kind and
 * version.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/storage/documents/profile_documents.h"
#include "domain/persistence/header.h"
#include "domain/persistence/session.h"
#include "domain/persistence/settings.h"
#include "platform/records/read.h"

namespace app::storage::documents {
namespace {

namespace persistence = domain::persistence;
using platform::records::read_json_bytes;

// Serves both as the expected output and as valid input, so a changed default, key name or key
// order has to be changed here too. It has 28 top-level keys, with git_panel counted as one, and
// that is the element count the short-array error in ReadRules reports.
std::string const kDefaultSettings =
    "{\n"
    "  \"kind\": \"velmor-settings\",\n"
    "  \"schema_version\": 1,\n"
    "  \"theme\": \"One Dark\",\n"
    "  \"animations\": true,\n"
    "  \"stream_responses\": true,\n"
    "  \"show_full_url_params\": true,\n"
    "  \"compact_sidebar\": false,\n"
    "  \"show_sidebar_age\": true,\n"
    "  \"label_requests_by_endpoint\": true,\n"
    "  \"kv_grid_layout\": true,\n"
    "  \"always_show_full_kv\": false,\n"
    "  \"show_kv_notes\": true,\n"
    "  \"auto_date_parsing\": true,\n"
    "  \"cookies_enabled\": true,\n"
    "  \"script_syntax\": \"rhai\",\n"
    "  \"onboarding_done\": false,\n"
    "  \"starter_collection_seeded\": false,\n"
    "  \"git_sync_interval_minutes\": 0,\n"
    "  \"git_sync_on_close\": false,\n"
    "  \"show_advanced_sync_panel\": false,\n"
    "  \"autosave_requests\": true,\n"
    "  \"telemetry_diagnostics\": true,\n"
    "  \"git_group_by_status\": true,\n"
    "  \"git_confirm_discard\": true,\n"
    "  \"git_collapse_untracked\": false,\n"
    "  \"git_panel\": {\n"
    "    \"tree_view\": false,\n"
    "    \"group_by\": \"status\",\n"
    "    \"sort_by\": \"path\",\n"
    "    \"status_style\": \"icon\",\n"
    "    \"file_icons\": false,\n"
    "    \"folder_icons\": true,\n"
    "    \"diff_stats\": true,\n"
    "    \"show_avatars\": true,\n"
    "    \"commit_title_max_length\": 0,\n"
    "    \"show_count_badge\": false,\n"
    "    \"starts_open\": false,\n"
    "    \"dock\": \"left\",\n"
    "    \"path_style\": \"file_name_first\",\n"
    "    \"status_bar_button\": true,\n"
    "    \"fallback_branch_name\": \"main\",\n"
    "    \"entry_click\": \"project_diff\",\n"
    "    \"diff_split\": true,\n"
    "    \"word_diff\": true\n"
    "  },\n"
    "  \"keymap_preset\": \"Velmor\",\n"
    "  \"script_memory_limit_mb\": 512\n"
    "}\n";

TEST(SettingsDocument, GoldenDefaultsAndHeaderOnlyReadsAsDefaults) {
    EXPECT_EQ(encode_document(persistence::SettingsDocument::defaults()), kDefaultSettings);
    // With nothing but the header, each absent setting takes its default, so a file that lacks
    // some settings still loads.
    auto doc = persistence::read_settings(R"({"kind": "velmor-settings", "schema_version": 1})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc, persistence::SettingsDocument::defaults());
    auto back = persistence::read_settings(kDefaultSettings);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, persistence::SettingsDocument::defaults());
}

TEST(SettingsDocument, ReadRules) {
    struct Case {
        char const* name;
        std::string text;
        std::string want;  // "" for success
    };
    // Unknown keys are ignored, but a repeated known key, a missing version or text after the
    // closing brace is an error. Preset names are case-sensitive: "Velmor" is the default, while
    // "velmor" is refused as an unknown variant.
    Case const cases[] = {
        {"no version", R"({"kind": "velmor-settings"})", "missing field `schema_version`"},
        {"theme twice", R"({"kind": "velmor-settings", "schema_version": 1, "theme": "a", "theme": "b"})",
         "duplicate field `theme`"},
        {"extra key", R"({"kind": "velmor-settings", "schema_version": 1, "zoom": 3})", ""},
        {"version 2 parses", R"({"kind": "velmor-settings", "schema_version": 2})", ""},
        {"array too short", R"(["velmor-settings"])",
         "invalid length 1, expected struct SettingsDocument with 28 elements"},
        {"unknown preset", R"({"kind": "velmor-settings", "schema_version": 1, "keymap_preset": "velmor"})",
         "unknown variant"},
        {"trailing", R"({"kind": "velmor-settings", "schema_version": 1} x)", "trailing characters"},
    };
    for (auto const& c : cases) {
        auto r = persistence::read_settings(c.text);
        if (c.want.empty()) {
            // The message is fetched only when the read failed, since a successful result holds no
            // error.
            EXPECT_TRUE(r) << c.name << ": " << (r ? "" : r.error().message);
        } else {
            ASSERT_FALSE(r) << c.name;
            // Matches a fragment, so the reader may add more, such as a position, around the
            // expected words.
            EXPECT_NE(r.error().message.find(c.want), std::string::npos)
                << c.name << ": " << r.error().message;
        }
    }
    // Version 2 gets through the parser and is turned away only here, so code that loads settings
    // must run the header check after reading.
    auto v2 = persistence::read_settings(R"({"kind": "velmor-settings", "schema_version": 2})");
    EXPECT_FALSE(
        persistence::check_document_header(v2->kind, persistence::kSettingsKind, v2->schema_version));
}

TEST(UiDocument, GoldenBytesAndWidths) {
    // Values are given by position, so reordering the struct's fields would shift them. These
    // eleven stop at response_hidden; the five window fields stay empty and are left out of the
    // text below.
    persistence::UiDocument ui{
        "velmor-ui",   1,     280.0f, true, std::nullopt, false, std::numeric_limits<float>::infinity(),
        std::nanf(""), 0.55f, true,   false};
    // Three widths come out as null for different reasons: code_panel_width is empty,
    // env_panel_width is infinite and sync_panel_width is NaN, and JSON has no form for the last
    // two. Whole floats keep their ".0", and 0.55f is written as 0.55, not as the longer digits it
    // would show if widened to double.
    EXPECT_EQ(encode_document(ui),
              "{\n"
              "  \"kind\": \"velmor-ui\",\n"
              "  \"schema_version\": 1,\n"
              "  \"sidebar_width\": 280.0,\n"
              "  \"sidebar_collapsed\": true,\n"
              "  \"code_panel_width\": null,\n"
              "  \"code_panel_open\": false,\n"
              "  \"env_panel_width\": null,\n"
              "  \"sync_panel_width\": null,\n"
              "  \"response_split_fraction\": 0.55,\n"
              "  \"env_panel_open\": true,\n"
              "  \"response_hidden\": false\n"
              "}\n");
    // A null width reads as empty, and an absent flag reads as false.
    auto read = read_json_bytes<persistence::UiDocument>(R"({"kind": "velmor-ui", "schema_version": 1,
        "sidebar_width": null})");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->sidebar_width);
    EXPECT_FALSE(read->code_panel_open);
    // A document may also be an array with its fields in order. The 16 expected elements are the
    // eleven keys written above plus the five window fields, which count even when they are not
    // written.
    auto short_array = read_json_bytes<persistence::UiDocument>(R"(["velmor-ui"])");
    ASSERT_FALSE(short_array);
    EXPECT_NE(short_array.error().message.find("struct UiDocument with 16 elements"), std::string::npos);
}

// The window's size is left out until one is known, and read back as written.
TEST(UiDocument, TheWindowSizeWhenKnown) {
    persistence::UiDocument ui{"velmor-ui", 1};
    ui.window_width = 1200.0f;
    ui.window_height = 760.0f;
    auto const text = encode_document(ui);
    // The closing brace straight after window_height shows that the unset position and maximized
    // flag leave no null behind, unlike the panel widths.
    EXPECT_NE(
        text.find(
            "  \"response_hidden\": false,\n  \"window_width\": 1200.0,\n  \"window_height\": 760.0\n}"),
        std::string::npos)
        << text;
    auto read = read_json_bytes<persistence::UiDocument>(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->window_width, 1200.0f);
    EXPECT_EQ(read->window_height, 760.0f);

    // Its place and a maximized flag follow once known; a window left
    // normal writes no flag.
    ui.window_x = 60.0f;
    ui.window_y = 40.0f;
    ui.window_maximized = true;
    auto const placed = encode_document(ui);
    EXPECT_NE(placed.find("  \"window_height\": 760.0,\n  \"window_x\": 60.0,\n  \"window_y\": 40.0,\n"
                          "  \"window_maximized\": true\n}"),
              std::string::npos)
        << placed;
    auto back = read_json_bytes<persistence::UiDocument>(placed);
    ASSERT_TRUE(back);
    // Whole-document equality works here because no width is NaN or infinite. Those are written as
    // null and would come back empty.
    EXPECT_EQ(*back, ui);
}

TEST(LocalSessionDocument, GoldenBytesAndReads) {
    persistence::LocalSessionDocument doc{"velmor-local-session", 1, "w1"};
    EXPECT_EQ(encode_document(doc),
              "{\n"
              "  \"kind\": \"velmor-local-session\",\n"
              "  \"schema_version\": 1,\n"
              "  \"active_workspace\": \"w1\"\n"
              "}\n");
    // An absent key, a null and an array that ends early all mean no active workspace. Two
    // elements are enough because the third field is optional.
    for (char const* text :
         {R"({"kind": "velmor-local-session", "schema_version": 1})",
          R"({"kind": "velmor-local-session", "schema_version": 1, "active_workspace": null})",
          R"(["velmor-local-session", 1])"}) {
        auto r = read_json_bytes<persistence::LocalSessionDocument>(text);
        ASSERT_TRUE(r) << text;
        EXPECT_FALSE(r->active_workspace) << text;
    }
    // An empty array fails at the first required field, yet the message still counts all three.
    auto short_array = read_json_bytes<persistence::LocalSessionDocument>(R"([])");
    ASSERT_FALSE(short_array);
    EXPECT_NE(short_array.error().message.find(
                  "invalid length 0, expected struct LocalSessionDocument with 3 elements"),
              std::string::npos)
        << short_array.error().message;
    auto other = read_json_bytes<persistence::LocalSessionDocument>(
        R"({"kind": "velmor-session", "schema_version": 1})");
    ASSERT_TRUE(other);
    // The version passed is a plain 1, so the refusal can come only from the differing kind.
    EXPECT_FALSE(persistence::check_document_header(other->kind, persistence::kLocalSessionKind, 1));
}

TEST(SessionDocument, GoldenBytes) {
    persistence::SessionDocument doc;
    doc.kind = "velmor-session";
    doc.schema_version = 1;
    doc.sidebar_view = persistence::SidebarView::collections;
    // Empty ids and panels are written as null and empty tab lists as [], while the empty
    // collection_environment_ids and expanded_collections are left out entirely.
    EXPECT_EQ(encode_document(doc),
              "{\n"
              "  \"kind\": \"velmor-session\",\n"
              "  \"schema_version\": 1,\n"
              "  \"active_request_tab_id\": null,\n"
              "  \"active_environment_id\": null,\n"
              "  \"project_collection_id\": null,\n"
              "  \"sidebar_view\": \"collections\",\n"
              "  \"request_panel\": null,\n"
              "  \"response_panel\": null,\n"
              "  \"script_tab\": null,\n"
              "  \"vars_tab\": null,\n"
              "  \"env_panel_tab\": null,\n"
              "  \"env_editing_id\": null,\n"
              "  \"tabs\": [],\n"
              "  \"runner_tabs\": [],\n"
              "  \"active_runner_id\": null\n"
              "}\n");
    // Inserted with c2 first but expected with c1 first: keys are written in sorted order, so the
    // same state gives the same bytes.
    doc.collection_environment_ids = {{"c2", "e2"}, {"c1", "e1"}};
    doc.expanded_collections = {"a"};
    persistence::SessionTab tab;
    tab.id = "t1";
    tab.saved_request_id = "r1";
    doc.tabs.push_back(tab);
    auto text = encode_document(doc);
    EXPECT_NE(
        text.find("  \"collection_environment_ids\": {\n    \"c1\": \"e1\",\n    \"c2\": \"e2\"\n  },\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("  \"expanded_collections\": [\n    \"a\"\n  ],\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      \"response_id\": null,\n      \"collection_id\": null,\n"
                        "      \"saved_request_id\": \"r1\"\n    }\n"),
              std::string::npos)
        << text;
    // An unset project_request_id is omitted from a tab, whereas the unset response_id and
    // collection_id beside it are written as null.
    EXPECT_EQ(text.find("project_request_id"), std::string::npos);
    auto back = read_json_bytes<persistence::SessionDocument>(text);
    ASSERT_TRUE(back);
    // Covers the omitted keys as well: leaving them out must read back as the same empty values.
    EXPECT_EQ(*back, doc);
}

}  // namespace
}  // namespace app::storage::documents
