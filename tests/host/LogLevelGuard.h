// LevelGuard: sets the host log level for one test scope and puts the previous one back.
#pragma once

#include "host/util/Log.h"

namespace HostTest {

class LevelGuard {
public:
  explicit LevelGuard(Quick::Log::Level level) : _saved(Quick::Log::GetLevel()) { Quick::Log::SetLevel(level); }
  ~LevelGuard() { Quick::Log::SetLevel(_saved); }
  LevelGuard(const LevelGuard&) = delete;
  LevelGuard& operator=(const LevelGuard&) = delete;

private:
  Quick::Log::Level _saved;
};

}  // namespace HostTest
