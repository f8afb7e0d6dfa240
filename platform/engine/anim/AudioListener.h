// The engine's audio listener and the audio clock: the global volume, the global pause that holds every source,
// and sampling of the (silent) output.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// The base of the audio components.
class AudioBehaviour : public Behaviour {
  DRUNE_CLASS("HalvaneEngine", AudioBehaviour, Behaviour);

public:
  AudioBehaviour() = default;
};

enum class AudioVelocityUpdateMode : int32_t { Auto = 0, Fixed = 1, Dynamic = 2 };
DRUNE_ENUM("HalvaneEngine", AudioVelocityUpdateMode);
enum class FFTWindow : int32_t { Rectangular = 0, Triangle = 1, Hamming = 2, Hanning = 3, Blackman = 4, BlackmanHarris = 5 };
DRUNE_ENUM("HalvaneEngine", FFTWindow);

// Volume and the output are kept only to read back: nothing is heard. The pause is real for timing: while it
// holds, no source's play position moves.
class AudioListener final : public AudioBehaviour {
  DRUNE_CLASS("HalvaneEngine", AudioListener, AudioBehaviour);

public:
  AudioListener() = default;

  static float volume();
  // Kept within 0 to 1 (a non-number is ignored).
  static void set_volume(float value);
  static bool pause();
  static void set_pause(bool value);
  // The silent output: every sample 0.
  static void GetOutputData(std::vector<float>& samples, int32_t channel);
  static void GetSpectrumData(std::vector<float>& samples, int32_t channel, FFTWindow window);

  AudioVelocityUpdateMode velocityUpdateMode() const { return _velocityUpdateMode; }
  void set_velocityUpdateMode(AudioVelocityUpdateMode value) { _velocityUpdateMode = value; }

  // Seconds of unscaled frame time that passed while the listener was not paused: the clock sources play on.
  static double AudioTime();
  // For tests: volume 1, not paused.
  static void ResetStatics();

private:
  AudioVelocityUpdateMode _velocityUpdateMode = AudioVelocityUpdateMode::Auto;
};

}  // namespace HalvaneEngine
