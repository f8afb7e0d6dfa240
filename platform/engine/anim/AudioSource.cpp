// The audio source's play state on the frame clock.
#include "platform/engine/anim/AudioSource.h"

#include <cmath>
#include <utility>

#include "platform/engine/Time.h"

namespace HalvaneEngine {

void AudioSource::set_clip(System::Ref<AudioClip> value) {
  if (value.get() == _clip.get()) return;
  Stop();
  _clip = std::move(value);
}

void AudioSource::set_volume(float value) {
  if (std::isnan(value)) return;
  _volume = value < 0 ? 0 : value > 1 ? 1 : value;
}

void AudioSource::set_pitch(float value) {
  if (std::isnan(value)) return;
  if (_playing) {
    _position = Position();
    _anchor = Time::UnscaledTimeAsDouble();
  }
  _pitch = value;
}

double AudioSource::Position() const {
  if (!_playing) return _position;
  return _position + (Time::UnscaledTimeAsDouble() - _anchor) * std::fabs(static_cast<double>(_pitch));
}

void AudioSource::Play() {
  if (!IsAlive(_clip) || IsDestroyed()) return;
  _playing = true;
  _position = 0;
  _anchor = Time::UnscaledTimeAsDouble();
}

void AudioSource::Stop() {
  _playing = false;
  _position = 0;
}

bool AudioSource::isPlaying() const {
  if (!_playing || IsDestroyed() || !IsAlive(_clip)) return false;
  return _loop || Position() < _clip->length();
}

float AudioSource::time() const {
  if (!IsAlive(_clip) || !isPlaying()) return 0;
  double length = _clip->length();
  double position = Position();
  return static_cast<float>(_loop && length > 0 ? std::fmod(position, length) : position);
}

}  // namespace HalvaneEngine
