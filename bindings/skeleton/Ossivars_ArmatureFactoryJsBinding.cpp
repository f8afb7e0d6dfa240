// Ossivars.ArmatureFactory: the engine factory: loading data and building armature components.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Factory.h"

namespace Quick {

using Ossivars::ArmatureFactory;

// Binds the factory that loads skeleton and atlas data and builds armature components from it.
// Export registers one constructor, the static factory property and the instance methods. Two
// loaders are overloaded in C++, so both signatures of each are picked out by hand and registered
// together under one script name.
DRUNE_JS_BINDING(Ossivars_ArmatureFactoryJsBinding, ArmatureFactory);

void Ossivars_ArmatureFactoryJsBinding::Export() {
  ClassBuilder<ArmatureFactory> c(*this, "Ossivars");
  using Ossivars::DataParser;
  using Ossivars::SkeletonAsset;
  using Ossivars::SkeletonFileData;
  using Ossivars::SkeletonAtlasData;
  using OptText = const std::optional<std::string>&;
  // The lambda fixes the constructor to one DataParser argument and returns the new factory as the
  // Ref from MakeRef; no form without arguments is registered.
  c.constructors([](DataParser* dataParser) { return System::MakeRef<ArmatureFactory>(dataParser); });
  c.static_property("factory", &ArmatureFactory::factory);
  c.method("BuildArmatureComponent", &ArmatureFactory::BuildArmatureComponent);
  c.method("GetTextureDisplay", &ArmatureFactory::GetTextureDisplay);
  c.method("Clear", &ArmatureFactory::Clear);
  c.method("LoadData", &ArmatureFactory::LoadData);
  // The overloads differ in the first parameter, optional text or a TextAsset pointer. The
  // explicit signatures are needed because the bare name of an overloaded member function gives a
  // template no single type to deduce.
  c.method("LoadOssivarsData",
           overload<System::Ref<SkeletonFileData> (ArmatureFactory::*)(OptText, OptText, float)>(
               &ArmatureFactory::LoadOssivarsData),
           overload<System::Ref<SkeletonFileData> (ArmatureFactory::*)(HalvaneEngine::TextAsset*, OptText, float)>(
               &ArmatureFactory::LoadOssivarsData));
  // Here optional text is told apart from a SkeletonAsset::TextureAtlas pointer. A member pointer
  // carries no C++ default arguments, so the text, float and bool that follow are part of both
  // signatures.
  c.method("LoadTextureAtlasData",
           overload<System::Ref<SkeletonAtlasData> (ArmatureFactory::*)(OptText, OptText, float, bool)>(
               &ArmatureFactory::LoadTextureAtlasData),
           overload<System::Ref<SkeletonAtlasData> (ArmatureFactory::*)(SkeletonAsset::TextureAtlas*, OptText, float,
                                                                        bool)>(&ArmatureFactory::LoadTextureAtlasData));
  c.method("RefreshAllTextureAtlas", &ArmatureFactory::RefreshAllTextureAtlas);
  c.method("ReplaceDisplay", &ArmatureFactory::ReplaceDisplay);
  c.method("ReplaceSlotDisplay", &ArmatureFactory::ReplaceSlotDisplay);
  c.method("GetCacheHalvaneOssivarsData", &ArmatureFactory::GetCacheHalvaneOssivarsData);
  c.method("AddCacheHalvaneOssivarsData", &ArmatureFactory::AddCacheHalvaneOssivarsData);
}

}  // namespace Quick
