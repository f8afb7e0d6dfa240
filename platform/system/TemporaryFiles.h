// The names of the files written beside their targets before they take their place, and the sweep of those a
// killed process left behind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace System {

// A temporary's name is "<target>.<kind>-<pid>-<n>": the kind says which writer made it ("tmp" for atomic
// file writes, "part" for downloads, "unzip" for unpacked entries), the pid which process owns it, n tells one
// process's temporaries apart.
class TemporaryFiles {
public:
  TemporaryFiles() = delete;

  static constexpr std::string_view kAtomicWrite = "tmp";
  static constexpr std::string_view kDownload = "part";
  static constexpr std::string_view kUnzip = "unzip";

  // The path of a new temporary for `target` (a path) owned by this process.
  static std::string PathFor(std::string_view target, std::string_view kind);
  // The owner's pid when `fileName` (no folder) has the pattern with one of the kinds above.
  static std::optional<long> Owner(std::string_view fileName);
  // Whether the process `pid` is alive and runs the same program as this one. A process whose program cannot be
  // read (another user's) counts as alive, so nothing is removed on a guess.
  static bool OwnerAlive(long pid);
  // Removes, in `folder` and below (links to folders not followed), every temporary whose owner is no longer
  // alive; this process's own are kept. Returns how many went. A missing folder removes nothing.
  static size_t RemoveStale(const std::string& folder);
};

}  // namespace System
