// Fuzz target: skeleton files, atlas files and skeleton asset descriptions. The first byte picks which; the rest
// is the file's text. A skeleton that reads is also built and played a few steps, so the data the reader lets
// through is data armatures can use.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/skeleton/Armature.h"
#include "platform/skeleton/DataParser.h"
#include "platform/skeleton/Factory.h"
#include "platform/system/Exception.h"

namespace {

class FuzzSlot : public Ossivars::Slot {
  DRUNE_CLASS("Ossivars", FuzzSlot, Ossivars::Slot);

protected:
  void UpdateDisplay() override {}
};

void Play(Ossivars::SkeletonFileData& file) {
  using namespace Ossivars;
  for (const auto& name : file.armatureNames) {
    System::Ref<ArmatureData> data = file.GetArmature(name);
    auto armature = System::MakeRef<Armature>();
    armature->Init(data.get(), nullptr, System::Any(), nullptr);
    for (const auto& b : data->sortedBones) armature->AddBone(System::MakeRef<Bone>(), b.get());
    for (const auto& s : data->sortedSlots) {
      std::vector<System::Ref<DisplayData>> displays;
      if (data->defaultSkin && s->name) {
        if (const auto* list = data->defaultSkin->GetDisplays(*s->name)) displays = *list;
      }
      armature->AddSlot(System::MakeRef<FuzzSlot>(), s.get(), displays);
    }
    for (const auto& a : data->animationNames) {
      armature->animation()->FadeIn(a, 0.1f, -1, 0, std::nullopt, AnimationFadeOutMode::None);
    }
    for (int i = 0; i < 4; ++i) armature->AdvanceTime(0.3f);
    (void)armature->ContainsPoint(0.0f, 0.0f);
    armature->Dispose();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Ossivars::DataParser parser;
  try {
    if (data[0] % 3 == 2) {
      auto loadText = [](std::string_view name) { return System::MakeRef<HalvaneEngine::TextAsset>(std::string(name)); };
      auto texture = [](std::string_view name) {
        return name.empty() ? nullptr : System::MakeRef<HalvaneEngine::Texture2D>(1, 1);
      };
      (void)Ossivars::SkeletonAsset::FromDescription(text, loadText, texture);
    } else if (data[0] % 3 == 1) {
      Ossivars::TextureAtlasData atlas;
      parser.ParseTextureAtlasData(text, atlas, 1.0f);
    } else {
      System::Ref<Ossivars::SkeletonFileData> file = parser.ParseSkeletonData(text, 1.0f);
      Play(*file);
    }
  } catch (const System::Exception&) {
  }
  return 0;
}
