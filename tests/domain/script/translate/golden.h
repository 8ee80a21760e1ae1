// Helpers of the translation's golden tables: one script (or one
// expression) lowered in a dialect, compared with its exact Rhai text and
// its warnings.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domain/script/translate/lower.h"

namespace translate_test {

using domain::script::translate::LowerDialect;
using domain::script::translate::ScriptWarning;

inline constexpr LowerDialect bruno = LowerDialect::bruno;
inline constexpr LowerDialect postman = LowerDialect::postman;

struct Golden {
    char const* name;
    char const* js;
    char const* rhai;
    std::vector<ScriptWarning> warnings = {};
};

inline std::string render(std::vector<ScriptWarning> const& ws) {
    std::string out;
    for (auto const& w : ws)
        out += "[" + (w.line ? std::to_string(*w.line) : std::string("-")) + "] " + w.message + "\n";
    return out;
}

// With VELMOR_GOLDEN_SEEDS set to a folder, each golden input is also
// written there as a js_translate fuzz input (flag byte, then the script),
// so a fuzz run starts from every shape the tables cover.
inline void write_fuzz_seed(std::string const& js, LowerDialect dialect) {
    char const* dir = std::getenv("VELMOR_GOLDEN_SEEDS");
    if (!dir || !*dir) return;
    std::string seed(1, static_cast<char>(2 | (dialect == bruno ? 1 : 0)));
    seed += js;
    auto path = std::filesystem::path(dir) / ("golden-" + std::to_string(std::hash<std::string>{}(seed)));
    std::ofstream(path, std::ios::binary) << seed;
}

// Whole scripts: the exact text and warnings.
inline void expect_scripts(std::span<Golden const> cases, LowerDialect dialect) {
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write_fuzz_seed(c.js, dialect);
        auto out = domain::script::translate::lower_script(c.js, dialect);
        EXPECT_EQ(out.text, c.rhai) << c.js;
        EXPECT_EQ(render(out.warnings), render(c.warnings)) << c.js;
    }
}

// One expression, lowered as the value assigned to a declared variable.
inline std::string lower_expression_text(std::string const& js, LowerDialect dialect,
                                         std::vector<ScriptWarning>* warnings = nullptr) {
    std::string prefix = "let __x = ();\n__x = ";
    std::string script = "let __x;\n__x = " + js + ";";
    write_fuzz_seed(script, dialect);
    auto out = domain::script::translate::lower_script(script, dialect);
    if (warnings) *warnings = out.warnings;
    if (!out.text.starts_with(prefix) || !out.text.ends_with(";\n"))
        return "<not an expression>\n" + out.text;
    return out.text.substr(prefix.size(), out.text.size() - prefix.size() - 2);
}

// Expressions: warnings are on line 1, where the expression stands.
inline void expect_expressions(std::span<Golden const> cases, LowerDialect dialect) {
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptWarning> warnings;
        EXPECT_EQ(lower_expression_text(c.js, dialect, &warnings), c.rhai) << c.js;
        EXPECT_EQ(render(warnings), render(c.warnings)) << c.js;
    }
}

}  // namespace translate_test
