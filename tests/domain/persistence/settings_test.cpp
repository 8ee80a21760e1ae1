/*
 * Pins the settings document: its defaults, its strict reading, its written form and its header
 * check. Reading and header checking are separate steps, so read_settings accepts any kind and
 * version, and check_document_header judges them afterwards. Text and value trees are read by
 * different functions that must give the same document, though errors from a value tree carry no
 * position. The writer always puts out its own header, which the round trip tests have to allow
 * for.
 */
#include "domain/persistence/settings.h"

#include <gtest/gtest.h>

#include "domain/json_cases.h"
#include "domain/persistence/header.h"
#include "domain/response/stored.h"
#include "domain/sync/records.h"

namespace domain::persistence {
namespace {

using testing::JsonCase;

// Only kind and schema_version are required; other members may be missing but not null. The common
// start up to the comma after the version takes 30 columns, so the next key begins at column 31.
// For the null theme, the key fills 31 to 37, the colon is 38 and null ends at 42, the reported
// column. The interval limit lies between 4294967295, accepted in a later test, and 4294967296,
// refused here.
JsonCase const kSettingsCases[] = {
    {"header only", R"({"kind":"velmor-settings","schema_version":1})", "ok"},
    {"no kind", "{}", "error missing field `kind` at line 1 column 2"},
    {"no version", R"({"kind":"x"})", "error missing field `schema_version` at line 1 column 12"},
    {"any header content", R"({"kind":"x","schema_version":7})", "ok"},
    {"theme null", R"({"kind":"","schema_version":1,"theme":null})",
     "error invalid type: null, expected a string at line 1 column 42"},
    {"flag null", R"({"kind":"","schema_version":1,"animations":null})",
     "error invalid type: null, expected a boolean at line 1 column 47"},
    {"flag as text", R"({"kind":"","schema_version":1,"animations":"true"})",
     "error invalid type: string \"true\", expected a boolean at line 1 column 49"},
    {"flag as number", R"({"kind":"","schema_version":1,"animations":1})",
     "error invalid type: integer `1`, expected a boolean at line 1 column 44"},
    {"theme twice", R"({"kind":"","schema_version":1,"theme":"a","theme":"b"})",
     "error duplicate field `theme` at line 1 column 49"},
    {"preset in other case", R"({"kind":"","schema_version":1,"keymap_preset":"velmor"})",
     "error unknown variant `velmor`, expected one of `Velmor`, `Bruno`, `Postman`, `Yaak` at line 1 column "
     "54"},
    {"preset with two members",
     R"({"kind":"","schema_version":1,"keymap_preset":{"Yaak":null,"Bruno":null}})",
     "error expected value at line 1 column 58"},
    {"preset with a value", R"({"kind":"","schema_version":1,"keymap_preset":{"Yaak":1}})",
     "error invalid type: integer `1`, expected unit at line 1 column 55"},
    {"interval negative", R"({"kind":"","schema_version":1,"git_sync_interval_minutes":-1})",
     "error invalid value: integer `-1`, expected u32 at line 1 column 60"},
    {"interval past limit", R"({"kind":"","schema_version":1,"git_sync_interval_minutes":4294967296})",
     "error invalid value: integer `4294967296`, expected u32 at line 1 column 68"},
    {"interval fraction", R"({"kind":"","schema_version":1,"git_sync_interval_minutes":1.5})",
     "error invalid type: floating point `1.5`, expected u32 at line 1 column 61"},
    {"git panel null", R"({"kind":"","schema_version":1,"git_panel":null})",
     "error invalid type: null, expected struct GitPanelPrefs at line 1 column 46"},
    {"short array", R"(["velmor-settings"])",
     "error invalid length 1, expected struct SettingsDocument with 28 elements at line 1 column 19"},
    {"unknown syntax", R"({"kind":"","schema_version":1,"script_syntax":"js"})",
     "error unknown variant `js`, expected one of `rhai`, `postman`, `bruno` at line 1 column 50"},
    {"trailing comma", R"({"kind":"","schema_version":1,})", "error trailing comma at line 1 column 31"},
    {"trailing characters", R"({"kind":"","schema_version":1} x)",
     "error trailing characters at line 1 column 32"},
};

TEST(SettingsReader, Cases) {
    for (auto const& c : kSettingsCases) {
        // Both outcomes are folded into one string, so a case that wrongly succeeds shows up as a
        // plain text difference.
        auto r = read_settings(c.input);
        std::string got = r ? "ok" : "error " + r.error().message;
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(SettingsReader, DefaultsThroughout) {
    auto r = read_settings(R"({"kind":"velmor-settings","schema_version":1})");
    ASSERT_TRUE(r);
    // The header in the text equals the default one, so the whole documents can be compared and
    // each missing member is covered at once.
    EXPECT_EQ(*r, SettingsDocument::defaults());
    EXPECT_EQ(r->theme, "One Dark");
    EXPECT_TRUE(r->animations);
    EXPECT_FALSE(r->compact_sidebar);
    EXPECT_EQ(r->keymap_preset, keymap::KeymapPreset::Velmor);
    // In the array form two elements are enough, because the members after the version have
    // defaults. With one element the version is missing, which is the short array error in the
    // table above.
    auto arr = read_settings(R"(["velmor-settings", 1])");
    ASSERT_TRUE(arr);
    EXPECT_EQ(*arr, SettingsDocument::defaults());
    // A choice may be written as a plain name or as an object with that name as its single key and
    // null as its value. The interval is the largest 32-bit unsigned value.
    auto preset = read_settings(
        R"({"kind":"","schema_version":1,"keymap_preset":{"Yaak":null},"git_sync_interval_minutes":4294967295})");
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->keymap_preset, keymap::KeymapPreset::Yaak);
    EXPECT_EQ(preset->git_sync_interval_minutes, 4294967295u);
    // An ordinary literal is needed here, because a raw one would keep the escape as four
    // characters. The byte ff never occurs in UTF-8, and it fails the whole document even inside a
    // string.
    EXPECT_FALSE(read_settings("{\"kind\":\"\",\"schema_version\":1,\"theme\":\"\xff\"}"));
}

TEST(SettingsWriter, AllKeysInOrderWithTheWrittenHeader) {
    auto doc = SettingsDocument::defaults();
    // Neither value may reach the output: the writer replaces kind and version with its own. The
    // document is set to that header further down, before it is compared with what was read back.
    doc.kind = "other";
    doc.schema_version = 9;
    doc.script_syntax = opencollection::ScriptSyntax::bruno;
    auto text = settings_pretty_json(doc);
    // Position 0 means the text starts with this part, so the header and the first setting are
    // pinned in order, along with two spaces of indentation.
    EXPECT_EQ(
        text.find(
            "{\n  \"kind\": \"velmor-settings\",\n  \"schema_version\": 1,\n  \"theme\": \"One Dark\",\n"),
        0u);
    EXPECT_NE(text.find("  \"git_panel\": {\n    \"tree_view\": false,\n"), std::string::npos);
    EXPECT_NE(text.find("\"script_syntax\": \"bruno\""), std::string::npos);
    EXPECT_NE(text.find("  \"keymap_preset\": \"Velmor\",\n"), std::string::npos);
    // These 33 characters run from the indentation of the last member to the closing brace, so the
    // text ends there without a final newline.
    EXPECT_EQ(text.substr(text.size() - 33), "  \"script_memory_limit_mb\": 512\n}");
    auto back = read_settings(text);
    ASSERT_TRUE(back);
    doc.kind = "velmor-settings";
    doc.schema_version = 1;
    EXPECT_EQ(*back, doc);
    auto value = settings_to_value(doc);
    ASSERT_TRUE(value.is_object());
    // The same 28 members the short array error counts, so a new setting changes both numbers and
    // the positions checked further down.
    EXPECT_EQ(value.as_object().size(), 28u);
    EXPECT_EQ(value.as_object().members().front().key, "kind");
    auto from_value = settings_from_value(value);
    ASSERT_TRUE(from_value);
    EXPECT_EQ(*from_value, doc);
}

TEST(SettingsValueReader, EnumerationForms) {
    // Gives back the bare message, without the error prefix used in the table above. The texts
    // must be valid JSON, because the parse result is used directly.
    auto read = [](char const* text) {
        auto v = platform::json::parse(text);
        auto r = settings_from_value(*v);
        return r ? std::string("ok") : r.error().message;
    };
    EXPECT_EQ(read(R"({"kind":"","schema_version":1,"keymap_preset":{"Postman":null}})"), "ok");
    // An object standing for a choice must have exactly one key, so an empty one is refused before
    // any name is looked up.
    EXPECT_EQ(read(R"({"kind":"","schema_version":1,"keymap_preset":{}})"),
              "invalid value: map, expected map with a single key");
    // A choice given as neither text nor object is refused by its type. With the object form the
    // value must be null, so false fails even though rhai is a known name.
    EXPECT_EQ(read(R"({"kind":"","schema_version":1,"script_syntax":true})"),
              "invalid type: boolean `true`, expected string or map");
    EXPECT_EQ(read(R"({"kind":"","schema_version":1,"script_syntax":{"rhai":false}})"),
              "invalid type: boolean `false`, expected unit");
}

TEST(DocumentHeader, Check) {
    struct Case {
        char const* kind;
        std::uint64_t version;
        char const* want;
    };
    // The first column is the kind found in the document; the kind wanted is fixed in the call
    // below. Version 0 counts as invalid, while 2 is merely unsupported, so the two get different
    // messages.
    Case const cases[] = {
        {"velmor-settings", 1, "ok"},
        {"velmor-session", 1, "expected document kind velmor-settings, got velmor-session"},
        {"velmor-settings", 0, "invalid schema version for velmor-settings"},
        {"velmor-settings", 2, "unsupported schema version 2 for velmor-settings"},
    };
    for (auto const& c : cases) {
        auto r = check_document_header(c.kind, "velmor-settings", c.version);
        EXPECT_EQ(r ? std::string("ok") : r.error().message, c.want);
    }
}

}  // namespace
}  // namespace domain::persistence

namespace domain::persistence {
namespace {

TEST(SettingsFieldMatcher, PositionsByExactKey) {
    // Positions count from 0 in the order the members are written. With 28 members the last one is
    // at 27, just after keymap_preset at 26, and inserting a member shifts those behind it.
    EXPECT_EQ(SettingsDocument::field_from_name("kind"), 0u);
    EXPECT_EQ(SettingsDocument::field_from_name("git_panel"), 25u);
    EXPECT_EQ(SettingsDocument::field_from_name("keymap_preset"), 26u);
    // Key matching respects letter case, so a capital T finds no field.
    EXPECT_FALSE(SettingsDocument::field_from_name("Theme"));
    EXPECT_EQ(domain::persistence::GitPanelPrefs::field_from_name("word_diff"), 17u);
    EXPECT_EQ(response::StoredResponse::field_from_name("test_results"), 11u);
    EXPECT_EQ(response::TestResult::field_from_name("skipped"), 4u);
    EXPECT_EQ(response::BlobReference::field_from_name("path"), 4u);
    EXPECT_EQ(sync::SyncScope::field_from_bytes("settings"), 4u);
}

}  // namespace
}  // namespace domain::persistence

namespace domain::persistence {
namespace {

// Text and value forms both carry every key back; the header is always the
// one this version writes.
TEST(SettingsRoundTrip, RandomDocuments) {
    testing::Gen g(115);
    for (int i = 0; i < 200; ++i) {
        // Kind and version stay at their defaults on purpose: the writer puts out its own header,
        // so random ones would not survive and the comparison would fail.
        auto s = SettingsDocument::defaults();
        s.theme = g.text();
        s.animations = g.flag();
        s.compact_sidebar = g.flag();
        s.cookies_enabled = g.flag();
        // The 3 here and the 4 for the preset below equal the number of names listed in the
        // unknown variant errors above, so they must follow when a choice is added.
        s.script_syntax = g.choice<opencollection::ScriptSyntax>(3);
        s.git_sync_interval_minutes = g.integer<std::uint32_t>();
        s.git_collapse_untracked = g.flag();
        s.git_panel.dock = g.choice<domain::persistence::GitPanelDock>(2);
        s.git_panel.fallback_branch_name = g.text();
        s.keymap_preset = g.choice<keymap::KeymapPreset>(4);
        s.script_memory_limit_mb = g.integer<std::uint32_t>();
        testing::expect_round_trip(s);
        // The value tree takes its own route through writer and reader, so it is checked with the
        // same random document as the text form.
        auto back = settings_from_value(settings_to_value(s));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, s);
    }
}

}  // namespace
}  // namespace domain::persistence
