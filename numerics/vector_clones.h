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

// KV_SHUFFLE(v, i0, i1, ...): the vector {v[i0], v[i1], ...} of a GNU vector `v` (a
// `vector_size` type, named, as it is read twice), one constant index per lane, the values moved
// untouched (bit for bit: signs of zero and the payloads of NaNs as they were). One spelling for
// both compilers: clang and GCC from 12 take __builtin_shufflevector; an older GCC has only
// __builtin_shuffle, whose mask is the integer vector a comparison of two such vectors gives.
// A macro, not a function: a call from an AVX2 clone into a function built for the baseline
// would pass the 32-byte vectors by another convention (clang refuses it, GCC's inliner fails
// on it), where the built-in stays inside the clone.
#if defined(__clang__) || __GNUC__ >= 12
#define KV_SHUFFLE(v, ...) __builtin_shufflevector(v, v, __VA_ARGS__)
#else
#define KV_SHUFFLE(v, ...) __builtin_shuffle(v, decltype(v < v){__VA_ARGS__})
#endif
