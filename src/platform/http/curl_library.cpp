#include "platform/http/curl_library.h"

#include <atomic>

#include "platform/process/shared_library.h"

namespace platform::http {

namespace {

// The name libcurl's ABI has kept since 7.16.
constexpr char kSoname[] = "libcurl.so.4";

std::atomic<CurlLibrary const*> g_loaded{nullptr};

Result<CurlLibrary> bind_all() {
    auto lib = process::SharedLibrary::open(kSoname);
    if (!lib) return fail(lib.error().message);
    CurlLibrary c{};
    bool ok = true;
    auto bind = [&](auto& fn, char const* name) {
        if (!lib->bind(fn, name)) ok = false;
    };
    bind(c.global_init, "curl_global_init");
    bind(c.easy_init, "curl_easy_init");
    bind(c.easy_cleanup, "curl_easy_cleanup");
    bind(c.easy_reset, "curl_easy_reset");
    bind(c.easy_setopt, "curl_easy_setopt");
    bind(c.easy_getinfo, "curl_easy_getinfo");
    bind(c.easy_pause, "curl_easy_pause");
    bind(c.easy_strerror, "curl_easy_strerror");
    bind(c.multi_init, "curl_multi_init");
    bind(c.multi_cleanup, "curl_multi_cleanup");
    bind(c.multi_add_handle, "curl_multi_add_handle");
    bind(c.multi_remove_handle, "curl_multi_remove_handle");
    bind(c.multi_perform, "curl_multi_perform");
    bind(c.multi_poll, "curl_multi_poll");
    bind(c.multi_info_read, "curl_multi_info_read");
    bind(c.multi_strerror, "curl_multi_strerror");
    bind(c.share_init, "curl_share_init");
    bind(c.share_cleanup, "curl_share_cleanup");
    bind(c.share_setopt, "curl_share_setopt");
    bind(c.share_strerror, "curl_share_strerror");
    bind(c.slist_append, "curl_slist_append");
    bind(c.slist_free_all, "curl_slist_free_all");
    bind(c.url, "curl_url");
    bind(c.url_set, "curl_url_set");
    bind(c.url_cleanup, "curl_url_cleanup");
    bind(c.url_strerror, "curl_url_strerror");
    if (!ok) return fail(std::string(kSoname) + " lacks functions this program needs");
    if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return fail("libcurl could not be initialised");
    return c;
}

}  // namespace

Result<CurlLibrary const*> load_curl() {
    // A function-local static: the first caller loads, any other waits.
    static Result<CurlLibrary> const loaded = bind_all();
    if (!loaded) return fail(loaded.error().message);
    g_loaded.store(&*loaded, std::memory_order_release);
    return &*loaded;
}

CurlLibrary const& curl() {
    auto const* c = g_loaded.load(std::memory_order_acquire);
    if (!c) fatal("libcurl used before it was loaded");
    return *c;
}

}  // namespace platform::http
