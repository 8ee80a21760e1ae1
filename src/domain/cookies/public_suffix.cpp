#include "domain/cookies/public_suffix.h"

#include <libpsl.h>

#include <string>

#include "platform/process/shared_library.h"

namespace domain::cookies {

namespace {

// libpsl is opened at the first cookie that names a domain: it and the IDNA
// and Unicode libraries it brings are not mapped into a process that keeps
// no such cookie.
struct PslLibrary {
    decltype(&::psl_latest) latest;
    decltype(&::psl_builtin) builtin;
    decltype(&::psl_is_public_suffix2) is_public_suffix2;
};

platform::Result<PslLibrary> bind_psl() {
    PslLibrary p{};
    platform::process::Symbol const symbols[] = {
        {"psl_latest", p.latest},
        {"psl_builtin", p.builtin},
        {"psl_is_public_suffix2", p.is_public_suffix2},
    };
    TRY(platform::process::open_and_bind("libpsl.so.5", symbols));
    return p;
}

struct SuffixList {
    PslLibrary const* lib = nullptr;
    psl_ctx_t const* ctx = nullptr;
};

// The newest of the system's list file and the library's built-in copy;
// loaded once and only read afterwards, which libpsl allows from any thread.
SuffixList const& suffix_list() {
    static SuffixList const list = [] {
        SuffixList l;
        auto lib = platform::process::load_once<bind_psl>();
        if (!lib) return l;
        l.lib = *lib;
        l.ctx = l.lib->latest(nullptr);
        if (!l.ctx) l.ctx = l.lib->builtin();
        return l;
    }();
    return list;
}

}  // namespace

bool is_public_suffix(std::string_view domain) {
    auto const& list = suffix_list();
    // Without the library nothing can be told apart: every name counts as a
    // suffix, so no cookie claims a domain wider than its own host.
    if (!list.lib) return true;
    // A fully qualified name ("co.uk.") is the same registry; the list
    // only knows the form without the final dot.
    if (domain.ends_with('.')) domain.remove_suffix(1);
    if (!list.ctx || domain.empty()) return false;
    std::string text(domain);
    return list.lib->is_public_suffix2(list.ctx, text.c_str(), PSL_TYPE_ANY | PSL_TYPE_NO_STAR_RULE) != 0;
}

}  // namespace domain::cookies
