// Process-level platform services for the app: the binary's folder, a monotonic clock and
// shutting the platform down.
#pragma once

#include <string>

namespace engine {

// Folder of the running binary, ending in '/', or "" when unknown.
std::string ExecutableDir();
// Seconds on a monotonic clock.
double NowSeconds();
// Releases what the platform opened (call once, at exit).
void ShutdownPlatform();

}  // namespace engine
