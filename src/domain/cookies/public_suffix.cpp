#include "domain/cookies/public_suffix.h"

#include <libpsl.h>

#include <string>

namespace domain::cookies {

namespace {

// The newest of the system's list file and the library's built-in copy;
// loaded once and only read afterwards, which libpsl allows from any thread.
psl_ctx_t const* suffix_list() {
    static psl_ctx_t const* const list = [] {
        psl_ctx_t const* ctx = psl_latest(nullptr);
        return ctx ? ctx : psl_builtin();
    }();
    return list;
}

}  // namespace

bool is_public_suffix(std::string_view domain) {
    auto const* list = suffix_list();
    // A fully qualified name ("co.uk.") is the same registry; the list
    // only knows the form without the final dot.
    if (domain.ends_with('.')) domain.remove_suffix(1);
    if (!list || domain.empty()) return false;
    std::string text(domain);
    return psl_is_public_suffix2(list, text.c_str(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
}

}  // namespace domain::cookies
