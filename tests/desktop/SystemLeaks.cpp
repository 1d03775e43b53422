// Leak checking in sanitizer builds ignores what system libraries keep for the whole process (the
// same list as lsan.supp, which the smoke test hands to the e-book).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
