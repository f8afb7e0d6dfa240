// The engine's audio source: plays a clip on the audio clock, keeping its play state and position (no sound).
#pragma once

#include <cstdint>

#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/anim/AudioListener.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Playback runs on the audio clock (unscaled frame time, held while the listener is paused), at `pitch` seconds
// of clip per second. A source that is not looping stops playing once its clip's length has passed; a looping
// one plays until stopped. Volume and mute are kept only so that they read back.
class AudioSource final : public AudioBehaviour {
  DRUNE_CLASS("HalvaneEngine", AudioSource, AudioBehaviour);

public:
  // The output rate that play delays count their samples in.
  static constexpr double kOutputRate = 48000;

  AudioSource() = default;

  AudioClip* clip() const { return _clip.get(); }
  // A new clip stops the source.
  void set_clip(System::Ref<AudioClip> value);
  bool loop() const { return _loop; }
  void set_loop(bool value);
  float volume() const { return _volume; }
  // Kept within 0 to 1.
  void set_volume(float value);
  float pitch() const { return _pitch; }
  void set_pitch(float value);
  bool mute() const { return _mute; }
  void set_mute(bool value) { _mute = value; }

  // From the start of the clip; without a clip (or once destroyed) nothing happens. The delay is a count of
  // output samples at 48000 Hz; the source counts as playing while it waits.
  void Play();
  void Play(uint64_t delaySamples);
  void Stop();
  // Holds the position; UnPause goes on from it.
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the clip (0 while waiting, and once a clip that does not loop has ended).
  float time() const;

private:
  double Position() const;
  void Hold();

  System::Ref<AudioClip> _clip;
  bool _loop = false;
  float _volume = 1;
  float _pitch = 1;
  bool _mute = false;
  bool _playing = false;
  bool _paused = false;
  // Position at `_anchor` (an audio clock reading) while playing; the clip starts at `_anchor` plus the delay.
  double _position = 0;
  double _anchor = 0;
  double _delay = 0;
};

}  // namespace HalvaneEngine
