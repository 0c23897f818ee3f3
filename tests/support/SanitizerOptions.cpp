// Defaults for the sanitizer build of the test programs, read by the
// sanitizer runtime before main(). LeakSanitizer skips the leaks listed in
// the suppressions file (allocations that Qt and the font libraries keep for
// the life of the process), and names each entry that matched; every other
// leak still fails the test.
// ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS set by hand still apply on top.

extern "C" {

const char *__lsan_default_options()
{
    return "suppressions='" ZS_LEAK_SUPPRESSIONS "'";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
}
