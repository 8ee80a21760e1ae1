// Opening an address in the user's default browser (`BrowserLauncher`). The
// program uses `XdgOpenLauncher`, which starts xdg-open with the address as
// its one argument, detached and without a shell; tests give their own.
#pragma once

#include <string_view>

#include "platform/result.h"

namespace app::oauth2 {

class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Fails with the reason the browser could not be started.
    virtual platform::Result<void> open(std::string_view url) = 0;
};

class XdgOpenLauncher final : public BrowserLauncher {
public:
    platform::Result<void> open(std::string_view url) override;
};

}  // namespace app::oauth2
