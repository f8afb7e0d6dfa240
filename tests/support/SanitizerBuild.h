// Which sanitizer a test binary was built with: gcc and clang say so in different ways.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define DRUNE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DRUNE_TEST_ASAN 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define DRUNE_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DRUNE_TEST_TSAN 1
#endif
#endif

namespace TestSupport {

#ifdef DRUNE_TEST_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#ifdef DRUNE_TEST_TSAN
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif

}  // namespace TestSupport
