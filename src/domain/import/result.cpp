/*
 * Shortens note locations to a byte limit and picks the text that stands for a whole result,
 * falling back on `format_label` when it holds no collection, environment or globals.
 */
#include "domain/import/result.h"

namespace domain::import {

ImportNote::ImportNote(std::string where, std::string what, bool left_out)
    : location(std::move(where)), message(std::move(what)), skipped(left_out) {
    if (location.size() <= kMaxNoteLocation) return;
    // Steps back while the first byte to be dropped is a continuation byte. With a three-byte
    // character at bytes 1023 to 1025, `cut` goes from 1024 to 1023 and the whole character goes.
    // The "…" is added after the cut, so the result may pass the limit by its three bytes.
    std::size_t cut = kMaxNoteLocation;
    while (cut > 0 && (static_cast<unsigned char>(location[cut]) & 0xC0) == 0x80) --cut;
    location.resize(cut);
    location += "…";
}

std::string_view format_label(ImportFormat format) {
    switch (format) {
        case ImportFormat::postman_collection: return "Postman collection";
        case ImportFormat::postman_environment: return "Postman environment";
        case ImportFormat::bruno_collection: return "Bruno collection";
        case ImportFormat::bruno_environment: return "Bruno environment";
        case ImportFormat::bruno_collection_folder: return "Bruno collection folder";
        case ImportFormat::openapi: return "OpenAPI specification";
        case ImportFormat::yaak: return "Yaak workspace";
        case ImportFormat::insomnia: return "Insomnia";
        case ImportFormat::other: break;
    }
    // Reached for `other`, and for a value that matches no enumerator.
    return "Import";
}

std::string display_name(ImportResult const& result) {
    if (!result.collections.empty()) return result.collections.front().name;
    if (!result.environments.empty()) return result.environments.front().name;
    if (result.globals) return result.globals->name;
    return std::string(format_label(result.format));
}

}  // namespace domain::import
