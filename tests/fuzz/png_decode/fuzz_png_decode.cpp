// Fuzz target: PNG bytes decoded into a texture (pack entries, LoadImage).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HalvaneEngine::Texture2D texture(1, 1, HalvaneEngine::TextureFormat::RGBA32, false);
  try {
    texture.LoadImage(std::vector<uint8_t>(data, data + size));
    // A decoded image reads back and encodes again.
    (void)texture.GetPixelBilinear(0.5f, 0.5f);
    (void)texture.EncodeToPNG();
  } catch (const System::Exception&) {
  }
  return 0;
}
