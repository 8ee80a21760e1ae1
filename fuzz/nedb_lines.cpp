// Reads arbitrary bytes as an Insomnia NeDB file, then counts and exports
// what it holds the way the workspace listing and export do. No input may
// crash or hang (parent cycles included), and every stored document is an
// object whose "_id" is its key.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/onboarding/insomnia/database.h"
#include "domain/onboarding/insomnia/export.h"

namespace {

namespace insomnia = domain::onboarding::insomnia;

// Larger inputs only slow the search down.
constexpr std::size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    auto store = insomnia::parse_nedb_lines(std::string_view(reinterpret_cast<char const*>(data), size));
    insomnia::ParentLinks parents;
    for (auto const& [id, doc] : store) {
        auto const* key = doc.find("_id");
        if (!doc.is_object() || !key || !key->is_string() || key->as_string() != id) std::abort();
        if (doc.find("$$indexCreated") || doc.find("$$indexRemoved")) std::abort();
        if (auto const* parent = doc.find("parentId"); parent && parent->is_string())
            parents.emplace(id, parent->as_string());
    }
    for (auto const& [id, doc] : store) {
        if (insomnia::count_workspace_documents(store, parents, id) > store.size()) std::abort();
        auto resource = insomnia::to_export_resource(doc, "request");
        if (resource.find("type") || !resource.find("_type")) std::abort();
    }
    return 0;
}
