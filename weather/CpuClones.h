#pragma once

// A function built twice, for AVX2 and for plain x86-64, the version chosen
// when the program loads. g++ only: clang 14 leaves a member function with
// clones undefined at link time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define CORVANE_AVX2_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define CORVANE_AVX2_CLONES
#endif
