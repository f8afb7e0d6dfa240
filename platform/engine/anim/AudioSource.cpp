// The audio source's play state on the audio clock.
#include "platform/engine/anim/AudioSource.h"

#include <cmath>
#include <utility>

namespace HalvaneEngine {

// Tracks playback without any per-frame update: a position is stored with the clock reading it was
// taken at, and the current position is computed from the audio clock when asked. Changes that
// affect the pace first fold the elapsed time into that position. Assigning the clip already held
// leaves playback running.
void AudioSource::set_clip(System::Ref<AudioClip> value) {
  if (value.get() == _clip.get()) return;
  Stop();
  _clip = std::move(value);
}

void AudioSource::set_loop(bool value) {
  Hold();
  _loop = value;
}

void AudioSource::set_volume(float value) {
  if (std::isnan(value)) return;
  _volume = value < 0 ? 0 : value > 1 ? 1 : value;
}

void AudioSource::set_pitch(float value) {
  if (std::isnan(value)) return;
  Hold();
  _pitch = value;
}

// Folds the time played so far into the position, so a change of pitch or loop counts from now.
void AudioSource::Hold() {
  if (!_playing || _paused) return;
  double now = AudioListener::AudioTime();
  // While the delay still runs, anchor and delay must stay as they are, or the wait would be lost.
  if (now < _anchor + _delay) return;
  _position = Position();
  _anchor = now;
  _delay = 0;
}

double AudioSource::Position() const {
  if (!_playing || _paused) return _position;
  // With anchor 10, delay 0.5, pitch 2 and the clock at 12, 1.5 seconds have elapsed and the
  // position moves by 3.
  double elapsed = AudioListener::AudioTime() - _anchor - _delay;
  if (elapsed <= 0) return _position;
  // A negative pitch moves forwards at the same pace as its positive value.
  return _position + elapsed * std::fabs(static_cast<double>(_pitch));
}

void AudioSource::Play() { Play(0); }

void AudioSource::Play(uint64_t delaySamples) {
  if (!IsAlive(_clip) || IsDestroyed()) return;
  _playing = true;
  _paused = false;
  _position = 0;
  _anchor = AudioListener::AudioTime();
  _delay = static_cast<double>(delaySamples) / kOutputRate;
}

void AudioSource::Stop() {
  _playing = false;
  _paused = false;
  _position = 0;
  _delay = 0;
}

void AudioSource::Pause() {
  if (!_playing || _paused) return;
  double now = AudioListener::AudioTime();
  _position = Position();
  // A pause while waiting keeps the wait that is left.
  _delay = std::max(0.0, _anchor + _delay - now);
  _anchor = now;
  _paused = true;
}

void AudioSource::UnPause() {
  if (!_paused) return;
  _paused = false;
  _anchor = AudioListener::AudioTime();
}

bool AudioSource::isPlaying() const {
  if (!_playing || _paused || IsDestroyed() || !IsAlive(_clip)) return false;
  // The end is found by comparison; _playing stays set when a clip runs out.
  return _loop || Position() < _clip->length();
}

float AudioSource::time() const {
  if (!IsAlive(_clip) || !_playing) return 0;
  double length = _clip->length();
  double position = Position();
  // The stored position is not wrapped, so 7 seconds into a looping 3-second clip reads as 1.
  if (_loop) return static_cast<float>(length > 0 ? std::fmod(position, length) : 0);
  return position < length ? static_cast<float>(position) : 0;
}

}  // namespace HalvaneEngine
