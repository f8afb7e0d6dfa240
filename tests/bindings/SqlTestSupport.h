// What the SQL binding tests share: a bounded wait for background statements, and a fresh folder per test.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "host/services/Loom.h"

namespace SqlTestSupport {

// Background statements end within this; a wait past it is a failure.
inline constexpr auto BoundedWait = std::chrono::seconds(10);

// Whether every background slot came free within BoundedWait.
inline bool WaitForBackground() {
  auto until = std::chrono::steady_clock::now() + BoundedWait;
  while (Quick::Loom::NumThreads() > 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A new, empty folder "<prefix>-<process>-<serial>" in the system's temporary folder; the caller removes it.
inline std::filesystem::path FreshFolder(const std::string& prefix) {
  static std::atomic<int> serial{0};
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace SqlTestSupport
