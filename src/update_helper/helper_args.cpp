/*
 * Decides from the first argument whether to relaunch, and hands on what follows the launch
 * option, or the whole list when there is none.
 */
#include "update_helper/helper_args.h"

#include <string_view>

#include "platform/json/scan.h"

namespace update_helper {

HelperArgs parse_helper_args(std::span<std::string const> args) {
    HelperArgs out;
    if (args.empty()) return out;
    std::string_view first = args[0];
    if (first == "--launch") {
        // A bare --launch leaves the relaunch on; "--launch false a b" turns it off and hands on a
        // and b.
        out.launch = !(args.size() > 1 && args[1] == "false");
        if (args.size() > 2) out.pass_through.assign(args.begin() + 2, args.end());
        return out;
    }
    if (first.size() > 8 && first.starts_with("--launch=") && platform::json::valid_utf8(first)) {
        out.launch = first != "--launch=false";
        out.pass_through.assign(args.begin() + 1, args.end());
        return out;
    }
    out.pass_through.assign(args.begin(), args.end());
    return out;
}

}  // namespace update_helper
