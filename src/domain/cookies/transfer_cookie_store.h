// The cookie store an HTTP client reads and fills during a transfer
// (`TransferCookieStore`): the Cookie header of every hop from a shared jar,
// and every Set-Cookie value of every response into it. Also the shared jar
// itself (`SharedCookieJar`) that runs and transfers hold.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/cookies/jar.h"
#include "platform/http/client.h"

namespace domain::cookies {

// A jar behind the "cookie jar lock", shared by reference count.
struct LockedCookieJar {
    std::mutex cookie_jar_lock;
    CookieJar jar;
};
using SharedCookieJar = std::shared_ptr<LockedCookieJar>;

// Milliseconds since the Unix epoch from the system clock; 0 before it.
std::uint64_t system_now_ms();

class TransferCookieStore {
public:
    using Clock = std::function<std::uint64_t()>;

    explicit TransferCookieStore(SharedCookieJar jar, Clock now = system_now_ms);

    // Values holding a byte other than tab or 0x20..0x7E are skipped.
    void set_cookies(std::vector<std::string> const& set_cookie_values, std::string_view url) const;
    // None when no cookie applies or the text would break the header line.
    std::optional<std::string> cookies(std::string_view url) const;

    // The client hooks, sharing this store's jar.
    std::shared_ptr<platform::http::CookieProvider> provider() const;

private:
    SharedCookieJar jar_;
    Clock now_;
};

}  // namespace domain::cookies
