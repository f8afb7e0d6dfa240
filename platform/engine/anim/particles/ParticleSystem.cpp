// Particle emission and ageing on the frame clock, and the play controls over a system and its children.
#include "platform/engine/anim/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

namespace {

// Folds the upper half of the address into the lower by xor, so both halves affect the 32-bit
// result.
int32_t PointerHash(const void* p) {
  auto v = reinterpret_cast<uintptr_t>(p);
  return static_cast<int32_t>(v ^ (v >> 32));
}

// The longest step of a simulation: births and deaths land within it.
constexpr float kMaxStep = 1.0f / 30.0f;

// Replaces NaN and both infinities only; range limits are applied by the callers. In set_duration,
// NaN becomes 5 while -1 passes through and is then raised to 0.05.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

// Uses only fields that operator== also compares; particles that differ just in size, colour or
// lifetime collide.
int32_t Particle::GetHashCode() const {
  return System::HashCombine(position.GetHashCode(), System::HashCombine(velocity.GetHashCode(),
                                                                         static_cast<int32_t>(randomSeed)));
}

// __LINE__ takes the line where the macro is invoked, so each module type must keep its own line
// to hash differently for the same system. The values change whenever lines above move, so they
// must not be stored.
#define DRUNE_PARTICLE_MODULE_HASH(Name) \
  int32_t Name::GetHashCode() const { return PointerHash(m_ParticleSystem.get()) * 31 + __LINE__; }
DRUNE_PARTICLE_MODULE_HASH(MainModule)
DRUNE_PARTICLE_MODULE_HASH(EmissionModule)
DRUNE_PARTICLE_MODULE_HASH(ShapeModule)
DRUNE_PARTICLE_MODULE_HASH(VelocityOverLifetimeModule)
DRUNE_PARTICLE_MODULE_HASH(LimitVelocityOverLifetimeModule)
DRUNE_PARTICLE_MODULE_HASH(InheritVelocityModule)
DRUNE_PARTICLE_MODULE_HASH(ForceOverLifetimeModule)
DRUNE_PARTICLE_MODULE_HASH(ColorOverLifetimeModule)
DRUNE_PARTICLE_MODULE_HASH(ColorBySpeedModule)
DRUNE_PARTICLE_MODULE_HASH(SizeOverLifetimeModule)
DRUNE_PARTICLE_MODULE_HASH(SizeBySpeedModule)
DRUNE_PARTICLE_MODULE_HASH(RotationOverLifetimeModule)
DRUNE_PARTICLE_MODULE_HASH(RotationBySpeedModule)
DRUNE_PARTICLE_MODULE_HASH(ExternalForcesModule)
DRUNE_PARTICLE_MODULE_HASH(NoiseModule)
DRUNE_PARTICLE_MODULE_HASH(CollisionModule)
DRUNE_PARTICLE_MODULE_HASH(TriggerModule)
DRUNE_PARTICLE_MODULE_HASH(SubEmittersModule)
DRUNE_PARTICLE_MODULE_HASH(TextureSheetAnimationModule)
DRUNE_PARTICLE_MODULE_HASH(LightsModule)
DRUNE_PARTICLE_MODULE_HASH(TrailModule)
DRUNE_PARTICLE_MODULE_HASH(CustomDataModule)
#undef DRUNE_PARTICLE_MODULE_HASH

float MainModule::duration() const { return m_ParticleSystem->settings().duration; }
// The setters are const because they write through the handle into the system's settings, not into
// the module value.
void MainModule::set_duration(float value) const {
  m_ParticleSystem->settings().duration = std::max(0.05f, Finite(value, 5));
}
bool MainModule::loop() const { return m_ParticleSystem->settings().looping; }
void MainModule::set_loop(bool value) const { m_ParticleSystem->settings().looping = value; }
float MainModule::startLifetime() const { return m_ParticleSystem->settings().startLifetime; }
// Zero is accepted, and then Spawn creates no particles unless an EmitParams supplies a positive
// lifetime.
void MainModule::set_startLifetime(float value) const {
  m_ParticleSystem->settings().startLifetime = std::max(0.0f, Finite(value, 5));
}
int32_t MainModule::maxParticles() const { return m_ParticleSystem->settings().maxParticles; }
// Lowering the limit removes no live particles; Spawn just finds no room until enough of them have
// expired.
void MainModule::set_maxParticles(int32_t value) const { m_ParticleSystem->settings().maxParticles = std::max(0, value); }
bool MainModule::playOnAwake() const { return m_ParticleSystem->settings().playOnAwake; }
void MainModule::set_playOnAwake(bool value) const { m_ParticleSystem->settings().playOnAwake = value; }
float MainModule::simulationSpeed() const { return m_ParticleSystem->settings().simulationSpeed; }
// At 0, FrameAdvance computes a zero step and the system holds still. Simulate does not apply this
// factor.
void MainModule::set_simulationSpeed(float value) const {
  m_ParticleSystem->settings().simulationSpeed = std::max(0.0f, Finite(value, 1));
}

bool EmissionModule::enabled() const { return m_ParticleSystem->settings().emissionEnabled; }
void EmissionModule::set_enabled(bool value) const { m_ParticleSystem->settings().emissionEnabled = value; }
float EmissionModule::rateOverTime() const { return m_ParticleSystem->settings().rateOverTime; }
void EmissionModule::set_rateOverTime(float value) const {
  m_ParticleSystem->settings().rateOverTime = std::max(0.0f, Finite(value, 0));
}
int32_t EmissionModule::burstCount() const {
  return static_cast<int32_t>(m_ParticleSystem->settings().bursts.size());
}

ParticleSystem::ParticleSystem() : _random(0) {}
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::set_time(float value) { _time = std::max(0.0f, Finite(value, 0)); }

// Reseeds at once, but the seed survives the next Restart only while useAutoRandomSeed is off.
void ParticleSystem::set_randomSeed(uint32_t value) {
  _seed = value;
  _random.seed(value);
}

// This system comes first and exactly once: the search result may contain it too, so it is
// filtered out. The pointers are non-owning, and a system without a scene object yields just
// itself.
std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  std::vector<ParticleSystem*> out{this};
  if (!withChildren || sceneObject() == nullptr) return out;
  for (const auto& c : sceneObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (c.get() != this) out.push_back(c.get());
  return out;
}

std::vector<const ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
  std::vector<const ParticleSystem*> out;
  for (ParticleSystem* p : const_cast<ParticleSystem*>(this)->Family(withChildren)) out.push_back(p);
  return out;
}

// Rewinds the clock, carry, delay, burst counters and generator, but leaves particles, _state and
// _emitting to the caller. The counters are sized here to match settings.bursts, which Step
// indexes in parallel. An automatic seed is stored, so randomSeed() reports the one in use.
void ParticleSystem::Restart() {
  _time = 0;
  _emitCarry = 0;
  _delayLeft = std::max(0.0f, _settings.startDelay);
  _burstCyclesDone.assign(_settings.bursts.size(), 0);
  if (_autoSeed) _seed = static_cast<uint32_t>(std::random_device{}());
  _random.seed(_seed);
}

// Resuming from pause keeps the clock and _emitting as they were, and a system already emitting is
// left alone. One that is only living out its particles restarts its cycle with those particles
// still present.
void ParticleSystem::PlaySelf() {
  _awakeSeen = true;
  if (_state == State::Paused) {
    _state = State::Playing;
    return;
  }
  if (_state == State::Playing && _emitting) return;
  if (_state == State::Stopped) ResyncClock();
  Restart();
  _state = State::Playing;
  _emitting = true;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) p->PlaySelf();
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    // Marks the awake check as done, so pausing before the first frame also prevents the
    // playOnAwake start.
    p->_awakeSeen = true;
    if (p->_state == State::Playing) p->_state = State::Paused;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->_awakeSeen = true;
    p->_emitting = false;
    // With no particles left there is nothing to live out, so both behaviours stop the system
    // immediately instead of waiting for a Step.
    if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear || p->_particles.empty()) {
      p->_particles.clear();
      p->_state = State::Stopped;
      p->_time = 0;
    } else if (p->_state == State::Paused) {
      p->_state = State::Playing;  // lives out its particles
    }
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->_particles.clear();
    // A system that no longer emits was playing only for its particles, so removing them ends it.
    // One that still emits carries on.
    if (p->_state == State::Playing && !p->_emitting) p->_state = State::Stopped;
  }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  for (const ParticleSystem* p : Family(withChildren)) {
    if (!p->_particles.empty()) return true;
    if (p->_state == State::Playing && p->_emitting) return true;
    // A paused system that still emits counts as alive even when empty, because it can spawn again
    // once resumed.
    if (p->_state == State::Paused && p->_emitting) return true;
  }
  return false;
}

// Both Emit forms add particles without changing the play state, the cycle clock or the emission
// carry.
void ParticleSystem::Emit(int32_t count) { Spawn(count, nullptr); }

void ParticleSystem::Emit(const EmitParams& emitParams, int32_t count) { Spawn(count, &emitParams); }

void ParticleSystem::Spawn(int32_t count, const EmitParams* params) {
  if (count <= 0) return;
  // Signed and 64-bit, so a limit lowered beneath the live count gives a negative room. With a
  // limit of 1000 and 990 live, a request for 50 yields 10.
  int64_t room = static_cast<int64_t>(_settings.maxParticles) - static_cast<int64_t>(_particles.size());
  if (room <= 0) return;
  int64_t n = std::min<int64_t>(count, room);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int64_t i = 0; i < n; ++i) {
    Particle p;
    Vector3 dir(unit(_random), unit(_random), unit(_random));
    float m = dir.magnitude();
    // Normalising makes the speed exactly startSpeed in magnitude; a vector too short to divide by
    // falls back to +Z.
    dir = m > 1e-6f ? dir / m : Vector3(0, 0, 1);
    p.velocity = dir * _settings.startSpeed;
    p.startSize = _settings.startSize;
    p.rotation = _settings.startRotation;
    p.startColor = _settings.startColor;
    p.startLifetime = _settings.startLifetime;
    p.randomSeed = static_cast<uint32_t>(_random());
    // Overrides come after the random draws, so each particle consumes the same generator calls
    // whichever flags are set.
    if (params != nullptr) {
      if (params->positionSet) p.position = params->particle.position;
      if (params->velocitySet) p.velocity = params->particle.velocity;
      if (params->startSizeSet) p.startSize = params->particle.startSize;
      if (params->startLifetimeSet) p.startLifetime = params->particle.startLifetime;
      if (params->startColorSet) p.startColor = params->particle.startColor;
      if (params->rotationSet) p.rotation = params->particle.rotation;
      if (params->randomSeedSet) p.randomSeed = params->particle.randomSeed;
    }
    p.remainingLifetime = p.startLifetime;
    // A particle without lifetime would never be seen: it is not born.
    if (!(p.remainingLifetime > 0)) continue;
    _particles.push_back(p);
  }
}

void ParticleSystem::Step(float dt) {
  // Ageing first, so a particle born in this step lives its whole lifetime from the step's end.
  float gravity = _settings.gravityModifier * -9.81f;
  for (Particle& p : _particles) {
    p.remainingLifetime -= dt;
    // Velocity changes before position, so the move already includes this step's gravity.
    p.velocity.y += gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0; });
  // Wind-down path: nothing is born any more, and the death of the last particle stops the system.
  if (!_emitting) {
    if (_particles.empty()) {
      _state = State::Stopped;
      _time = 0;
    }
    return;
  }
  // The delay uses up the front of the step and emission gets the rest: 0.01 s of delay in a 0.03
  // s step leaves 0.02 s. Existing particles have already aged by the full step.
  if (_delayLeft > 0) {
    float used = std::min(_delayLeft, dt);
    _delayLeft -= used;
    dt -= used;
    if (dt <= 0) return;
  }
  // The floor is repeated here because settings() allows writes that bypass set_duration; fmod
  // below needs a non-zero divisor.
  float duration = std::max(0.05f, _settings.duration);
  float before = _time;
  float after = _time + dt;
  float cycleEnd = std::min(after, duration);
  if (_settings.emissionEnabled) {
    // Fractions carry over between steps. At a rate of 50, a step of 1/30 s adds about 1.67: one
    // particle is born and 0.67 waits.
    _emitCarry += static_cast<double>(_settings.rateOverTime) * (cycleEnd - before);
    if (_emitCarry >= 1) {
      // The cap keeps the conversion within int32_t; any excess stays in the carry.
      auto whole = static_cast<int32_t>(std::min(_emitCarry, 1e6));
      _emitCarry -= whole;
      Spawn(whole, nullptr);
    }
    for (size_t i = 0; i < _settings.bursts.size(); ++i) {
      const ParticleBurst& b = _settings.bursts[i];
      float interval = std::max(0.01f, b.repeatInterval);
      // The counter gives the next due time: time 1, interval 0.5 and 3 cycles fire at 1, 1.5 and
      // 2. A cycleCount of 0 or less repeats until the duration ends.
      while (b.cycleCount <= 0 || _burstCyclesDone[i] < b.cycleCount) {
        float at = b.time + interval * static_cast<float>(_burstCyclesDone[i]);
        // The end is exclusive, so a burst due exactly at the step's end fires in the next step.
        // The counter, not a lower time bound, prevents it firing twice.
        if (at >= duration || at >= cycleEnd) break;
        ++_burstCyclesDone[i];
        Spawn(b.count, nullptr);
      }
    }
  }
  if (after >= duration) {
    if (_settings.looping) {
      // The overshoot carries into the new cycle: with a duration of 5, reaching 5.02 continues at
      // 0.02. Burst counters reset so every burst can fire again.
      _time = std::fmod(after - duration, duration);
      _burstCyclesDone.assign(_settings.bursts.size(), 0);
    } else {
      _time = duration;
      // Particles still alive keep the state at Playing, and later steps take the wind-down path
      // above.
      _emitting = false;
      if (_particles.empty()) {
        _state = State::Stopped;
        _time = 0;
      }
    }
  } else {
    _time = after;
  }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
  (void)fixedTimeStep;
  for (ParticleSystem* p : Family(withChildren)) {
    if (restart) {
      p->_particles.clear();
      p->Restart();
      p->_emitting = true;
      p->_state = State::Playing;
    } else if (p->_state == State::Stopped) {
      p->Restart();
      p->_emitting = true;
      p->_state = State::Playing;
    } else {
      p->_state = State::Playing;
    }
    p->_awakeSeen = true;
    float left = Finite(t, 0);
    if (left < 0) left = 0;
    // Only the last span that particles can live through matters; what comes before it is skipped whole.
    float span = std::max(0.05f, p->_settings.duration) + std::max(0.0f, p->_settings.startLifetime) +
                 std::max(0.0f, p->_settings.startDelay) + 1.0f;
    if (left > span) {
      float skip = left - span;
      p->_particles.clear();
      if (p->_settings.looping) {
        float duration = std::max(0.05f, p->_settings.duration);
        // Keeps the phase of the loop across the skip. With duration 5, lifetime 5 and no delay
        // the span is 11, so simulating 100 s from 0 skips 89 s and continues at 4.
        p->_time = std::fmod(p->_time + std::fmod(skip, duration), duration);
        p->_delayLeft = 0;
        p->_burstCyclesDone.assign(p->_settings.bursts.size(), 0);
      }
      left = span;
      // A one-shot system is finished after that long, so it ends stopped and empty without being
      // stepped.
      if (!p->_settings.looping) {
        p->_emitting = false;
        p->_state = State::Stopped;
        p->_time = 0;
        left = 0;
      }
    }
    while (left > 0 && p->_state == State::Playing) {
      float dt = std::min(left, kMaxStep);
      p->Step(dt);
      left -= dt;
    }
    // A system that ran out during the loop is already Stopped and stays so.
    if (p->_state == State::Playing) p->_state = State::Paused;
  }
}

void ParticleSystem::FrameAdvance(float deltaTime, float unscaledDeltaTime) {
  if (IsDestroyed() || sceneObject() == nullptr || !sceneObject()->activeInHierarchy()) return;
  // Runs once, on the first frame with an active scene object. Play, Pause, Stop and Simulate set
  // the flag beforehand and so take precedence over playOnAwake.
  if (!_awakeSeen) {
    _awakeSeen = true;
    if (_settings.playOnAwake && _state == State::Stopped) PlaySelf();
  }
  if (_state != State::Playing) return;
  float dt = (_settings.useUnscaledTime ? unscaledDeltaTime : deltaTime) * _settings.simulationSpeed;
  // Long frames are split: 0.08 s becomes two steps of 1/30 s and one of about 0.013 s. The state
  // is rechecked because Step may stop the system midway.
  while (dt > 0 && _state == State::Playing) {
    float step = std::min(dt, kMaxStep);
    Step(step);
    dt -= step;
  }
}

// Copies configuration and seed only. Particles, clock and play state are not carried over, so a
// fresh clone begins stopped and makes its own playOnAwake check. The cast requires the clone to
// be a ParticleSystem.
void ParticleSystem::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Component::CopyFieldsTo(clone, map);
  auto& c = static_cast<ParticleSystem&>(clone);
  c._settings = _settings;
  c._seed = _seed;
  c._autoSeed = _autoSeed;
}

}  // namespace HalvaneEngine
