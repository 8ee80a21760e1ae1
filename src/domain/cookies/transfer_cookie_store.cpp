/*
 * Connects HTTP transfers to a shared cookie jar, filtering the text that passes in either
 * direction. Each operation reads the clock first and then holds the jar's lock for the jar access
 * alone. provider() wraps the store in two callbacks for the HTTP layer, one to read the Cookie
 * header and one to store Set-Cookie values.
 */
#include "domain/cookies/transfer_cookie_store.h"

#include <algorithm>
#include <chrono>

namespace domain::cookies {

namespace {

bool is_header_safe(std::string_view value) {
    return std::all_of(value.begin(), value.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        // Stricter than the check on the way out: bytes from 0x80 up are refused here but pass
        // there.
        return c == '\t' || (c >= 0x20 && c <= 0x7E);
    });
}

// A line break or other control byte would end or split the header line.
bool has_control_byte(std::string_view value) {
    return std::any_of(value.begin(), value.end(), [](char ch) {
        auto c = static_cast<unsigned char>(ch);
        return (c <= 0x08) || (c >= 0x0A && c <= 0x1F) || c == 0x7F;
    });
}

}  // namespace

std::uint64_t system_now_ms() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // A clock set before the epoch would otherwise wrap to a huge unsigned time.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

TransferCookieStore::TransferCookieStore(SharedCookieJar jar, Clock now)
    : jar_(std::move(jar)), now_(std::move(now)) {}

void TransferCookieStore::set_cookies(std::vector<std::string> const& set_cookie_values,
                                      std::string_view url) const {
    // One time serves the whole batch, so its new cookies tie on created_at and jar order decides
    // between them.
    auto now = now_();
    std::lock_guard guard(jar_->cookie_jar_lock);
    for (auto const& value : set_cookie_values) {
        if (is_header_safe(value)) jar_->jar.store_set_cookie_line(value, url, now);
    }
}

std::optional<std::string> TransferCookieStore::cookies(std::string_view url) const {
    auto now = now_();
    std::optional<std::string> header;
    {
        std::lock_guard guard(jar_->cookie_jar_lock);
        header = jar_->jar.cookie_header(url, now);
    }
    // The joined header is tested as a whole, so one control byte in a chosen cookie withholds all
    // of them.
    if (!header || has_control_byte(*header)) return std::nullopt;
    return header;
}

std::shared_ptr<platform::http::CookieProvider> TransferCookieStore::provider() const {
    auto provider = std::make_shared<platform::http::CookieProvider>();
    // The callbacks share ownership of a copy of this store, so they stay usable after this object
    // is destroyed.
    auto store = std::make_shared<TransferCookieStore>(*this);
    provider->cookie_header = [store](std::string_view url) { return store->cookies(url); };
    provider->store = [store](std::string_view url, std::vector<std::string> const& values) {
        store->set_cookies(values, url);
    };
    return provider;
}

}  // namespace domain::cookies
