// Reads arbitrary bytes as a Postman file found on the machine: classified
// as the scan does, turned into history entries, imported as the import of
// a ticked item does, and taken as a stored IndexedDB request. No input may
// crash, hang or run out of memory, and the counts agree with what converts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "domain/onboarding/postman/import.h"
#include "domain/onboarding/postman/items.h"
#include "domain/onboarding/postman/store_history.h"
#include "platform/json/parse.h"

namespace {

namespace postman = domain::onboarding::postman;

// Larger inputs only slow the search down.
constexpr std::size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto document = platform::json::parse_bytes(text);
    if (!document) return 0;
    auto item = postman::classify_postman_json("/x/file.json", *document);
    auto entries = postman::history_entries(*document);
    auto requests = postman::history_requests(*document);
    if (entries && requests.size() > entries->size()) std::abort();
    if (!entries && !requests.empty()) std::abort();
    if (item && item->kind == postman::PostmanItemKind::History &&
        (!entries || item->count != entries->size()))
        std::abort();
    (void)postman::import_postman_text(text);
    if (document->is_object()) {
        if (auto entry = postman::convert_stored_request(document->as_object())) {
            postman::HistorySeen seen;
            if (!postman::keep_unique_history_entry(entry->second, seen)) std::abort();
            if (postman::keep_unique_history_entry(entry->second, seen)) std::abort();
        }
    }
    (void)postman::convert_key_value_rows(&*document);
    return 0;
}
