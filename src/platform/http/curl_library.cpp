#include "platform/http/curl_library.h"

#include "platform/process/shared_library.h"

namespace platform::http {

namespace {

// The name libcurl's ABI has kept since 7.16.
constexpr char kSoname[] = "libcurl.so.4";

Result<CurlLibrary> bind_all() {
    CurlLibrary c{};
    process::Symbol const symbols[] = {
        {"curl_global_init", c.global_init},
        {"curl_easy_init", c.easy_init},
        {"curl_easy_cleanup", c.easy_cleanup},
        {"curl_easy_reset", c.easy_reset},
        {"curl_easy_setopt", c.easy_setopt},
        {"curl_easy_getinfo", c.easy_getinfo},
        {"curl_easy_pause", c.easy_pause},
        {"curl_easy_strerror", c.easy_strerror},
        {"curl_multi_init", c.multi_init},
        {"curl_multi_cleanup", c.multi_cleanup},
        {"curl_multi_add_handle", c.multi_add_handle},
        {"curl_multi_remove_handle", c.multi_remove_handle},
        {"curl_multi_perform", c.multi_perform},
        {"curl_multi_poll", c.multi_poll},
        {"curl_multi_info_read", c.multi_info_read},
        {"curl_multi_strerror", c.multi_strerror},
        {"curl_share_init", c.share_init},
        {"curl_share_cleanup", c.share_cleanup},
        {"curl_share_setopt", c.share_setopt},
        {"curl_share_strerror", c.share_strerror},
        {"curl_slist_append", c.slist_append},
        {"curl_slist_free_all", c.slist_free_all},
        {"curl_url", c.url},
        {"curl_url_set", c.url_set},
        {"curl_url_cleanup", c.url_cleanup},
        {"curl_url_strerror", c.url_strerror},
    };
    TRY(process::open_and_bind(kSoname, symbols));
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return fail("libcurl could not be initialised");
    return c;
}

}  // namespace

Result<CurlLibrary const*> load_curl() { return process::load_once<bind_all>(); }

CurlLibrary const& curl() {
    auto loaded = load_curl();
    if (!loaded) fatal("libcurl used although it did not load");
    return **loaded;
}

}  // namespace platform::http
