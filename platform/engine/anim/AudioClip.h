// The engine's audio clip: a named sound asset with its length, sample count, rate and channels (no samples are
// kept: nothing plays sound), read from PCM WAV data or made with a length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class AudioClip final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", AudioClip, EngineObject);

public:
  AudioClip() = default;
  // A clip of that many seconds at 48000 Hz, one channel; a negative or non-number length counts as 0.
  AudioClip(std::string name, float length);
  // Exactly the sample frames, channels and rate given (a rate of 0 or less gives a clip of length 0).
  AudioClip(std::string name, int32_t samples, int32_t channels, int32_t frequency);

  // Reads a RIFF WAVE file of PCM (integer 8, 16, 24 or 32 bits, or float 32 or 64 bits) from the bytes alone:
  // the `fmt ` chunk gives channels and rate, the `data` chunk's size (cut to what the bytes hold) the sample
  // frames. Anything else throws FormatException with the reason.
  static System::Ref<AudioClip> FromWav(std::string name, std::string_view bytes);

  // Seconds of sound at pitch 1.
  float length() const { return _length; }
  // Sample frames (one sample per channel each).
  int32_t samples() const { return _samples; }
  int32_t channels() const { return _channels; }
  int32_t frequency() const { return _frequency; }

private:
  float _length = 0;
  int32_t _samples = 0;
  int32_t _channels = 1;
  int32_t _frequency = 48000;
};

}  // namespace HalvaneEngine
