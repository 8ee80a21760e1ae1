/*
 * Passes the address as one separate argument, so an & or a quote inside it reaches the opener
 * without any escaping.
 */
#include "app/oauth2/browser_launcher.h"

#include "platform/process/process.h"

namespace app::oauth2 {

platform::Result<void> XdgOpenLauncher::open(std::string_view url) {
    platform::process::Command command;
    command.program = "xdg-open";
    command.args = {std::string(url)};
    command.env = platform::process::environment_with({});
    return platform::process::spawn_detached(command);
}

}  // namespace app::oauth2
