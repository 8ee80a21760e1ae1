// Entry of the velmor desktop application; the modes and start-up live in
// app/startup.
#include "app/startup/entry.h"

int main(int argc, char** argv) { return app::startup::main_entry(argc, argv); }
