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

TEST(Literals, ShellQuote) {
    EXPECT_EQ(shell_quote(""), "\"\"");
    EXPECT_EQ(shell_quote("a b'c"), "\"a b'c\"");
    EXPECT_EQ(shell_quote("\\ \" $HOME `id`"), "\"\\\\ \\\" \\$HOME \\`id\\`\"");
}

}  // namespace
}  // namespace domain::snippets
