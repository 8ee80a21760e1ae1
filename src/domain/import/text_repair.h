// Imported text that is not UTF-8 made UTF-8 before it reaches the profile,
// whose files cannot hold it: each byte outside a UTF-8 sequence is read as
// Latin-1, or becomes U+FFFD where Latin-1 codes no text, and the report
// gets one note per item so changed, naming the item and its fields. Every
// import result passes through it on its way into the profile.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "domain/collection/model.h"
#include "domain/import/result.h"
#include "domain/request/request_state.h"
#include "platform/text/utf8_repair.h"

namespace domain::import {

// "Text that is not UTF-8 in its " + fields + kLatin1Read, or kLatin1Replaced
// when some byte became U+FFFD.
inline constexpr std::string_view kNotUtf8Note = "Text that is not UTF-8 in its ";
inline constexpr std::string_view kLatin1Read = " was read as Latin-1";
inline constexpr std::string_view kLatin1Replaced =
    " was read as Latin-1, each byte that codes no Latin-1 text as U+FFFD";

// What one repair changed in a request: the names of its fields that held
// such text, in field order, and how.
struct RequestRepair {
    std::vector<std::string> fields;
    platform::text::Utf8Repair done;
};
RequestRepair repair_request_state(request::RequestState& request);

// The collections (with their folders, requests and environments), the
// stand-alone environments and the globals of the result.
void repair_import_texts(ImportResult& result);

// Requests that arrive outside a collection (an application's history), the
// notes under `location` and each request's name.
void repair_request_texts(std::span<collection::SavedRequest> requests, std::string const& location,
                          std::vector<ImportNote>& notes);

}  // namespace domain::import
