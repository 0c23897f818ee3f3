#pragma once

#include <cstdio>
#include <cstdlib>

// A fuzz target's invariant: a violation aborts, which libFuzzer reports
// with the input and the corpus replay test as a crash.
inline void fuzzCheck(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
        std::abort();
    }
}
