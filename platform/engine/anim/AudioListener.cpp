// The listener's global state and the audio clock that its pause holds.
#include "platform/engine/anim/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace HalvaneEngine {

namespace {

float g_volume = 1;
bool g_paused = false;
// Unscaled time spent paused, and when the current pause began.
double g_pausedTotal = 0;
double g_pauseStart = 0;
// The last unscaled reading: one that goes back means the clock was reset.
double g_lastSeen = 0;

double Now() {
  double now = Time::UnscaledTimeAsDouble();
  if (now < g_lastSeen) {
    g_pausedTotal = 0;
    g_pauseStart = now;
  }
  g_lastSeen = now;
  return now;
}

}  // namespace

float AudioListener::volume() { return g_volume; }

void AudioListener::set_volume(float value) {
  if (std::isnan(value)) return;
  g_volume = std::clamp(value, 0.0f, 1.0f);
}

bool AudioListener::pause() { return g_paused; }

void AudioListener::set_pause(bool value) {
  double now = Now();
  if (value == g_paused) return;
  if (value) {
    g_pauseStart = now;
  } else {
    g_pausedTotal += now - g_pauseStart;
  }
  g_paused = value;
}

void AudioListener::GetOutputData(std::vector<float>& samples, int32_t channel) {
  (void)channel;
  std::fill(samples.begin(), samples.end(), 0.0f);
}

void AudioListener::GetSpectrumData(std::vector<float>& samples, int32_t channel, FFTWindow window) {
  (void)channel;
  (void)window;
  std::fill(samples.begin(), samples.end(), 0.0f);
}

double AudioListener::AudioTime() {
  double now = Now();
  double paused = g_pausedTotal + (g_paused ? now - g_pauseStart : 0);
  return std::max(0.0, now - paused);
}

void AudioListener::ResetStatics() {
  g_volume = 1;
  g_paused = false;
  g_pausedTotal = 0;
  g_pauseStart = 0;
  g_lastSeen = Time::UnscaledTimeAsDouble();
}

}  // namespace HalvaneEngine
