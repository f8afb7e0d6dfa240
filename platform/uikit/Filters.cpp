// Colour matrix arithmetic of the colour filter.
#include "platform/uikit/Filters.h"

#include <cmath>
#include <string>

#include "platform/system/Exception.h"

namespace Lumerel {

namespace {
// Luminance weights of the red, green and blue channels.
constexpr float kLumR = 0.299f, kLumG = 0.587f, kLumB = 0.114f;
// Ones at places 0, 6, 12 and 18 pass each channel through; the fifth value of each row adds
// nothing.
constexpr std::array<float, 20> kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
}  // namespace

ColorFilter::ColorFilter() : _matrix(kIdentity) {}

HalvaneEngine::Color ColorFilter::Apply(const HalvaneEngine::Color& c) const {
  const float in[4] = {c.r, c.g, c.b, c.a};
  float out[4];
  for (int row = 0; row < 4; ++row) {
    const float* m = &_matrix[static_cast<size_t>(row * 5)];
    // The sum is not clamped, so it can leave 0..1: brightness 0.5 on a red of 0.8 gives 1.3.
    out[row] = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
  }
  return HalvaneEngine::Color(out[0], out[1], out[2], out[3]);
}

void ColorFilter::Dispose() {
  IFilter::Dispose();
  _matrix = kIdentity;
}

void ColorFilter::Concat(const std::array<float, 20>& n) {
  // result = n * current, both read as 5x5 matrices with the implicit last row 0 0 0 0 1.
  std::array<float, 20> r{};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += n[static_cast<size_t>(row * 5 + k)] * _matrix[static_cast<size_t>(k * 5 + col)];
      // Only the fifth column picks up n's own offset, since the implicit last row is 0 in the
      // other four columns and 1 in this one.
      if (col == 4) v += n[static_cast<size_t>(row * 5 + 4)];
      r[static_cast<size_t>(row * 5 + col)] = v;
    }
  }
  // Stored only now, because every product above reads the old matrix.
  _matrix = r;
}

// Each colour channel becomes 1 minus itself, so 0.2 turns into 0.8; alpha keeps its value.
void ColorFilter::Invert() { Concat({-1, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, -1, 0, 1, 0, 0, 0, 1, 0}); }

void ColorFilter::AdjustSaturation(float sat) {
  float s = sat + 1;
  // Each row's weights add up to i + s = 1, so greys stay as they are. At sat -1, s is 0 and all
  // three rows equal the luminance weights, which gives grey.
  float i = 1 - s;
  float ir = i * kLumR, ig = i * kLumG, ib = i * kLumB;
  Concat({ir + s, ig, ib, 0, 0, ir, ig + s, ib, 0, 0, ir, ig, ib + s, 0, 0, 0, 0, 0, 1, 0});
}

void ColorFilter::AdjustContrast(float value) {
  float s = value + 1;
  // The offset holds 0.5 in place: value 0.5 gives s 1.5 and o -0.25, so 0.5 stays 0.5 and 0.8
  // becomes 0.95.
  float o = 0.5f * (1 - s);
  Concat({s, 0, 0, 0, o, 0, s, 0, 0, o, 0, 0, s, 0, o, 0, 0, 0, 1, 0});
}

void ColorFilter::AdjustBrightness(float value) {
  Concat({1, 0, 0, 0, value, 0, 1, 0, 0, value, 0, 0, 1, 0, value, 0, 0, 0, 1, 0});
}

void ColorFilter::AdjustHue(float value) {
  constexpr float pi = 3.14159265358979323846f;
  float a = value * pi;
  // At value 0, c is 1 and s is 0, and the sums below reduce to the identity.
  float c = std::cos(a), s = std::sin(a);
  // The rotation about the grey axis that keeps luminance.
  Concat({kLumR + c * (1 - kLumR) + s * -kLumR, kLumG + c * -kLumG + s * -kLumG, kLumB + c * -kLumB + s * (1 - kLumB),
          0, 0,
          kLumR + c * -kLumR + s * 0.143f, kLumG + c * (1 - kLumG) + s * 0.140f, kLumB + c * -kLumB + s * -0.283f,
          0, 0,
          kLumR + c * -kLumR + s * -(1 - kLumR), kLumG + c * -kLumG + s * kLumG, kLumB + c * (1 - kLumB) + s * kLumB,
          0, 0,
          0, 0, 0, 1, 0});
}

void ColorFilter::Tint(const HalvaneEngine::Color& color, float amount) {
  // q keeps a share of the input; the rest is the colour scaled by luminance. At amount 1 white
  // becomes the colour and black stays black.
  float q = 1 - amount;
  float r = amount * color.r, g = amount * color.g, b = amount * color.b;
  Concat({q + r * kLumR, r * kLumG, r * kLumB, 0, 0, g * kLumR, q + g * kLumG, g * kLumB, 0, 0, b * kLumR, b * kLumG,
          q + b * kLumB, 0, 0, 0, 0, 0, 1, 0});
}

void ColorFilter::Reset() { _matrix = kIdentity; }

void ColorFilter::ConcatValues(const std::vector<float>& values) {
  if (values.size() != 20)
    throw System::ArgumentException(
        "A colour matrix has 20 values, not " + std::to_string(values.size()) + ".", "values");
  std::array<float, 20> m;
  for (size_t i = 0; i < 20; ++i) m[i] = values[i];
  Concat(m);
}

}  // namespace Lumerel
