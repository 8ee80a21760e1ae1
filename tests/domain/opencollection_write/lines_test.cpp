#include "domain/opencollection_write/lines.h"

#include <gtest/gtest.h>

#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/patch.h"

namespace domain::opencollection_write {
namespace {

TEST(WriterLines, SplitAndJoin) {
    EXPECT_EQ(split_lines("a\r\nb\n\nc\n"), (Lines{"a", "b", "", "c"}));
    EXPECT_EQ(split_lines("a\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(split_lines(""), Lines{});
    EXPECT_EQ(join_lines({"a", "b"}), "a\nb\n");
    EXPECT_EQ(join_lines({"a", ""}), "a\n");
}

TEST(WriterLines, TopLevelBlocks) {
    Lines lines = {"# head",   "info:", "  name: x", "",       "# about http", "http:",   "  url: u",
                   "  # note", "",      "",          "httpx:", "  a: 1",       "runtime:"};
    struct Case {
        char const* key;
        std::optional<LineRange> range;
    };
    Case const cases[] = {
        {"info", LineRange{1, 5}},  // the comment above http belongs to info
        {"http", LineRange{5, 8}}, {"httpx", LineRange{10, 12}}, {"runtime", LineRange{12, 13}},
        {"name", std::nullopt},    {"settings", std::nullopt},
    };
    // Items of a sequence at the key's column belong to the key.
    Lines items = {"examples:", "- name: e", "-", "  x: 1", "", "info:"};
    EXPECT_EQ(find_top_level_block(items, "examples"), (LineRange{0, 4}));
    for (auto const& c : cases) EXPECT_EQ(find_top_level_block(lines, c.key), c.range) << c.key;
}

TEST(WriterLines, SequenceStyle) {
    EXPECT_TRUE(indents_sequences({"http:", "  params:", "    - name: a"}));
    EXPECT_FALSE(indents_sequences({"http:", "  params:", "  - name: a"}));
    EXPECT_FALSE(indents_sequences({"info:", "  name: a"}));
    // The first key followed by an item decides.
    EXPECT_FALSE(indents_sequences({"a:", "- x", "b:", "  - y"}));
}

TEST(WriterLines, IndentSequences) {
    Lines flat = {"params:", "- name: a", "  tags:", "  - x", "  - y", "  value: b", "- name: c", "other: 1"};
    Lines nested = {"params:",   "  - name: a",  "    tags:",   "      - x",
                    "      - y", "    value: b", "  - name: c", "other: 1"};
    EXPECT_EQ(indent_sequences(flat), nested);
    Lines deeper = {"  headers:", "  - name: a", "    value: b"};
    EXPECT_EQ(indent_sequences(deeper), (Lines{"  headers:", "    - name: a", "      value: b"}));
}

yaml::Mapping parsed(std::string_view text) {
    auto doc = read_existing_yaml(text);
    EXPECT_TRUE(doc) << doc.error().message;
    return doc ? std::move(*doc) : yaml::Mapping{};
}

TEST(WriterDocument, ReadExisting) {
    EXPECT_TRUE(parsed("  \n\t\n").empty());
    EXPECT_TRUE(parsed("# only a comment\n").empty());
    EXPECT_TRUE(parsed("~\n").empty());
    struct Case {
        char const* text;
        char const* error;
    };
    Case const cases[] = {{"- a\n- b\n", "file is not a YAML mapping"},
                          {"just text\n", "file is not a YAML mapping"},
                          {"!tag {a: 1}\n", "file is not a YAML mapping"},
                          {"a: [\n", "invalid YAML: "}};
    for (auto const& c : cases) {
        auto r = read_existing_yaml(c.text);
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().message.rfind(c.error, 0), 0u) << r.error().message;
    }
}

TEST(WriterDocument, SerialiseSeparatesSections) {
    auto doc = parsed(
        "info:\n  name: A\n  type: http\nhttp:\n  method: GET\n  url: https://x\nsettings:\n  timeout: 0\n"
        "unknown: 1\nruntime:\n  scripts: []\nexamples:\n- name: e\n");
    auto text = serialise_document(doc);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "info:\n  name: A\n  type: http\n\nhttp:\n  method: GET\n  url: https://x\n\nsettings:\n"
              "  timeout: 0\nunknown: 1\n\nruntime:\n  scripts: []\n\nexamples:\n- name: e\n");
}

TEST(WriterDocument, EnsureMappingAndSetOrRemove) {
    auto doc = parsed("a: 1\ninfo: text\nb: 2\n");
    ensure_mapping(doc, "info").set(yaml::Value("name"), yaml::Value("x"));
    ensure_mapping(doc, "new");
    set_or_remove(doc, "a", std::nullopt);
    set_or_remove(doc, "b", yaml::Value(3));
    // Removing moves the last key into the hole; setting keeps places.
    EXPECT_EQ(*serialise_document(doc), "new: {}\n\ninfo:\n  name: x\nb: 3\n");
}

TEST(WriterPatch, ReplacesOnlyTheChangedHttpChild) {
    std::string old_text =
        "# Hand written\r\n"
        "info:\r\n"
        "  name: Users # trailing\r\n"
        "\r\n"
        "http:\r\n"
        "  # the endpoint\r\n"
        "  method: GET\r\n"
        "  url: https://old.example/users\r\n"
        "  x-unknown: keep me\r\n"
        "\r\n"
        "extra: 1\r\n";
    auto doc = parsed(old_text);
    ensure_mapping(doc, "http").set(yaml::Value("url"), yaml::Value("https://new.example/users"));
    auto text = patch_document_text(old_text, doc, {"http"}, {"url"});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "# Hand written\ninfo:\n  name: Users # trailing\n\nhttp:\n  # the endpoint\n  method: GET\n"
              "  url: https://new.example/users\n  x-unknown: keep me\n\nextra: 1\n");
}

TEST(WriterPatch, InsertsAndDeletesHttpChildren) {
    std::string old_text =
        "http:\n"
        "  method: GET\n"
        "  url: u\n"
        "  auth:\n"
        "    type: bearer\n"
        "    token: t\n"
        "\n"
        "  'body':\n"
        "    type: json\n"
        "    data: '{}'\n"
        "\n"
        "settings:\n"
        "  timeout: 0\n";
    auto doc = parsed(old_text);
    auto& http = ensure_mapping(doc, "http");
    http.remove("auth");
    http.remove("body");
    yaml::Mapping h;
    h.set(yaml::Value("name"), yaml::Value("Accept"));
    h.set(yaml::Value("value"), yaml::Value("*/*"));
    http.set(yaml::Value("headers"), yaml::Value(yaml::Sequence{yaml::Value(h)}));
    auto text = patch_document_text(old_text, doc, {"http"}, {"headers", "auth", "body"});
    ASSERT_TRUE(text);
    // The auth lines go, the blank line after them stays; headers land after
    // the last non-blank line of http.
    EXPECT_EQ(
        *text,
        "http:\n  method: GET\n  url: u\n\n  headers:\n  - name: Accept\n    value: '*/*'\n\nsettings:\n"
        "  timeout: 0\n");
}

TEST(WriterPatch, FollowsTheFilesSequenceStyle) {
    std::string old_text =
        "http:\n  method: GET\n  params:\n    - name: a\n      value: b\n      type: query\n";
    auto doc = parsed(old_text);
    yaml::Mapping h;
    h.set(yaml::Value("name"), yaml::Value("X"));
    h.set(yaml::Value("value"), yaml::Value("1"));
    ensure_mapping(doc, "http").set(yaml::Value("headers"), yaml::Value(yaml::Sequence{yaml::Value(h)}));
    auto text = patch_document_text(old_text, doc, {"http"}, {"headers"});
    ASSERT_TRUE(text);
    EXPECT_EQ(
        *text,
        "http:\n  method: GET\n  params:\n    - name: a\n      value: b\n      type: query\n  headers:\n"
        "    - name: X\n      value: '1'\n");
}

TEST(WriterPatch, TopLevelKeys) {
    std::string old_text =
        "info:\n  name: a\n\nhttp: {method: GET, url: u}\n\n# examples below\n\nexamples:\n- name: e\n  # "
        "c\n";
    auto doc = parsed(old_text);
    doc.remove("examples");
    ensure_mapping(doc, "http").set(yaml::Value("url"), yaml::Value("v"));
    yaml::Mapping settings;
    settings.set(yaml::Value("timeout"), yaml::Value(30000));
    doc.set(yaml::Value("settings"), yaml::Value(settings));
    // A flow-style http block is rendered whole.
    auto text = patch_document_text(old_text, doc, {"http", "settings", "examples"}, {"url"});
    ASSERT_TRUE(text);
    // The comment between http and examples belongs to http's block, which
    // is rendered whole here; the examples go with the blank line above.
    EXPECT_EQ(*text, "info:\n  name: a\n\nhttp:\n  method: GET\n  url: v\n\nsettings:\n  timeout: 30000\n");
}

TEST(WriterPatch, KeepsADocumentStartLine) {
    std::string old_text = "---\ninfo:\n  name: a\n";
    auto doc = parsed(old_text);
    ensure_mapping(doc, "info").set(yaml::Value("name"), yaml::Value("b"));
    EXPECT_EQ(*patch_document_text(old_text, doc, {"info"}, {}), "---\ninfo:\n  name: b\n");
}

}  // namespace
}  // namespace domain::opencollection_write
