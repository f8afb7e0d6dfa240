// Reads our skeleton and atlas JSON files (docs/formats.md) into the runtime's descriptions.
#pragma once

#include <string_view>

#include "platform/skeleton/Data.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"

namespace Ossivars {

// Every fault in the input raises FormatException naming what is wrong; nothing is half-filed.
class DataParser : public System::Object {
  DRUNE_CLASS("Ossivars", DataParser, System::Object);

public:
  DataParser() = default;
  // `scale` multiplies lengths and positions (bone transforms, display transforms, bounding boxes).
  virtual System::Ref<SkeletonFileData> ParseSkeletonData(std::string_view text, float scale);
  // Fills `into` (name, image, size, regions); region rectangles are divided by `scale`.
  virtual void ParseTextureAtlasData(std::string_view text, TextureAtlasData& into, float scale);
};

}  // namespace Ossivars
