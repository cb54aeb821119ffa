// MERANTOK_UNTRACED marks a loop kernel, such as a big-integer limb loop, that
// holds no decision worth steering a fuzzer by: the fuzz build leaves it out
// of its coverage, whose comparison tracing in such loops costs most of a
// run's time. Other builds ignore it.
#pragma once

#if defined(__clang__)
#define MERANTOK_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define MERANTOK_UNTRACED
#endif
