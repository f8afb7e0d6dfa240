// The display filters: a colour filter with a real 4x5 colour matrix, and a blur filter (kept as state).
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/system/Type.h"
#include "platform/uikit/Display.h"

namespace Lumerel {

// A 4x5 colour matrix, row by row: each output channel (r, g, b, a) is the row's four weights times the input
// channels plus the row's fifth value, all in the 0..1 colour range. Every adjustment composes a new matrix after
// the current one, so adjustments apply in the order they were made. Nothing is drawn: Apply shows what the
// matrix does to a colour.
class ColorFilter : public IFilter {
  DRUNE_CLASS("Lumerel", ColorFilter, IFilter);

public:
  ColorFilter();

  const std::array<float, 20>& matrix() const { return _matrix; }
  HalvaneEngine::Color Apply(const HalvaneEngine::Color& c) const;

  void Dispose() override;
  void Update() override {}
  void Invert();
  // -1 (grey) .. 0 (unchanged) .. 1 (twice as saturated).
  void AdjustSaturation(float sat);
  // -1 .. 1; scales about the middle grey.
  void AdjustContrast(float value);
  // -1 .. 1; added to every colour channel.
  void AdjustBrightness(float value);
  // -1 .. 1 turns the hue by -180 .. 180 degrees, keeping the luminance.
  void AdjustHue(float value);
  // Mixes towards the colour by amount (0 none, 1 fully), keeping the luminance as the colour's brightness.
  void Tint(const HalvaneEngine::Color& color, float amount = 1);
  void Reset();
  // Composes the 20 values (a 4x5 matrix) after the current matrix; any other count is refused and changes
  // nothing.
  void ConcatValues(const std::vector<float>& values);

private:
  void Concat(const std::array<float, 20>& m);
  std::array<float, 20> _matrix;
};

class BlurFilter : public IFilter {
  DRUNE_CLASS("Lumerel", BlurFilter, IFilter);

public:
  BlurFilter() = default;
  // Public field: plain state.
  float blurSize = 1;
  void Update() override {}
  void Dispose() override { IFilter::Dispose(); }
};

}  // namespace Lumerel
