// This program's windows leave display threads winding down at exit, and the
// leak checker's tracer now and then faults on them after every test has
// passed. Its tests run under the address and undefined-behaviour checks
// without the leak check; the application's window programs keep it.
extern "C" char const* __asan_default_options() { return "detect_leaks=0"; }
