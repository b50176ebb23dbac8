#pragma once

// What `skarnet --version` says about the build. The definitions are generated at every build
// (cmake/BuildCommit.cmake), so that they follow the sources.

namespace Skarnet
{
/// The project's version, "0.1.0".
const char* GetBuildVersion();
/// The commit the sources were at, with "-dirty" when they had changes not committed; "unknown" when
/// they were not a git checkout (or git was missing).
const char* GetBuildCommit();
} // namespace Skarnet
