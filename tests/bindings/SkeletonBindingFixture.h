// A default runtime with the engine, rendering and skeletal classes and the skeletal exporter, the fixture
// skeleton package as the packaged resources, a fresh engine and a fresh shared factory.
#pragma once

#include <string>

#include "binding/ClassBuilder.h"
#include "bindings/engine/objects/HalvaneEngine_TextAssetJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_MaterialJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_RendererJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_ShaderJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_Texture2DJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_TextureJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_ColorJsBinding.h"
#include "bindings/manual/JsBindingManualFixOssivars.h"
#include "bindings/skeleton/Ossivars_AnimationStateJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureAnimationJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureComponentJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureDataJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureFactoryJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureJsBinding.h"
#include "bindings/skeleton/Ossivars_BaseFactoryJsBinding.h"
#include "bindings/skeleton/Ossivars_SkeletonAssetJsBinding.h"
#include "bindings/skeleton/Ossivars_SkeletonAsset_TextureAtlasJsBinding.h"
#include "bindings/skeleton/Ossivars_TransformObjectJsBinding.h"
#include "bindings/skeleton/Ossivars_WorldClockJsBinding.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/Factory.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace SkeletonBindingTest {

// The event record's class belongs to the bindings of bones, slots and events; these tests read its three
// text and time fields through a stand-in of their own.
class TestEventObjectBinding : public Quick::QuickJsBinding {
public:
  explicit TestEventObjectBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Ossivars::EventObject>()) {}
  void Export() override {
    Quick::ClassBuilder<Ossivars::EventObject> c(*this, "Ossivars");
    c.constructors<Quick::Ctor<>>();
    c.property("time", &Ossivars::EventObject::time);
    c.property("type", &Ossivars::EventObject::type);
    c.property("name", &Ossivars::EventObject::name);
  }
};

inline const Quick::JsBindingEntry Table[] = {
    {"System", "Object", &Quick::MakeBinding<Quick::System_ObjectJsBinding>},
    {"System", "Type", &Quick::MakeBinding<Quick::System_TypeJsBinding>},
    {"HalvaneEngine", "Shader", &Quick::MakeBinding<Quick::HalvaneEngine_ShaderJsBinding>},
    {"HalvaneEngine", "Material", &Quick::MakeBinding<Quick::HalvaneEngine_MaterialJsBinding>},
    {"HalvaneEngine", "TextAsset", &Quick::MakeBinding<Quick::HalvaneEngine_TextAssetJsBinding>},
    {"HalvaneEngine", "Component", &Quick::MakeBinding<Quick::HalvaneEngine_ComponentJsBinding>},
    {"HalvaneEngine", "Behaviour", &Quick::MakeBinding<Quick::HalvaneEngine_BehaviourJsBinding>},
    {"HalvaneEngine", "SceneObject", &Quick::MakeBinding<Quick::HalvaneEngine_SceneObjectJsBinding>},
    {"HalvaneEngine", "Transform", &Quick::MakeBinding<Quick::HalvaneEngine_TransformJsBinding>},
    {"HalvaneEngine", "FrameBehaviour", &Quick::MakeBinding<Quick::HalvaneEngine_FrameBehaviourJsBinding>},
    {"HalvaneEngine", "Color", &Quick::MakeBinding<Quick::HalvaneEngine_ColorJsBinding>},
    {"HalvaneEngine", "Vector3", &Quick::MakeBinding<Quick::HalvaneEngine_Vector3JsBinding>},
    {"HalvaneEngine", "Texture", &Quick::MakeBinding<Quick::HalvaneEngine_TextureJsBinding>},
    {"HalvaneEngine", "Texture2D", &Quick::MakeBinding<Quick::HalvaneEngine_Texture2DJsBinding>},
    {"HalvaneEngine", "Renderer", &Quick::MakeBinding<Quick::HalvaneEngine_RendererJsBinding>},
    {"Ossivars", "WorldClock", &Quick::MakeBinding<Quick::Ossivars_WorldClockJsBinding>},
    {"Ossivars", "SkeletonAsset", &Quick::MakeBinding<Quick::Ossivars_SkeletonAssetJsBinding>},
    {"Ossivars", "TextureAtlas", &Quick::MakeBinding<Quick::Ossivars_SkeletonAsset_TextureAtlasJsBinding>},
    {"Ossivars", "ArmatureData", &Quick::MakeBinding<Quick::Ossivars_ArmatureDataJsBinding>},
    {"Ossivars", "BaseFactory", &Quick::MakeBinding<Quick::Ossivars_BaseFactoryJsBinding>},
    {"Ossivars", "ArmatureFactory", &Quick::MakeBinding<Quick::Ossivars_ArmatureFactoryJsBinding>},
    {"Ossivars", "TransformObject", &Quick::MakeBinding<Quick::Ossivars_TransformObjectJsBinding>},
    {"Ossivars", "Armature", &Quick::MakeBinding<Quick::Ossivars_ArmatureJsBinding>},
    {"Ossivars", "ArmatureAnimation", &Quick::MakeBinding<Quick::Ossivars_ArmatureAnimationJsBinding>},
    {"Ossivars", "AnimationState", &Quick::MakeBinding<Quick::Ossivars_AnimationStateJsBinding>},
    {"Ossivars", "EventObject", &Quick::MakeBinding<TestEventObjectBinding>},
    {"Ossivars", "ArmatureComponent", &Quick::MakeBinding<Quick::Ossivars_ArmatureComponentJsBinding>},
};

inline const Quick::JsBindingManualEntry Manual[] = {
    {"JsBindingManualFixSceneObject", &Quick::JsBindingManualFixSceneObject::Export},
    {"JsBindingManualFixOssivars", &Quick::JsBindingManualFixOssivars::Export},
};

class SkeletonBindingFixture : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    HostTest::HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Application::SetDataPath(DRUNE_SKELETON_PACKAGE);
    HalvaneEngine::Resources::Refresh();
    Ossivars::BaseFactory::ResetShared();
    Quick::JsBindingExport::Export(ctx, Table, Manual);
    Run("globalThis.H = HalvaneEngine; globalThis.O = Ossivars; globalThis.F = O.ArmatureFactory.factory;"
        "globalThis.log = [];");
  }
  void TearDown() override {
    Quick::JsBindingManualFixOssivars::Clear();
    Ossivars::BaseFactory::ResetShared();
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Application::Reset();
    HalvaneEngine::Resources::Refresh();
    HostTest::HostFixture::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
  // Loads the fixture and builds a component `comp` on a new scene object, with `arm` its armature.
  void Build() {
    Run("F.loadOssivarsData('skeleton/hero_ske', 'hero', 1);"
        "F.loadTextureAtlasData('skeleton/hero_atlas', 'hero', 1, false);"
        "globalThis.comp = F.buildArmatureComponent('hero', 'hero', null, null, new H.SceneObject('Hero'), false);"
        "globalThis.arm = comp.armature;");
  }
  // The same from a skeleton asset (the packaged files as its texts), so the component carries it.
  void BuildFromAsset() {
    auto asset = System::MakeRef<Ossivars::SkeletonAsset>();
    asset->dataName = "hero";
    asset->ossivarsJSON = HalvaneEngine::Resources::LoadTextAsset("skeleton/hero_ske");
    auto entry = System::MakeRef<Ossivars::SkeletonAsset::TextureAtlas>();
    entry->textureAtlasJSON = HalvaneEngine::Resources::LoadTextAsset("skeleton/hero_atlas");
    asset->textureAtlas = std::vector<System::Ref<Ossivars::SkeletonAsset::TextureAtlas>>{entry};
    Ossivars::ArmatureFactory::factory()->LoadData(asset.get(), false, 1.0f, 1.0f);
    Run("globalThis.comp = F.buildArmatureComponent('hero', 'hero', null, null, new H.SceneObject('Hero'), false);"
        "globalThis.arm = comp.armature;");
  }
};

}  // namespace SkeletonBindingTest
