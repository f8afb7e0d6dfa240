// The layer name table behind LayerMask.
#include "platform/engine/LayerMask.h"

#include <array>

#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

using LayerTable = std::array<std::string, LayerMask::kLayerCount>;

// Slots 3 and 6 to 31 are not assigned and stay empty strings, which is how an unnamed layer is
// stored.
LayerTable BuiltInLayers() {
  LayerTable table;
  table[0] = "Default";
  table[1] = "TransparentFX";
  table[2] = "Ignore Raycast";
  table[4] = "Water";
  table[5] = "UI";
  return table;
}

LayerTable& Layers() {
  static LayerTable table = BuiltInLayers();
  return table;
}

}  // namespace

std::string LayerMask::LayerToName(int32_t layer) {
  if (layer < 0 || layer >= kLayerCount) return std::string();
  return Layers()[static_cast<size_t>(layer)];
}

int32_t LayerMask::NameToLayer(const std::string& layerName) {
  // An empty name would otherwise match slot 3, the first unnamed one, and come back as layer 3.
  if (layerName.empty()) return -1;
  const LayerTable& table = Layers();
  for (int32_t i = 0; i < kLayerCount; ++i) {
    if (table[static_cast<size_t>(i)] == layerName) return i;
  }
  return -1;
}

int32_t LayerMask::GetMask(const std::vector<std::string>& layerNames) {
  uint32_t mask = 0;
  for (const std::string& name : layerNames) {
    int32_t layer = NameToLayer(name);
    // The shift is unsigned so that layer 31 can set the top bit. "Default" and "UI" give 1 | 32 =
    // 33, and a repeated name sets the same bit again.
    if (layer != -1) mask |= uint32_t{1} << layer;
  }
  return static_cast<int32_t>(mask);
}

void LayerMask::SetLayerName(int32_t layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    throw System::ArgumentOutOfRangeException("Layer numbers must be between 0 and 31.", "layer");
  }
  // Names are not checked for duplicates; NameToLayer finds the lower of two equal ones.
  Layers()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { Layers() = BuiltInLayers(); }

}  // namespace HalvaneEngine
