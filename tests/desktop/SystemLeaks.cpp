// Leak checking in sanitizer builds ignores what system libraries keep for the whole process (the
// same list as tests/lsan.supp, which the tests and the smoke test hand to their processes).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
