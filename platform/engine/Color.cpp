// Colour conversions, blending and text.
#include "platform/engine/Color.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ValueText.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Converts colours between gamma and linear light, between HSV and RGB and between float and byte
// channels, and writes them as text. Floats become bytes in two ways: the Color32 constructor
// clamps and rounds through RoundToByte, while Color32::LerpUnclamped truncates and wraps through
// WrapToByte. The gamma and linear conversions change r, g and b and pass alpha through. No
// function keeps state between calls.
float GammaToLinear(float v) {
  if (v <= 0.04045f) return v / 12.92f;
  return std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// Negative input gives 0, whereas GammaToLinear carries a negative through its straight segment,
// so a trip to linear and back loses negative channels.
float LinearToGamma(float v) {
  if (v <= 0.0f) return 0.0f;
  if (v <= 0.0031308f) return v * 12.92f;
  return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

uint8_t RoundToByte(float channel) {
  float scaled = Mathf::Clamp01(channel) * 255.0f;
  if (std::isnan(scaled)) return 0;
  // By default nearbyint rounds halves to even: 0.5 scales to 127.5 and gives 128.
  return static_cast<uint8_t>(std::nearbyint(scaled));
}

uint8_t WrapToByte(float v) {
  // A float to byte cast keeps the low eight bits of the truncated integer.
  if (!std::isfinite(v) || std::fabs(v) >= 9.0e18f) return 0;
  // The limit above lies below 2^63, so the int64_t cast stays in range. 300 becomes 44, and -1.5
  // truncates to -1 and becomes 255.
  return static_cast<uint8_t>(static_cast<int64_t>(v) & 0xff);
}

}  // namespace

Color::Color(const Color32& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

float& Color::operator[](int index) {
  switch (index) {
    case 0: return r;
    case 1: return g;
    case 2: return b;
    case 3: return a;
    default: throw System::IndexOutOfRangeException("Invalid Color index(" + std::to_string(index) + ")!");
  }
}

// Shares the switch and its exception; the cast is only read through, so a const colour stays
// unchanged.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

Color Color::linear() const { return Color(GammaToLinear(r), GammaToLinear(g), GammaToLinear(b), a); }
Color Color::gamma() const { return Color(LinearToGamma(r), LinearToGamma(g), LinearToGamma(b), a); }
float Color::maxColorComponent() const { return std::fmax(std::fmax(r, g), b); }

Color Color::HSVToRGB(float H, float S, float V, bool hdr) {
  if (S == 0.0f) return Color(V, V, V, 1.0f);
  if (V == 0.0f) return Color(0.0f, 0.0f, 0.0f, 1.0f);
  // A hue outside 0 to 1 (huge, infinite or NaN) is clamped first: the sector below must stay a small integer.
  float hue = std::isnan(H) ? 0.0f : std::clamp(H, 0.0f, 1.0f);
  float h = hue * 6.0f;
  int sector = static_cast<int>(std::floor(h));
  float f = h - static_cast<float>(sector);
  float p = V * (1.0f - S);
  float q = V * (1.0f - S * f);
  float t = V * (1.0f - S * (1.0f - f));
  Color c;
  // Hue 1 gives sector 6, which wraps to 0 and yields the same colour as hue 0. Hue 0.5 with S and
  // V at 1 gives sector 3, f 0 and q 1, hence cyan (0, 1, 1).
  switch (((sector % 6) + 6) % 6) {
    case 0: c = Color(V, t, p, 1.0f); break;
    case 1: c = Color(q, V, p, 1.0f); break;
    case 2: c = Color(p, V, t, 1.0f); break;
    case 3: c = Color(p, q, V, 1.0f); break;
    case 4: c = Color(t, p, V, 1.0f); break;
    default: c = Color(V, p, q, 1.0f); break;
  }
  if (!hdr) {
    c.r = Mathf::Clamp01(c.r);
    c.g = Mathf::Clamp01(c.g);
    c.b = Mathf::Clamp01(c.b);
  }
  return c;
}

void Color::RGBToHSV(const Color& rgb, float& H, float& S, float& V) {
  float max = rgb.maxColorComponent();
  float min = std::fmin(std::fmin(rgb.r, rgb.g), rgb.b);
  float delta = max - min;
  V = max;
  S = max > 0.0f ? delta / max : 0.0f;
  // A grey has no hue, and leaving here keeps the divisions below from dividing by zero.
  if (delta == 0.0f) {
    H = 0.0f;
    return;
  }
  float h;
  if (max == rgb.r) {
    h = (rgb.g - rgb.b) / delta;
  } else if (max == rgb.g) {
    h = 2.0f + (rgb.b - rgb.r) / delta;
  } else {
    h = 4.0f + (rgb.r - rgb.g) / delta;
  }
  h /= 6.0f;
  // Hues just below red come out negative: magenta (1, 0, 1) gives -1, then -1/6, and ends at 5/6.
  if (h < 0.0f) h += 1.0f;
  H = h;
}

std::string Color::ToString() const {
  return "RGBA(" + FormatFixed(r, 3) + ", " + FormatFixed(g, 3) + ", " + FormatFixed(b, 3) + ", " +
         FormatFixed(a, 3) + ")";
}

Color32::Color32(const Color& c) : r(RoundToByte(c.r)), g(RoundToByte(c.g)), b(RoundToByte(c.b)), a(RoundToByte(c.a)) {}

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) {
  auto mix = [t](uint8_t from, uint8_t to) {
    // The difference is taken as an int, so fading downwards works. From 0 to 255 at 0.5 gives
    // 127, since WrapToByte truncates 127.5.
    return WrapToByte(static_cast<float>(from) + static_cast<float>(to - from) * t);
  };
  return Color32(mix(x.r, y.r), mix(x.g, y.g), mix(x.b, y.b), mix(x.a, y.a));
}

std::string Color::ToString(const std::string& format) const {
  return "RGBA(" + FormatSingle(r, format) + ", " + FormatSingle(g, format) + ", " + FormatSingle(b, format) + ", " +
         FormatSingle(a, format) + ")";
}

std::string Color32::ToString(const std::string& format) const {
  return "RGBA(" + FormatInteger(r, format, 8) + ", " + FormatInteger(g, format, 8) + ", " +
         FormatInteger(b, format, 8) + ", " + FormatInteger(a, format, 8) + ")";
}

std::string Color32::ToString() const {
  return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
         std::to_string(a) + ")";
}

}  // namespace HalvaneEngine
