// What the fuzz harnesses share: a check that stops the run with a message, so a broken
// property is a finding just like a crash.
#pragma once
#include <cstdio>
#include <cstdlib>

#define QV_FUZZ_CHECK(cond)                                                              \
  do {                                                                                   \
    if (!(cond)) {                                                                       \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond);   \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)
