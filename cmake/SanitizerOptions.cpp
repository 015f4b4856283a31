// Built into every program of the sanitizer build, so the options and the
// suppressions hold however it is started: by ctest, by a test that runs
// socktool, or by hand. The environment variables still override them.
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:detect_stack_use_after_return=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Leaks inside system libraries reported at exit; none of them is memory of ours.
// libdbus keeps its connection to the session bus (opened by Qt's platform
// integration on a desktop) until the process ends.
const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
}
