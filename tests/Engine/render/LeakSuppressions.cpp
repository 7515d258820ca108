// Leaks that are not ours, for LeakSanitizer runs under a real X server (Xvfb): SDL's X11 driver
// connects to D-Bus, whose library keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
