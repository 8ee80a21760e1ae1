// Spotting JavaScript kept in a Rhai script (pasted or typed from another
// client, or left by a conversion): text that does not parse as Rhai yet
// reads as Postman or Bruno JavaScript. The editor says so with the way out,
// and a send that fails on it says the same instead of only the parse error.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "domain/opencollection/runtime.h"
#include "domain/script/translate/lower.h"

namespace domain::script::translate {

struct ForeignDialect {
    // Postman or Bruno.
    opencollection::ScriptSyntax syntax;
    // Rhai's parse error, or the object Rhai lacks; its line, counted from 0.
    std::string parse_error;
    std::optional<std::size_t> line;
};

// None when the text reads as neither dialect. One that does not parse as
// Rhai names the `pm`, `postman` or `bru` object, or is JavaScript that
// calls Bruno's `test`, `expect`, `req.` or `res.`. One that parses reads
// such an object where a Rhai script of `kind` has none (`pm`, `postman`,
// `bru`; `res` before the request; a call of `expect`) without declaring it;
// `parse_error` then says what it uses.
std::optional<ForeignDialect> javascript_in_rhai(std::string_view code, opencollection::ScriptKind kind);

// "Switch to Postman": the editor's button that makes the script the
// dialect it is written in.
std::string dialect_switch_label(opencollection::ScriptSyntax syntax);

// "This is Postman JavaScript, not Rhai (<parse error>). Press "Switch to
// Postman" above the script editor to run it as written."
std::string foreign_dialect_message(ForeignDialect const& found);

}  // namespace domain::script::translate
