/*
 * Checks the keymap reader on a fixture that mixes comments, trailing commas, a repeated key and
 * unknown keys, and then on inputs it must refuse. The refusals are compared with the whole
 * message, including the line and column.
 */
#include "keymap/keymap_file.h"

#include <gtest/gtest.h>

#include "platform/json/writer.h"

namespace keymap {
namespace {

namespace json = platform::json;

// Shaped like an embedded preset.
constexpr char kPreset[] = R"([
  // global bindings
  {
    "bindings": {
      "ctrl-enter": "velmor::SendRequest",
      "ctrl-s" /* save */ : "velmor::Save",
      "ctrl-w": null,
      "ctrl-enter": ["velmor::SendRequest", {"new_tab": true}],
    },
  },
  {
    "context": "TextInput && !multiline",
    "use_key_equivalents": true,
    "bindings": {"enter": "menu::Confirm"},
    "unknown": [1, 2],
  },
  {"context": null},
  {"context": ""},
])";

TEST(Keymap, PresetFixture) {
    auto sections = parse_keymap(kPreset);
    ASSERT_TRUE(sections) << sections.error().message;
    ASSERT_EQ(sections->size(), 4u);
    auto const& global = (*sections)[0];
    EXPECT_FALSE(global.context);
    EXPECT_FALSE(global.use_key_equivalents);
    // Four entries give three members, because "ctrl-enter" is written twice.
    ASSERT_EQ(global.bindings.size(), 3u);
    EXPECT_EQ(global.bindings.members()[0].key, "ctrl-enter");
    // The later value, with its arguments, takes the place of the first one, while the key stays
    // at the front.
    EXPECT_EQ(json::write_compact(global.bindings.members()[0].value),
              R"(["velmor::SendRequest",{"new_tab":true}])");
    // A null binding is kept as a member and not dropped, so it can still hide a lower binding
    // when the keymap is loaded.
    EXPECT_TRUE(global.bindings.find("ctrl-w")->is_null());
    EXPECT_EQ((*sections)[1].context, "TextInput && !multiline");
    EXPECT_TRUE((*sections)[1].use_key_equivalents);
    // A JSON null counts as no context, whereas a context given as text is kept as written.
    EXPECT_FALSE((*sections)[2].context);
    EXPECT_EQ((*sections)[3].context, "");
}

TEST(Keymap, Errors) {
    struct Case {
        char const* name;
        char const* input;
        char const* error;
    };
    // For a wrong value the column is that of its last character. In the first case the key with
    // its quotes fills columns 3 to 23 and the colon 24, so the 1 is at column 25; "true" with its
    // quotes fills 25 to 30, hence 30. The word nope fails at its second letter, column 14, where
    // it stops matching null.
    Case const cases[] = {
        {"flag as a number", R"([{"use_key_equivalents":1}])",
         "Failed to parse keymap JSON: invalid type: integer `1`, expected a boolean at line 1 column 25"},
        {"flag as text", R"([{"use_key_equivalents":"true"}])",
         "Failed to parse keymap JSON: invalid type: string \"true\", expected a boolean at line 1 column "
         "30"},
        {"context word", R"([{"context":nope}])",
         "Failed to parse keymap JSON: expected ident at line 1 column 14"},
        {"context number", R"([{"context":1}])",
         "Failed to parse keymap JSON: invalid type: integer `1`, expected a string at line 1 column 13"},
        {"bindings null", R"([{"bindings":null}])",
         "Failed to parse keymap JSON: invalid type: null, expected a map at line 1 column 17"},
        {"context twice", R"([{"context":"a","context":"b"}])",
         "Failed to parse keymap JSON: duplicate field `context` at line 1 column 25"},
        {"not an array", "{}",
         "Failed to parse keymap JSON: invalid type: map, expected a sequence at line 1 column 0"},
    };
    for (auto const& c : cases) {
        auto r = parse_keymap(c.input);
        // Stops here on success, since there would be no error to read below.
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.error) << c.name;
    }
}

}  // namespace
}  // namespace keymap
