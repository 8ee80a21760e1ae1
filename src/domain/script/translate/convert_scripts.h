// Converting stored scripts between syntaxes (`ScriptConverter`): one script
// (Postman to the Bruno dialect by the rewrite rules, Bruno to Postman, or
// either to Rhai by translation), a list of scripts, and every script of an
// item tree. A script that does not convert keeps its code and syntax, and
// the counts say why. A script converts only when
// it is made wholly of calls whose conversion is known to behave as its
// dialect does (exact_conversions.h); otherwise it stays in its dialect,
// where it keeps working. Safe on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "domain/collection/model.h"
#include "domain/opencollection/runtime.h"
#include "domain/script/rhai_run_check.h"

namespace domain::script::translate {

using opencollection::RuntimeScript;
using opencollection::ScriptKind;
using opencollection::ScriptSyntax;

// A script a conversion left as written, and why.
struct RefusedScript {
    // The names down to the script's folder or request, joined with " / ".
    std::string location;
    ScriptKind kind = ScriptKind::before_request;
    ScriptSyntax syntax = ScriptSyntax::postman;
    // Why it has no conversion ("line 2, ..., has no conversion known to
    // behave the same").
    std::string reason;

    bool operator==(RefusedScript const&) const = default;
};

struct ConversionCounts {
    // The syntax the scripts were brought to.
    ScriptSyntax target = ScriptSyntax::rhai;
    std::size_t converted = 0;
    // Left as written: the conversion was refused.
    std::size_t kept = 0;
    // JavaScript scripts already in the target syntax.
    std::size_t unchanged = 0;
    // One per kept script, in conversion order.
    std::vector<RefusedScript> refused;

    ConversionCounts& operator+=(ConversionCounts const& other);
    bool operator==(ConversionCounts const&) const = default;
};

// Converts scripts to one target syntax and counts them; the engines the
// checks of a conversion to Rhai need are built once per converter.
class ScriptConverter {
public:
    explicit ScriptConverter(ScriptSyntax target) : target_(target) { counts_.target = target; }

    // Converts one script; none when it was converted, else why not
    // (empty when it takes no part in a conversion).
    std::optional<std::string> convert(RuntimeScript& script);
    // Every script of the list that wants conversion, counted under `location`.
    void convert_all(std::vector<RuntimeScript>& scripts, std::string_view location);
    // Every script of every folder (its own first, then its children) and
    // request below `items`; `location` names what holds them.
    void convert_items(std::vector<collection::CollectionItem>& items, std::string_view location);

    ConversionCounts const& counts() const { return counts_; }
    ConversionCounts take_counts() {
        auto out = std::move(counts_);
        counts_ = {};
        counts_.target = target_;
        return out;
    }

private:
    // The new code, or why there is none.
    struct Outcome {
        std::optional<std::string> code;
        std::string refusal;
    };
    Outcome outcome(RuntimeScript const& script);

    ScriptSyntax target_;
    RhaiRunCheck check_;
    ConversionCounts counts_;
    // Collections repeat the same script across many requests.
    std::unordered_map<std::string, Outcome> outcomes_;
};

// "Rhai", "Postman" or "Bruno".
std::string_view syntax_name(ScriptSyntax syntax);

// Whether the script is one a conversion to `target` applies to: not Rhai,
// not already in the target syntax, and not blank.
bool wants_conversion(RuntimeScript const& script, ScriptSyntax target);

}  // namespace domain::script::translate
