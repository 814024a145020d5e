// The exit status of varnet-check, which scripts rely on.
#pragma once

inline constexpr int kExitAllTrue = 0;    // every file's verdict true
inline constexpr int kExitSomeFalse = 1;  // some verdict false
inline constexpr int kExitUsageError = 2; // a usage error, or a file that could not be read
