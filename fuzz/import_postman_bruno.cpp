// Reads arbitrary bytes as JSON and hands the value to the Postman collection
// and environment importers, the Bruno collection importer and environment
// conversion, and the auth readers of both formats through the one mapping.
// None of it may crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "domain/import/bruno/auth.h"
#include "domain/import/bruno/collection.h"
#include "domain/import/map_auth.h"
#include "domain/import/notes.h"
#include "domain/import/postman/auth.h"
#include "domain/import/postman/collection.h"
#include "domain/import/postman/request.h"
#include "platform/json/parse.h"

namespace imp = domain::import;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    auto value = platform::json::parse_bytes(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!value) return 0;
    auto const& v = *value;

    if (auto postman = imp::postman::import_collection(v))
        (void)imp::note_dynamic_variables(postman->collections.front().items, "fuzz", *postman);
    (void)imp::postman::import_environment(v);
    (void)imp::postman::convert_request(v, {}, {});
    (void)imp::bruno::import_collection(v);
    imp::IdCounter ids;
    std::vector<imp::ImportNote> notes;
    (void)imp::bruno::convert_environment(v, ids, notes);

    domain::auth::AuthState inherited;
    inherited.kind = domain::auth::AuthKind::bearer;
    inherited.token = "inherited";
    for (bool basic_default : {true, false}) {
        (void)imp::map_auth(imp::postman::convert_auth(v), inherited, basic_default);
        (void)imp::map_auth(imp::bruno::convert_auth(v), inherited, basic_default);
    }
    return 0;
}
