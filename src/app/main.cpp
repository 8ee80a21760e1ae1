// Entry of the velmor desktop application. The window and the application
// model come with their own modules; until then the program starts and exits.
// Started by git as its askpass helper, it answers the prompt instead.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/askpass_client.h"
#include "app/startup/trace.h"

int main(int argc, char** argv) {
    app::startup::record_start_instant();
    std::vector<std::string> args(argv, argv + argc);
    if (auto mode = app::askpass_mode(args, std::getenv("VELMOR_ASKPASS_SOCKET")))
        return app::run_askpass(*mode, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO);
    std::puts("velmor 0.1.0: the application window is not built yet");
    return 0;
}
