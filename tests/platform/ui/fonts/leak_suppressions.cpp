// fontconfig 2.14 keeps a little of each configuration it parses to the end
// of the process; the leak checker is told to leave it out.
extern "C" char const* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
