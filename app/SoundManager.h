// SoundManager: the least the frame loop needs of the music and sound-effect manager: its two start volumes.
#pragma once

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

// Music, effects, stored settings and the UI sound binder come with the sound subsystem; until then the
// manager only holds the effective volumes it was made with.
class SoundManager : public System::Object {
  DRUNE_CLASS("Quick", SoundManager, System::Object);

public:
  SoundManager(float musicVolume, float soundVolume) : _musicVolume(musicVolume), _soundVolume(soundVolume) {}

  float musicVolume() const { return _musicVolume; }
  float soundVolume() const { return _soundVolume; }

private:
  float _musicVolume;
  float _soundVolume;
};

}  // namespace Quick
