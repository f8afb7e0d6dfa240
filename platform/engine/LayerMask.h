// The engine's layer bit mask and its table of layer names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

// Bit n of the mask stands for layer n (0 to 31). The names come from the project's layer table: the engine's
// built-in layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI", and whatever the
// game names with SetLayerName. The table is read and written on the main thread.
struct LayerMask {
  DRUNE_STRUCT("HalvaneEngine", LayerMask);

  int32_t m_Mask = 0;

  static constexpr int32_t kLayerCount = 32;

  constexpr LayerMask() = default;
  constexpr LayerMask(int32_t mask) : m_Mask(mask) {}           // NOLINT(google-explicit-constructor)
  constexpr operator int32_t() const { return m_Mask; }        // NOLINT(google-explicit-constructor)

  int32_t value() const { return m_Mask; }
  void set_value(int32_t mask) { m_Mask = mask; }

  // The layer's name; "" for an unnamed layer or a number outside 0 to 31.
  static std::string LayerToName(int32_t layer);
  // The number of the first layer with that name; -1 when none has it (the empty name included).
  static int32_t NameToLayer(const std::string& layerName);
  // The bits of the named layers; names that no layer has add nothing.
  static int32_t GetMask(const std::vector<std::string>& layerNames);

  // The game's layer settings. A number outside 0 to 31 throws ArgumentOutOfRangeException.
  static void SetLayerName(int32_t layer, std::string name);
  // Back to the built-in names only.
  static void ResetLayerNames();

  bool operator==(const LayerMask& o) const { return m_Mask == o.m_Mask; }
  int32_t GetHashCode() const { return m_Mask; }
  // The mask in decimal, as a boxed layer mask prints.
  std::string ToString() const { return std::to_string(m_Mask); }
};

}  // namespace HalvaneEngine
