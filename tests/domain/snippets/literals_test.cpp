#include "domain/snippets/literals.h"

#include <gtest/gtest.h>

namespace domain::snippets {
namespace {

TEST(Literals, PerLanguage) {
    struct Case {
        char const* text;
        char const* js;
        char const* go;
        char const* java;
        char const* python;
    };
    Case const cases[] = {
        {"", "''", "\"\"", "\"\"", "\"\""},
        {"plain é ✓", "'plain é ✓'", "\"plain é ✓\"", "\"plain é ✓\"", "\"plain é ✓\""},
        {"a\r\n\tb\\", "'a\\r\\n\\tb\\\\'", "\"a\\r\\n\\tb\\\\\"", "\"a\\r\\n\\tb\\\\\"",
         "\"a\\r\\n\\tb\\\\\""},
        {"it's \"q\"", "'it\\'s \"q\"'", "\"it's \\\"q\\\"\"", "\"it's \\\"q\\\"\"", "\"it's \\\"q\\\"\""},
        {"\x1b[0m", "'\\x1b[0m'", "\"\\x1b[0m\"", "\"\\u001b[0m\"", "\"\\u001b[0m\""},
        {"\x7f", "'\\x7f'", "\"\\x7f\"", "\"\\u007f\"", "\"\x7f\""},
        // U+0085 and U+009F: Go's \x would be a raw byte, so it gets \u00.
        {"\xc2\x85|\xc2\x9f", "'\\x85|\\x9f'", "\"\\u0085|\\u009f\"", "\"\\u0085|\\u009f\"",
         "\"\xc2\x85|\xc2\x9f\""},
        {"\xc2\xa0", "'\xc2\xa0'", "\"\xc2\xa0\"", "\"\xc2\xa0\"", "\"\xc2\xa0\""},
        {"\b\f", "'\\x08\\x0c'", "\"\\x08\\x0c\"", "\"\\u0008\\u000c\"", "\"\\b\\f\""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(js_literal(c.text), c.js) << c.text;
        EXPECT_EQ(go_literal(c.text), c.go) << c.text;
        EXPECT_EQ(java_literal(c.text), c.java) << c.text;
        EXPECT_EQ(python_literal(c.text), c.python) << c.text;
    }
}

// Single quotes keep every character as it is, in every shell the command
// is pasted into; a quote, and a control character a terminal would take as
// a key, stand between them.
TEST(Literals, ShellQuote) {
    struct Case {
        char const* text;
        char const* quoted;
    };
    Case const cases[] = {
        {"", "''"},
        {"a b'c", "'a b'\\''c'"},
        {"'", "\\'"},
        {"''x", "\\'\\''x'"},
        {"\\ \" $HOME `id` !! !$ eyJ.h$y.s!g", "'\\ \" $HOME `id` !! !$ eyJ.h$y.s!g'"},
        {"line\nnext\té", "'line\nnext\té'"},
        {"a\r\nb\x1b[0m\x7f", "'a'$'\\x0d''\nb'$'\\x1b''[0m'$'\\x7f'"},
    };
    for (auto const& c : cases) EXPECT_EQ(shell_quote(c.text), c.quoted) << c.text;
}

}  // namespace
}  // namespace domain::snippets
