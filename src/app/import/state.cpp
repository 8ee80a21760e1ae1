/*
 * Maps an import phase to its fixed text; the last phase leaves the switch for the final return,
 * which also serves a value outside the enumerators.
 */
#include "app/import/state.h"

namespace app::import {

std::string_view phase_label(ImportPhase phase) {
    switch (phase) {
        case ImportPhase::ReadingFile: return "Reading file";
        case ImportPhase::ParsingCollection: return "Parsing collection";
        case ImportPhase::ParsingOpenApi: return "Parsing OpenAPI specification";
        case ImportPhase::ReadingProjectFiles: return "Reading project files";
        case ImportPhase::ReadingBrunoFiles: return "Reading Bruno collection files";
        case ImportPhase::SynthesizingRequests: break;
    }
    return "Synthesizing requests";
}

}  // namespace app::import
