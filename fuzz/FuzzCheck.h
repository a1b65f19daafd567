#pragma once
// A property a fuzz target asserts: when it does not hold, the input is a finding. Aborts (which
// libFuzzer and the replay program both report with the input) after saying what failed.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
