// The chai lowering: `expect(...)` / `pm.expect(...)` chains and the
// methods of chai's `assert`, written as one `chai_expect` call followed by
// the chain's words, which the chai runtime evaluates.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/translate/chain.h"
#include "domain/script/translate/context.h"

namespace domain::script::translate {

bool is_chai_chain(js::Node const& node);

// The names a script bound to chai (`const chai = require('chai')`) and to
// its expect (`const { expect: check } = require('chai')`), whose chains
// are chai chains too; kept for the lowering that runs on this thread while
// a scope is open.
class ChaiNamesScope {
public:
    ChaiNamesScope();
    ~ChaiNamesScope();
    ChaiNamesScope(ChaiNamesScope const&) = delete;
    ChaiNamesScope& operator=(ChaiNamesScope const&) = delete;

    // Whether the lowering in this scope has noted any name yet.
    bool noted_any() const { return !names_.modules.empty() || !names_.expects.empty(); }

    struct Names {
        std::set<std::string, std::less<>> modules;
        std::set<std::string, std::less<>> expects;
    };

private:
    Names names_;
    Names* saved_;
};
void note_chai_module_name(std::string_view name);
void note_chai_expect_name(std::string_view name);

// No result means a warning was written (after cutting the warnings back to
// the context's mark).
std::optional<std::string> lower_expect_chain(LowerContext& ctx, std::vector<ChainLink> links, js::Span span);

// The already lowered arguments of `assert.<method>(...)`; none for an
// unknown method or a count that does not fit.
// Whether chai 4's assert has a function of that name (the empty name is
// assert itself).
bool is_chai_assert_name(std::string_view method);
std::optional<std::string> lower_chai_assert(std::string_view method, std::span<std::string const> args);

// Whether chai itself has the word (a property or method).
bool is_chai_word(std::string_view name);
// The chai word nearest to a misspelt one (fewer than four edits away), as
// chai suggests it.
std::optional<std::string> closest_chai_word(std::string_view name);

// A chain word spelled for Rhai: reserved words get "_" appended.
std::string chai_word(std::string_view name);

// "/*re*/" and "/*rx*/" pattern arguments as run-time RegExp values.
std::string regex_marker_value(std::string_view text);

// A chai chain that is the whole body of an arrow function or test
// callback; an unsupported one throws when it runs.
std::string lower_chai_assertion(LowerContext& ctx, js::Node const& expression);

}  // namespace domain::script::translate
