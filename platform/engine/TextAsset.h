// The engine's text asset: a packaged resource's text and its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"

namespace HalvaneEngine {

// `bytes` are the file's contents as they are; `text` is the same read as UTF-8, without a leading byte-order
// mark. Invalid UTF-8 stays in the text as it is (the script boundary decides how to show it).
class TextAsset : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", TextAsset, EngineObject);

public:
  // No text, no bytes.
  TextAsset();
  explicit TextAsset(std::string text);
  // An asset made from a file's contents, named as a resource is (its path below Resources/, no extension).
  static System::Ref<TextAsset> FromBytes(std::string name, std::string contents);

  const std::string& text() const { return _text; }
  std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(_bytes.begin(), _bytes.end()); }
  // The bytes without a copy.
  const std::string& rawBytes() const { return _bytes; }

  // The text, as the engine's text asset prints itself.
  std::string ToString() const override { return _text; }

private:
  std::string _text;
  std::string _bytes;
};

}  // namespace HalvaneEngine
