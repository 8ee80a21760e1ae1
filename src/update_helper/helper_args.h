// The update helper's command line: whether to start Velmor again afterwards
// and the arguments handed on to it, kept byte for byte.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace update_helper {

struct HelperArgs {
    bool launch = true;
    std::vector<std::string> pass_through;
};

// `args` excludes the program name. Only the first argument is looked at:
// "--launch <value>" or "--launch=<value>", where only "false" turns the
// relaunch off.
HelperArgs parse_helper_args(std::span<std::string const> args);

}  // namespace update_helper
