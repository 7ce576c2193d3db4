// Which platform's rules a path follows: POSIX compares names unchanged,
// Windows ignores letter case and refuses what its file systems would alter.
#pragma once

namespace varn {

// The path rule the order follows: POSIX compares components unchanged,
// Windows compares them after Unicode default lower-case mapping.
enum class PathRule { posix, windows };

#ifdef _WIN32
inline constexpr PathRule native_path_rule = PathRule::windows;
#else
inline constexpr PathRule native_path_rule = PathRule::posix;
#endif

}  // namespace varn
