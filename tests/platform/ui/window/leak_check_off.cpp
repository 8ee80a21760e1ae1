// A program that links this runs its tests under the address and
// undefined-behaviour checks without the leak check: its windows leave
// display threads and modules winding down at exit, and the leak checker's
// tracer now and then faults on them after every test has passed. The
// application's other window programs keep it.
extern "C" char const* __asan_default_options() { return "detect_leaks=0"; }
