// Fuzz target: scene file text and object template text, with one registered component type whose properties take
// any value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneFile.h"
#include "platform/system/Exception.h"

namespace {

// Registers one component type, then gives the same text to the scene parser and to the template
// parser. Each parse has its own try block, so text refused as a scene still reaches the template
// parser. A FormatException counts as a refusal; any other exception escapes and ends the run.
class FuzzComponent : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Fuzz", FuzzComponent, HalvaneEngine::FrameBehaviour);
};

bool Registered() {
  // The setter ignores its value, so no JSON type is refused here.
  HalvaneEngine::ComponentRegistry::Register<FuzzComponent>().Property(
      "value", [](FuzzComponent&, const nlohmann::ordered_json&, const HalvaneEngine::SceneReadContext&) {});
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static initialiser runs once, so later inputs do not register the type again.
  static const bool registered = Registered();
  (void)registered;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)HalvaneEngine::SceneFile::Parse(text, "Fuzz", "Scenes/Fuzz.scene.json");
  } catch (const System::FormatException&) {
  }
  try {
    (void)HalvaneEngine::SceneFile::ParseTemplate(text, "fuzz.object");
  } catch (const System::FormatException&) {
  }
  return 0;
}
