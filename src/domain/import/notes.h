// Notes of the import report that every importer adds the same way: the
// dynamic variables that arrive unresolved, and the summary of the scripts
// of one collection, folder or request.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "domain/import/result.h"
#include "domain/opencollection/runtime.h"

namespace domain::import {

// The scripts of one collection, folder or request as an importer stores
// them (verbatim, with their dialect), and what the report counts of them.
struct ImportedScripts {
    opencollection::RequestRuntime runtime;
    std::size_t scripts = 0;
    std::size_t attention = 0;
    std::vector<std::string> warnings;
};

// Reads every double-brace reference in the requests below `items` (URL,
// body texts, auth texts, row keys and values) and adds one note naming the
// "$" names that are no dynamic variable, date or "now" of ours and the
// "process.env." names; nothing when there are none.
void note_dynamic_variables(std::vector<collection::CollectionItem> const& items, std::string_view location,
                            ImportResult& result);

// Nothing for no scripts. Otherwise a script summary, and when something
// needs attention a note with the counts and one note per warning.
void note_scripts(std::span<std::string const> path, std::size_t scripts, std::size_t attention,
                  std::span<std::string const> warnings, ImportResult& result);
inline void note_scripts(std::span<std::string const> path, ImportedScripts const& scripts,
                         ImportResult& result) {
    note_scripts(path, scripts.scripts, scripts.attention, scripts.warnings, result);
}

}  // namespace domain::import
