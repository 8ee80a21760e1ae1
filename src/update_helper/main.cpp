// Entry of velmor-update-helper, which swaps a downloaded version of velmor
// into the install folder and starts it again. Always exits with 0.
#include <string>
#include <vector>

#include "update_helper/run_helper.h"

int main(int argc, char** argv) {
    update_helper::HelperRun run;
    for (int i = 1; i < argc; ++i) run.args.emplace_back(argv[i]);
    update_helper::run_update_helper(std::move(run));
    return 0;
}
