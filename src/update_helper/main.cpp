// Entry of velmor-update-helper, which swaps in a downloaded version of velmor.
// Until the swap is built it starts and exits.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("velmor-update-helper 0.1.0: nothing to do yet");
    return 0;
}
