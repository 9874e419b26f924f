// fontconfig keeps its configuration and pattern caches for the life of the
// process; under the leak checker of sanitizer builds they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
