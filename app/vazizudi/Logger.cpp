// VazizUDI::Logger: level test, prefix and the engine log severity of each line.
#include "app/vazizudi/Logger.h"

#include <string>

#include "platform/engine/Debug.h"

namespace VazizUDI {

namespace {

// Filters lines by level, adds the prefix and passes them to the engine log. The four Log methods
// all go through Write, which tests the line's level against this one shared value, so debug lines
// are dropped until SetLogLevel lowers it.
Logger::Level current = Logger::Level::INFO;

void Write(Logger::Level level, std::string_view prefix, HalvaneEngine::LogType type, std::string_view message) {
  // With the level at WARNING (2), an INFO line (1) is dropped while WARNING and ERROR (3) pass;
  // no level silences errors.
  if (static_cast<int32_t>(current) > static_cast<int32_t>(level)) return;
  std::string line;
  line.reserve(prefix.size() + message.size());
  line += prefix;
  line += message;
  HalvaneEngine::Debug::Write(type, line);
}

}  // namespace

void Logger::SetLogLevel(Level level) { current = level; }
Logger::Level Logger::LogLevel() { return current; }
void Logger::Reset() { current = Level::INFO; }

void Logger::LogDebug(std::string_view message) {
  Write(Level::DEBUG, "[VazizUDI] [DEBUG] ", HalvaneEngine::LogType::Log, message);
}
void Logger::LogInfo(std::string_view message) {
  Write(Level::INFO, "[VazizUDI] [INFO] ", HalvaneEngine::LogType::Log, message);
}
void Logger::LogWarning(std::string_view message) {
  Write(Level::WARNING, "[VazizUDI] [WARNING] ", HalvaneEngine::LogType::Warning, message);
}
void Logger::LogError(std::string_view message) {
  Write(Level::ERROR, "[VazizUDI] [ERROR] ", HalvaneEngine::LogType::Error, message);
}

}  // namespace VazizUDI
