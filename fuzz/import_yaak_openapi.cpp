// Reads arbitrary bytes as JSON and runs the Yaak importer without a key and
// with a fixed key, and the OpenAPI importer, over whatever parses; the same
// bytes also go through the workspace-key reader and the "YENC_" opener, as
// they are and with the prefix put in front. None of it may crash, hang or run
// out of memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/import/openapi/import.h"
#include "domain/import/yaak/import.h"
#include "domain/import/yaak/workspace_key.h"
#include "platform/json/parse.h"

namespace yaak = domain::import::yaak;

namespace {

yaak::WorkspaceKey const& fixed_key() {
    static auto const key =
        *yaak::decode_workspace_key("YK041061050R3GG28A1C60T3GF208H44RM2MB1E60S38DHR78Y3WG0");
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    if (auto value = platform::json::parse_bytes(bytes)) {
        (void)yaak::import_export(*value, std::nullopt);
        (void)yaak::import_export(*value, fixed_key());
        (void)domain::import::openapi::import_spec(*value);
    }
    (void)yaak::decode_workspace_key(bytes);
    (void)yaak::decrypt_secure_value(fixed_key(), bytes);
    (void)yaak::decrypt_secure_value(fixed_key(), "YENC_" + std::string(bytes));
    (void)yaak::decrypt_bytes(fixed_key(), bytes);
    (void)yaak::decrypt_bytes(fixed_key(), "yA4k3nC\x01" + std::string(bytes));
    return 0;
}
