// The engine's audio source: plays a clip on the frame clock, keeping its play state and position (no sound).
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Playback runs on the unscaled frame clock, as sound ignores the game's time scale, at `pitch` seconds of clip
// per second. A source that is not looping stops playing once its clip's length has passed; a looping one plays
// until stopped. Volume is kept only so that it reads back.
class AudioSource final : public Behaviour {
  DRUNE_CLASS("HalvaneEngine", AudioSource, Behaviour);

public:
  AudioSource() = default;

  AudioClip* clip() const { return _clip.get(); }
  // A new clip stops the source.
  void set_clip(System::Ref<AudioClip> value);
  bool loop() const { return _loop; }
  void set_loop(bool value) { _loop = value; }
  float volume() const { return _volume; }
  // Kept within 0 to 1.
  void set_volume(float value);
  float pitch() const { return _pitch; }
  void set_pitch(float value);

  // From the start of the clip; without a clip (or once destroyed) nothing happens.
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;

private:
  double Position() const;

  System::Ref<AudioClip> _clip;
  bool _loop = false;
  float _volume = 1;
  float _pitch = 1;
  bool _playing = false;
  // Position at `_anchor` (an unscaled clock reading) while playing.
  double _position = 0;
  double _anchor = 0;
};

}  // namespace HalvaneEngine
