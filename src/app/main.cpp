// Entry of the velmor desktop application. The window and the application
// model come with their own modules; until then the program starts and exits.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("velmor 0.1.0: the application window is not built yet");
    return 0;
}
