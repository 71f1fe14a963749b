#pragma once

// KEST_VECTOR_CLONES before a function written so that it vectorises builds it for AVX2 too, where
// the compiler can choose the version at run time. Not under the sanitizers: their instrumented
// resolver of the clones would run before they are set up.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define KEST_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KEST_VECTOR_CLONES
#endif

namespace kest {

#if defined(__x86_64__)
/// Whether the processor has AVX2, for the paths written for it by hand; asked once.
inline bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace kest
