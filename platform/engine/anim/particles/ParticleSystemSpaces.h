// The particle system's simulation space, scaling mode and texture-sheet animation, kept beside the system.
#pragma once

#include <cstdint>

#include "platform/engine/AnimationCurve.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class ParticleSystem;

enum class ParticleSystemSimulationSpace : int32_t { Local = 0, World = 1, Custom = 2 };
DRUNE_ENUM("HalvaneEngine", ParticleSystemSimulationSpace);
enum class ParticleSystemScalingMode : int32_t { Hierarchy = 0, Local = 1, Shape = 2 };
DRUNE_ENUM("HalvaneEngine", ParticleSystemScalingMode);
enum class ParticleSystemAnimationType : int32_t { WholeSheet = 0, SingleRow = 1 };
DRUNE_ENUM("HalvaneEngine", ParticleSystemAnimationType);
enum class ParticleSystemCurveMode : int32_t { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
DRUNE_ENUM("HalvaneEngine", ParticleSystemCurveMode);

// A value over a particle's life: one constant, a curve, or a random pick between two constants.
struct ParticleMinMaxCurve {
  ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
  float constant = 0;
  float constantMin = 0;
  float constantMax = 0;
  System::Ref<AnimationCurve> curve;
};

// The texture-sheet module: tiles across and down, the whole sheet or one row, the frame over the life.
struct ParticleTextureSheet {
  bool enabled = false;
  int32_t numTilesX = 1;
  int32_t numTilesY = 1;
  ParticleSystemAnimationType animation = ParticleSystemAnimationType::WholeSheet;
  int32_t rowIndex = 0;
  ParticleMinMaxCurve frameOverTime;
};

struct ParticleSystemSpaces {
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
  ParticleTextureSheet textureSheet;
};

// The settings of one system, made with the defaults on first use. Entries are keyed by the system's instance
// id, which no later object reuses, so a destroyed system's entry is never read again.
ParticleSystemSpaces& SpacesOf(const ParticleSystem& system);

}  // namespace HalvaneEngine
