// VazizUDI::Settings: the DebugMode rule that ties the record to the Logger level.
#include "app/vazizudi/Settings.h"

#include "app/vazizudi/Logger.h"

namespace VazizUDI {

Settings::Settings() { set_DebugMode(false); }

void Settings::set_DebugMode(bool value) {
  _debugMode = value;
  Logger::SetLogLevel(value ? Logger::Level::DEBUG : Logger::Level::WARNING);
}

}  // namespace VazizUDI
