// Config: the start-up constants.
#pragma once

#include <cstdint>
#include <string>

namespace Quick {

class Config {
public:
  Config() = delete;
  static constexpr int32_t FRAME_PER_SECOND = 30;
  static inline const std::string SCENE_MAIN = "Main";
  static inline const std::string SCENE_LAUNCH = "Launch";
};

}  // namespace Quick
