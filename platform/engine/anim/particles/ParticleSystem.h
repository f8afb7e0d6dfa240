// The engine's particle system: emission by rate and bursts, particles born, aged and expired on the frame clock,
// the play controls over child systems, and its 22 modules as values that name their system.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/AnimDriver.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class ParticleSystem;

enum class ParticleSystemStopBehavior : int32_t { StopEmittingAndClear = 0, StopEmitting = 1 };
DRUNE_ENUM("HalvaneEngine", ParticleSystemStopBehavior);

// One live particle. Positions are in the system's local space; nothing draws them but BakeMesh.
struct Particle {
  DRUNE_STRUCT("HalvaneEngine", Particle);
  Vector3 position;
  Vector3 velocity;
  float startSize = 1;
  float rotation = 0;
  Color startColor = Color(1, 1, 1, 1);
  float startLifetime = 5;
  float remainingLifetime = 5;
  uint32_t randomSeed = 0;

  bool operator==(const Particle& o) const {
    return position == o.position && velocity == o.velocity && startSize == o.startSize && rotation == o.rotation &&
           startColor == o.startColor && startLifetime == o.startLifetime &&
           remainingLifetime == o.remainingLifetime && randomSeed == o.randomSeed;
  }
  int32_t GetHashCode() const;
};

// How one Emit call overrides the system's start values; every flag off (the default) keeps them.
struct EmitParams {
  DRUNE_STRUCT("HalvaneEngine", EmitParams);
  Particle particle;
  bool positionSet = false;
  bool velocitySet = false;
  bool startSizeSet = false;
  bool startLifetimeSet = false;
  bool startColorSet = false;
  bool rotationSet = false;
  bool randomSeedSet = false;
  bool angularVelocitySet = false;
  bool axisOfRotationSet = false;
  bool applyShapeToPosition = false;

  bool operator==(const EmitParams& o) const {
    return particle == o.particle && positionSet == o.positionSet && velocitySet == o.velocitySet &&
           startSizeSet == o.startSizeSet && startLifetimeSet == o.startLifetimeSet &&
           startColorSet == o.startColorSet && rotationSet == o.rotationSet && randomSeedSet == o.randomSeedSet &&
           angularVelocitySet == o.angularVelocitySet && axisOfRotationSet == o.axisOfRotationSet &&
           applyShapeToPosition == o.applyShapeToPosition;
  }
  int32_t GetHashCode() const { return particle.GetHashCode(); }
};

// A burst: `count` particles when the cycle's time passes `time`, `cycleCount` times `repeatInterval` apart
// (0 cycles: every interval of the cycle).
struct ParticleBurst {
  float time = 0;
  int32_t count = 0;
  int32_t cycleCount = 1;
  float repeatInterval = 0.01f;
};

// The system's settings, as scene files give them (docs/formats.md).
struct ParticleSettings {
  float duration = 5;
  bool looping = true;
  bool prewarm = false;
  float startDelay = 0;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  float startRotation = 0;
  Color startColor = Color(1, 1, 1, 1);
  float gravityModifier = 0;
  float simulationSpeed = 1;
  bool useUnscaledTime = false;
  int32_t maxParticles = 1000;
  bool playOnAwake = true;
  bool emissionEnabled = true;
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
};

// A module value: a handle on its system. Two values of one module of one system are equal.
#define DRUNE_PARTICLE_MODULE(Name)                                                                          \
  struct Name {                                                                                              \
    DRUNE_STRUCT("HalvaneEngine", Name);                                                                     \
    System::Ref<ParticleSystem> m_ParticleSystem;                                                            \
    Name() = default;                                                                                        \
    explicit Name(ParticleSystem* system) : m_ParticleSystem(system) {}                                      \
    bool operator==(const Name& o) const { return m_ParticleSystem.get() == o.m_ParticleSystem.get(); }      \
    int32_t GetHashCode() const;                                                                             \
  }

// The main module reaches the settings that scripts and host code change most.
struct MainModule {
  DRUNE_STRUCT("HalvaneEngine", MainModule);
  System::Ref<ParticleSystem> m_ParticleSystem;
  MainModule() = default;
  explicit MainModule(ParticleSystem* system) : m_ParticleSystem(system) {}
  bool operator==(const MainModule& o) const { return m_ParticleSystem.get() == o.m_ParticleSystem.get(); }
  int32_t GetHashCode() const;

  float duration() const;
  void set_duration(float value) const;
  bool loop() const;
  void set_loop(bool value) const;
  float startLifetime() const;
  void set_startLifetime(float value) const;
  int32_t maxParticles() const;
  void set_maxParticles(int32_t value) const;
  bool playOnAwake() const;
  void set_playOnAwake(bool value) const;
  float simulationSpeed() const;
  void set_simulationSpeed(float value) const;
};

struct EmissionModule {
  DRUNE_STRUCT("HalvaneEngine", EmissionModule);
  System::Ref<ParticleSystem> m_ParticleSystem;
  EmissionModule() = default;
  explicit EmissionModule(ParticleSystem* system) : m_ParticleSystem(system) {}
  bool operator==(const EmissionModule& o) const { return m_ParticleSystem.get() == o.m_ParticleSystem.get(); }
  int32_t GetHashCode() const;

  bool enabled() const;
  void set_enabled(bool value) const;
  float rateOverTime() const;
  void set_rateOverTime(float value) const;
  int32_t burstCount() const;
};

DRUNE_PARTICLE_MODULE(ShapeModule);
DRUNE_PARTICLE_MODULE(VelocityOverLifetimeModule);
DRUNE_PARTICLE_MODULE(LimitVelocityOverLifetimeModule);
DRUNE_PARTICLE_MODULE(InheritVelocityModule);
DRUNE_PARTICLE_MODULE(ForceOverLifetimeModule);
DRUNE_PARTICLE_MODULE(ColorOverLifetimeModule);
DRUNE_PARTICLE_MODULE(ColorBySpeedModule);
DRUNE_PARTICLE_MODULE(SizeOverLifetimeModule);
DRUNE_PARTICLE_MODULE(SizeBySpeedModule);
DRUNE_PARTICLE_MODULE(RotationOverLifetimeModule);
DRUNE_PARTICLE_MODULE(RotationBySpeedModule);
DRUNE_PARTICLE_MODULE(ExternalForcesModule);
DRUNE_PARTICLE_MODULE(NoiseModule);
DRUNE_PARTICLE_MODULE(CollisionModule);
DRUNE_PARTICLE_MODULE(TriggerModule);
DRUNE_PARTICLE_MODULE(SubEmittersModule);
DRUNE_PARTICLE_MODULE(TextureSheetAnimationModule);
DRUNE_PARTICLE_MODULE(LightsModule);
DRUNE_PARTICLE_MODULE(TrailModule);
DRUNE_PARTICLE_MODULE(CustomDataModule);

// States: stopped (no particles, not emitting), playing (emitting while the cycle runs, then living out its
// particles), paused (time held). A system that stopped emitting stays playing until its last particle dies.
// The `withChildren` forms act on this system and every system below it in the transform hierarchy.
// Time runs on the frame clock, scaled (unscaled with useUnscaledTime), times simulationSpeed.
class ParticleSystem : public Component, public AnimDriven {
  DRUNE_CLASS("HalvaneEngine", ParticleSystem, Component);

public:
  ParticleSystem();
  ~ParticleSystem() override;

  static void ResetPreMappedBufferMemory() {}

  bool isPlaying() const { return _state == State::Playing; }
  bool isEmitting() const { return _state == State::Playing && _emitting; }
  bool isStopped() const { return _state == State::Stopped; }
  bool isPaused() const { return _state == State::Paused; }
  int32_t particleCount() const { return static_cast<int32_t>(_particles.size()); }
  // Seconds into the current cycle.
  float time() const { return _time; }
  void set_time(float value);
  uint32_t randomSeed() const { return _seed; }
  void set_randomSeed(uint32_t value);
  bool useAutoRandomSeed() const { return _autoSeed; }
  void set_useAutoRandomSeed(bool value) { _autoSeed = value; }
  bool proceduralSimulationSupported() const { return true; }

  MainModule main() { return MainModule(this); }
  EmissionModule emission() { return EmissionModule(this); }
  ShapeModule shape() { return ShapeModule(this); }
  VelocityOverLifetimeModule velocityOverLifetime() { return VelocityOverLifetimeModule(this); }
  LimitVelocityOverLifetimeModule limitVelocityOverLifetime() { return LimitVelocityOverLifetimeModule(this); }
  InheritVelocityModule inheritVelocity() { return InheritVelocityModule(this); }
  ForceOverLifetimeModule forceOverLifetime() { return ForceOverLifetimeModule(this); }
  ColorOverLifetimeModule colorOverLifetime() { return ColorOverLifetimeModule(this); }
  ColorBySpeedModule colorBySpeed() { return ColorBySpeedModule(this); }
  SizeOverLifetimeModule sizeOverLifetime() { return SizeOverLifetimeModule(this); }
  SizeBySpeedModule sizeBySpeed() { return SizeBySpeedModule(this); }
  RotationOverLifetimeModule rotationOverLifetime() { return RotationOverLifetimeModule(this); }
  RotationBySpeedModule rotationBySpeed() { return RotationBySpeedModule(this); }
  ExternalForcesModule externalForces() { return ExternalForcesModule(this); }
  NoiseModule noise() { return NoiseModule(this); }
  CollisionModule collision() { return CollisionModule(this); }
  TriggerModule trigger() { return TriggerModule(this); }
  SubEmittersModule subEmitters() { return SubEmittersModule(this); }
  TextureSheetAnimationModule textureSheetAnimation() { return TextureSheetAnimationModule(this); }
  LightsModule lights() { return LightsModule(this); }
  TrailModule trails() { return TrailModule(this); }
  CustomDataModule customData() { return CustomDataModule(this); }

  // Advances by `t` seconds (a restart first clears and rewinds), then leaves the system paused. Long times cost
  // bounded work: only the span that can still hold live particles is stepped through.
  void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Playing, paused with particles, or holding particles.
  bool IsAlive(bool withChildren = true) const;
  // Up to the room left below max particles; a count of 0 or less emits nothing.
  void Emit(int32_t count);
  void Emit(const EmitParams& emitParams, int32_t count);

  ParticleSettings& settings() { return _settings; }
  const ParticleSettings& settings() const { return _settings; }
  const std::vector<Particle>& particles() const { return _particles; }

  void FrameAdvance(float deltaTime, float unscaledDeltaTime) override;
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  enum class State { Stopped, Playing, Paused };
  std::vector<ParticleSystem*> Family(bool withChildren);
  std::vector<const ParticleSystem*> Family(bool withChildren) const;
  void PlaySelf();
  void Step(float dt);
  void Spawn(int32_t count, const EmitParams* params);
  void Restart();

  ParticleSettings _settings;
  State _state = State::Stopped;
  bool _emitting = false;
  bool _awakeSeen = false;
  float _time = 0;
  float _delayLeft = 0;
  double _emitCarry = 0;
  std::vector<int32_t> _burstCyclesDone;
  std::vector<Particle> _particles;
  uint32_t _seed = 0;
  bool _autoSeed = true;
  std::mt19937 _random;
};

}  // namespace HalvaneEngine
