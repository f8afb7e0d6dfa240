// A default runtime with the engine, rendering and skeletal classes and the skeletal exporter, the fixture
// skeleton package as the packaged resources, a fresh engine and a fresh shared factory.
#pragma once

#include <string>

#include "binding/ClassBuilder.h"
#include "bindings/manual/JsBindingManualFixOssivars.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/Factory.h"
#include "tests/bindings/EngineBindingFixture.h"
#include "tests/bindings/RegistrationTable.h"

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
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("HalvaneEngine.Shader"),
    RegistrationTable::Row("HalvaneEngine.Material"),
    RegistrationTable::Row("HalvaneEngine.TextAsset"),
    RegistrationTable::Row("HalvaneEngine.Component"),
    RegistrationTable::Row("HalvaneEngine.Behaviour"),
    RegistrationTable::Row("HalvaneEngine.SceneObject"),
    RegistrationTable::Row("HalvaneEngine.Transform"),
    RegistrationTable::Row("HalvaneEngine.FrameBehaviour"),
    RegistrationTable::Row("HalvaneEngine.Color"),
    RegistrationTable::Row("HalvaneEngine.Vector3"),
    RegistrationTable::Row("HalvaneEngine.Texture"),
    RegistrationTable::Row("HalvaneEngine.Texture2D"),
    RegistrationTable::Row("HalvaneEngine.Renderer"),
    RegistrationTable::Row("Ossivars.WorldClock"),
    RegistrationTable::Row("Ossivars.SkeletonAsset"),
    RegistrationTable::Row("Ossivars.TextureAtlas"),
    RegistrationTable::Row("Ossivars.ArmatureData"),
    RegistrationTable::Row("Ossivars.BaseFactory"),
    RegistrationTable::Row("Ossivars.ArmatureFactory"),
    RegistrationTable::Row("Ossivars.TransformObject"),
    RegistrationTable::Row("Ossivars.Armature"),
    RegistrationTable::Row("Ossivars.ArmatureAnimation"),
    RegistrationTable::Row("Ossivars.AnimationState"),
    {"Ossivars", "EventObject", &Quick::MakeBinding<TestEventObjectBinding>},
    RegistrationTable::Row("Ossivars.ArmatureComponent"),
};

inline const Quick::JsBindingManualEntry Manual[] = {
    RegistrationTable::Exporter("JsBindingManualFixSceneObject"),
    RegistrationTable::Exporter("JsBindingManualFixOssivars"),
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
