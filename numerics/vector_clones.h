// KV_AVX2_CLONES before a function builds it twice, for AVX2 and for the
// baseline processor, and the loader picks the clone the processor runs. A
// cloned loop does the same operations in the same order in both (the AVX2
// target brings no fused multiply-add), so both give the same bits.
//
// ThreadSanitizer's run-time is not yet started when the loader picks a
// clone, and the program dies at load; that build takes the plain code.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define KV_AVX2_CLONES
#else
#define KV_AVX2_CLONES [[gnu::target_clones("avx2", "default")]]
#endif
