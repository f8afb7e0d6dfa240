// VazizUDI::Logger: the analytics client's levelled lines on the engine log, each with its "[VazizUDI]" prefix.
#pragma once

#include <cstdint>
#include <string_view>

namespace VazizUDI {

// Process-wide level, main thread. A line is written when the current level is at most the line's own.
class Logger {
public:
  enum class Level : int32_t { DEBUG = 0, INFO = 1, WARNING = 2, ERROR = 3 };

  Logger() = delete;

  static void SetLogLevel(Level level);
  static Level LogLevel();

  // Debug and info go to the engine log as normal lines, warnings and errors as what they are.
  static void LogDebug(std::string_view message);
  static void LogInfo(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

  // Back to the starting level, INFO (tests).
  static void Reset();
};

}  // namespace VazizUDI
