// Reads arbitrary bytes as a workspace session document followed by the two
// overlay files (the parts split at NUL bytes), and puts every tab's secret
// values and device paths back the way the session reader does. A document
// that reads is written and read again and must come back equal; a tab's
// request split for saving and merged back must come back as it was. None of
// it may crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/storage/documents/profile_documents.h"
#include "domain/persistence/header.h"
#include "domain/persistence/overlay.h"
#include "domain/persistence/session.h"
#include "platform/records/read.h"

namespace persistence = domain::persistence;
namespace so = domain::persistence::secret_overlay;
namespace keys = domain::persistence::overlay_keys;

namespace {

std::string_view next_part(std::string_view& rest) {
    auto const cut = rest.find('\0');
    auto part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<char const*>(data), size);
    auto const session_bytes = next_part(rest);
    auto const secrets_bytes = next_part(rest);
    auto const paths_bytes = next_part(rest);

    auto doc = platform::records::read_json_bytes<persistence::SessionDocument>(session_bytes);
    if (!doc) return 0;
    (void)persistence::check_document_header(doc->kind, persistence::kSessionKind, doc->schema_version);
    auto again = platform::records::read_json_bytes<persistence::SessionDocument>(
        app::storage::documents::encode_document(*doc));
    if (!again || !(*again == *doc)) std::abort();

    auto const secrets = platform::records::read_json_bytes<persistence::SecretOverlay>(secrets_bytes)
                             .value_or(persistence::SecretOverlay{})
                             .values;
    auto const paths = platform::records::read_json_bytes<persistence::DevicePathOverlay>(paths_bytes)
                           .value_or(persistence::DevicePathOverlay{})
                           .paths;
    for (auto const& tab : doc->tabs) {
        auto const owner = keys::session_tab_owner("w", tab.id);
        (void)so::merge_request(tab.request.request, keys::overlay_entries_under(secrets, owner),
                                keys::overlay_entries_under(paths, owner));
        auto split = so::split_request(tab.request.request);
        auto merged = so::merge_request(split.stored, split.secrets, split.device_paths);
        if (!merged || !(*merged == tab.request.request)) std::abort();
    }
    return 0;
}
