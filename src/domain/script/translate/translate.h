// The translation entry: a Postman- or Bruno-syntax script's Rhai form with
// its warnings, shared process-wide through a bounded cache; the warnings
// a script editor shows; and the write-back of request rows a script set.
// Used by script runs, script editors, completions, conversions and the
// importers' counts.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/request/rows.h"
#include "domain/script/translate/lower.h"

namespace domain::script::translate {

using opencollection::RuntimeScript;
using opencollection::ScriptKind;
using opencollection::ScriptSyntax;

struct TranslatedScript {
    std::string text;
    // The lowering's warnings, then one per sandbox path without equivalent.
    std::vector<ScriptWarning> warnings;
};

using SharedTranslation = std::shared_ptr<TranslatedScript const>;

inline constexpr std::size_t kTranslationCacheEntries = 128;

// Never fails; callers pass postman or bruno.
TranslatedScript translate_script(ScriptSyntax syntax, std::string_view source);

// The shared translation for (syntax, kind, text); the kind only keys the
// entry. Safe from any thread; no lock is held while translating.
SharedTranslation translate_script_cached(ScriptSyntax syntax, ScriptKind kind, std::string_view source);

// Entries the cache holds now (for tests and diagnostics).
std::size_t translation_cache_size();

// Empty for a Rhai script and for blank code.
std::vector<ScriptWarning> script_warnings(RuntimeScript const& script);

// Whether a "pm." / "postman." path has an equivalent in the Postman
// runtime.
bool is_supported_pm_path(std::string_view path);

// Sets the value of the first row whose key matches ASCII
// case-insensitively (and enables it), or appends an enabled row.
void upsert_request_row(std::vector<request::KeyValue>& rows, std::string_view key, std::string_view value);

}  // namespace domain::script::translate
