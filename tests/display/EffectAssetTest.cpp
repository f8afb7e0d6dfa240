// The effect description's reader (defaults, names and numbers of its enumerations, faults, the prefab as a
// template), its loading as a packaged resource, and the scene-file settings of the scene helper components.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "display/bridges/UseFulUtil.h"
#include "display/scene/AnimationEvents.h"
#include "display/scene/CameraEffect.h"
#include "display/scene/EffectComponents.h"
#include "display/scene/EffectSerializedAsset.h"
#include "display/scene/Registration.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/system/Exception.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace HalvaneEngine;
using System::MakeRef;
using System::Ref;

// The asset's name comes from the first argument, while the JSON gives the settings alone. An
// empty object is valid, so each field a description leaves out has to hold the default checked
// here, and changing one of these defaults alters descriptions that rely on it.
TEST(EffectAsset, AnEmptyDescriptionKeepsTheDefaults) {
  auto asset = EffectSerializedAsset::FromJson("hit", "{}");
  EXPECT_EQ(asset->name(), "hit");
  EXPECT_FALSE(asset->EffectPrefab);
  EXPECT_EQ(asset->EffectType, EffectType::FightEffect_role);
  EXPECT_EQ(asset->EffectDetailType, EffectDetailType::COMMON_EFFECT);
  EXPECT_EQ(asset->BindingAnimation, EffectBindingAnimation::idle_1);
  EXPECT_EQ(asset->BindingRoot, EffectBindingRoot::attackPoint);
  EXPECT_FALSE(asset->BoneRoot);
  EXPECT_FLOAT_EQ(asset->EffectStrikeTime, 0.1f);
  EXPECT_FLOAT_EQ(asset->EffectEndStrikeTime, 0.8f);
  EXPECT_FALSE(asset->Loop);
}

TEST(EffectAsset, EnumerationsReadByNameOrNumber) {
  // The keys must match the fields letter for letter, including the spelling of CompleteDestory.
  // Enumerations come as text here, next to plain numbers and booleans.
  auto named = EffectSerializedAsset::FromJson("a", R"({"EffectType": "FONT_UI", "EffectDetailType": "HALO_EFFECT",
      "BindingAnimation": "skill_summon_1", "BindingRoot": "bone", "BoneRoot": "Bip001/Head", "DelayTime": 0.25,
      "FramePlayTime": 12, "CompleteDestory": true, "NotFollowModelRotate": true})");
  EXPECT_EQ(named->EffectType, EffectType::FONT_UI);
  EXPECT_EQ(named->EffectDetailType, EffectDetailType::HALO_EFFECT);
  // Compared as a number to pin the value itself, since descriptions may also store the number. 40
  // is accepted here, and 41 is refused in the fault table below.
  EXPECT_EQ(static_cast<int>(named->BindingAnimation), 40);
  EXPECT_EQ(named->BindingRoot, EffectBindingRoot::bone);
  EXPECT_EQ(named->BoneRoot, "Bip001/Head");
  EXPECT_FLOAT_EQ(named->DelayTime, 0.25f);
  EXPECT_EQ(named->FramePlayTime, 12);
  EXPECT_TRUE(named->CompleteDestory);
  EXPECT_TRUE(named->NotFollowModelRotate);
  // The same fields given as plain integers: 1 reads as BACK_UI, 37 as the animation named below
  // and 5 as status_bar_point.
  auto numbered = EffectSerializedAsset::FromJson("b", R"({"EffectType": 1, "BindingAnimation": 37, "BindingRoot": 5})");
  EXPECT_EQ(numbered->EffectType, EffectType::BACK_UI);
  // NameOf turns the value back into the text that descriptions use, so its spelling is part of
  // the format. Correcting the letters would change which text stands for 37.
  EXPECT_EQ(EffectSerializedAsset::NameOf(numbered->BindingAnimation), "form_chagnge");
  EXPECT_EQ(numbered->BindingRoot, EffectBindingRoot::status_bar_point);
  EXPECT_EQ(EffectSerializedAsset::AnimationNamed("walk_over"), EffectBindingAnimation::walk_over);
  // Names are compared with their case, so a capital W finds nothing and the result is empty
  // instead of a near match.
  EXPECT_FALSE(EffectSerializedAsset::AnimationNamed("Walk_over"));
}

TEST(EffectAsset, FaultsNameTheirField) {
  // One faulty description and the field its message has to name, so that whoever wrote the
  // description can find the mistake.
  struct Case {
    const char* json;
    const char* field;
  };
  // Each row breaks one rule. "(top)" stands for a document that is not an object. 1e39 is valid
  // JSON but above the largest float, about 3.4e38. 4294967296 is 2^32, which would become 0 if
  // cut to 32 bits. 2.5 and 1.5 must not be rounded to whole numbers, and the unknown key Colour
  // is a fault instead of being skipped.
  const Case cases[] = {
      {"[]", "(top)"},
      {R"({"EffectType": 0})", "EffectType"},  // the enumeration has no 0
      {R"({"EffectType": "fightEffect_role"})", "EffectType"},
      {R"({"BindingAnimation": 41})", "BindingAnimation"},
      {R"({"BindingAnimation": -1})", "BindingAnimation"},
      {R"({"BindingRoot": 1.5})", "BindingRoot"},
      {R"({"DelayTime": "1"})", "DelayTime"},
      {R"({"DelayTime": 1e39})", "DelayTime"},
      {R"({"FramePlayTime": 2.5})", "FramePlayTime"},
      {R"({"FramePlayTime": 4294967296})", "FramePlayTime"},
      {R"({"Loop": 1})", "Loop"},
      {R"({"BoneRoot": 3})", "BoneRoot"},
      {R"({"EffectPrefab": "Hit"})", "EffectPrefab"},
      {R"({"Colour": 1})", "Colour"},
  };
  for (const Case& c : cases) {
    try {
      EffectSerializedAsset::FromJson("x", c.json);
      // Reached when the reader accepts the faulty text. The failure is recorded without stopping,
      // so the remaining rows still run.
      ADD_FAILURE() << c.json << " was read";
    } catch (const System::FormatException& e) {
      // The colon after the field is part of the search, so a message about a longer field name
      // that merely starts the same way does not pass. For the Loop row the text sought is "Effect
      // asset: Loop:".
      EXPECT_NE(e.Message().find(std::string("Effect asset: ") + c.field + ":"), std::string::npos)
          << c.json << ": " << e.Message();
    }
  }
  // Text that is not JSON at all has to arrive as the same exception type as a wrong field, so
  // callers need one catch and do not see the JSON library's own exceptions.
  EXPECT_THROW(EffectSerializedAsset::FromJson("x", "{"), System::FormatException);
  // These brackets are balanced, 100 deep, so the text is well formed and still has to be refused
  // with the same exception type.
  EXPECT_THROW(EffectSerializedAsset::FromJson("x", std::string(100, '[') + std::string(100, ']')),
               System::FormatException);
}

// Gives each test its own package directory on disk and a way to set component properties through
// the registry. A test writes its files first, then calls Resources::Refresh, then loads.
class EffectAssetFiles : public EngineTest::EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    package = fs::temp_directory_path() / ("drune-effect-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The process id and test name in the path keep parallel runs apart. Removing the directory
    // first clears what an interrupted run may have left, and a missing directory is no error.
    fs::remove_all(package);
    Application::SetDataPath(package.string());
    // Set looks its setters up in the component registry, so the scene components have to be
    // registered before a test uses it.
    DisplayScene::RegisterComponents();
  }
  // The data path is reset before the refresh, so the refresh no longer looks at this package, and
  // the directory is deleted after both.
  void TearDown() override {
    Application::Reset();
    Resources::Refresh();
    fs::remove_all(package);
    EngineFixture::TearDown();
  }
  // Paths are relative to the package's Resources folder, and missing parent folders are created.
  // The stream is a temporary, so the file is closed and complete when the call returns.
  void Write(const std::string& relative, const std::string& text) {
    fs::path path = package / "Resources" / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A property set as a scene file would set it.
  template <class T>
  void Set(T& component, const char* name, const nlohmann::ordered_json& v) {
    // The lookup uses the static type T, so callers pass the component as its own class and not as
    // a base.
    const auto* entry = ComponentRegistry::Find(System::TypeOf<T>());
    // A failed ASSERT leaves this helper but not the test that called it. The macro also needs a
    // function returning void, which is why Set returns nothing.
    ASSERT_NE(entry, nullptr);
    // The setter is found by the name a scene file uses. Whatever it throws for a bad value passes
    // through Set, and the tests below rely on that for their EXPECT_THROW checks.
    const auto* setter = entry->FindProperty(name);
    ASSERT_NE(setter, nullptr) << name;
    (*setter)(component, v, scene);
  }
  // Resolves object paths in settings against the live objects. The pointer it returns is
  // borrowed: the local Ref ends with the call, so the object must be held elsewhere.
  class RootsContext : public SceneReadContext {
  public:
    SceneObject* FindObject(std::string_view path) const override {
      auto o = SceneObject::Find(path);
      // An unknown path throws the same type as a malformed value, so a setter needs no null check
      // on the result.
      if (!o) throw System::FormatException("no object " + std::string(path));
      return o.get();
    }
  } scene;
  fs::path package;
};

TEST_F(EffectAssetFiles, APackagedDescriptionLoadsWithItsPrefabAsATemplate) {
  Write("effects/hit.effectasset", R"({"EffectType": "FightEffect_ground", "Loop": true,
      "EffectPrefab": {"version": 1, "object": {"name": "HitFx", "children": [{"name": "Spark"}]}}})");
  // The prefab in this description is well formed and only Loop is wrong. That lets the end of the
  // test check that a failed load leaves no half-made object behind.
  Write("effects/broken.effectasset", R"({"Loop": "yes", "EffectPrefab": {"object": {"name": "Left"}}})");
  // Resources learns of the new files here, so this has to follow the writes and come before the
  // loads.
  Resources::Refresh();
  auto asset = Resources::Load<EffectSerializedAsset>("effects/hit");
  ASSERT_TRUE(asset);
  // The name is the last part of the path, without folder or extension.
  EXPECT_EQ(asset->name(), "hit");
  EXPECT_EQ(asset->EffectType, EffectType::FightEffect_ground);
  EXPECT_TRUE(asset->Loop);
  ASSERT_TRUE(asset->EffectPrefab);
  EXPECT_EQ(asset->EffectPrefab->name(), "HitFx");
  EXPECT_EQ(asset->EffectPrefab->transform()->childCount(), 1);
  EXPECT_FALSE(SceneObject::Find("HitFx")) << "a template is in no scene";
  // Instantiating the template is what brings an object into the scene. The clone's name gets the
  // suffix (Clone), while its child keeps the name Spark.
  auto clone = EngineObject::Instantiate(asset->EffectPrefab);
  EXPECT_TRUE(SceneObject::Find("HitFx(Clone)/Spark"));

  // Through Resources a bad description gives an empty reference and a log line, whereas FromJson
  // called directly throws.
  EXPECT_FALSE(Resources::Load<EffectSerializedAsset>("effects/broken"));
  EXPECT_TRUE(log.Contains("Effect asset: Loop: a boolean is expected"));
  EXPECT_FALSE(SceneObject::Find("Left"));
}

TEST_F(EffectAssetFiles, SceneFilesSetTheComponentsSettings) {
  Write("fx/water.mat", R"({"shader": "Unlit/Texture"})");
  Write("fx/hit.effectasset", "{}");
  // The resource path drops the last extension alone, so this file is later asked for as
  // "anim/swing.anim".
  Write("anim/swing.anim.json", R"({"length": 0.5})");
  Resources::Refresh();
  // Root holds Model, and Model carries the animator and the renderer. The settings below refer to
  // them by paths such as "Root/Model", and the clone at the end needs this nesting to show that
  // references are mapped.
  auto root = MakeRef<SceneObject>("Root");
  auto model = MakeRef<SceneObject>("Model");
  model->transform()->SetParent(root->transform());
  auto animator = model->AddComponent<Animator>();
  auto shadow = model->AddComponent<MeshRenderer>();
  auto canvasObject = MakeRef<SceneObject>("Canvas");
  canvasObject->AddComponent<RectTransform>();
  auto canvas = canvasObject->AddComponent<Canvas>();
  auto camera = MakeRef<SceneObject>("Cam")->AddComponent<Camera>();

  auto pass = camera->sceneObject()->AddComponent<cameraEffect::CameraEffect>();
  // A material setting is a resource path. A path with no resource throws, and null clears the
  // setting, which differs from leaving the property out.
  Set(*pass, "material", "fx/water");
  ASSERT_TRUE(pass->material);
  EXPECT_EQ(pass->material->name(), "water");
  EXPECT_THROW(Set(*pass, "material", "fx/none"), System::FormatException);
  Set(*pass, "material", nullptr);
  EXPECT_FALSE(pass->material);

  auto water = root->AddComponent<effect::Water>();
  Set(*water, "material", "fx/water");
  EXPECT_TRUE(water->material);

  auto flight = root->AddComponent<BallisticControl>();
  Set(*flight, "flyTime", 1.5);
  // Each key is a pair of time and value. From (0, 0) to (1, 2) the middle at 0.5 gives 1. A key
  // with a single number is refused below.
  Set(*flight, "curve", nlohmann::ordered_json::parse("[[0, 0], [1, 2]]"));
  EXPECT_FLOAT_EQ(flight->flyTime, 1.5f);
  ASSERT_TRUE(flight->curve);
  EXPECT_FLOAT_EQ(flight->curve->Evaluate(0.5f), 1);
  EXPECT_THROW(Set(*flight, "curve", nlohmann::ordered_json::parse("[[0]]")), System::FormatException);

  auto pad = root->AddComponent<ClickMove>();
  // Both settings name the same object, and each setter takes the component of its own type from
  // it: the Canvas here, the rectangle transform on the next line.
  Set(*pad, "canvas", "Canvas");
  Set(*pad, "rect", "Canvas");
  EXPECT_EQ(pad->canvas.get(), canvas.get());
  EXPECT_EQ(pad->rect.get(), canvasObject->transform());
  // Root exists, so these two faults come from the missing component and not from the path lookup.
  EXPECT_THROW(Set(*pad, "rect", "Root"), System::FormatException) << "no rectangle transform";
  EXPECT_THROW(Set(*pad, "canvas", "Root"), System::FormatException) << "no canvas";

  auto light = root->AddComponent<effect::LightningMove>();
  Set(*light, "uMove", true);
  // A whole number is accepted for a float setting, as JSON writers often drop the decimal point.
  Set(*light, "delay", 2);
  EXPECT_TRUE(light->uMove);
  EXPECT_FLOAT_EQ(light->delay, 2);
  auto show = root->AddComponent<effect::DelayShow>();
  Set(*show, "delayTime", 0.5);
  EXPECT_FLOAT_EQ(show->delayTime, 0.5f);

  auto receiver = root->AddComponent<AnimationEventReceiver>();
  Set(*receiver, "animator", "Root/Model");
  Set(*receiver, "target", "Root");
  // Each entry needs the keys eventName and trigger. The misspelt key "event" below has to throw,
  // as a binder that silently lacked its event could not react to anything.
  Set(*receiver, "binders", nlohmann::ordered_json::parse(R"([{"eventName": "hit", "trigger": "hurt"}])"));
  EXPECT_EQ(receiver->animator.get(), animator.get());
  EXPECT_EQ(receiver->target.get(), root.get());
  ASSERT_EQ(receiver->binders.size(), 1u);
  EXPECT_EQ(receiver->binders[0].trigger, "hurt");
  EXPECT_THROW(Set(*receiver, "binders", nlohmann::ordered_json::parse(R"([{"event": "hit"}])")),
               System::FormatException);

  auto collect = root->AddComponent<ModelCollect>();
  // Lists of assets are arrays of resource paths, while shadowRenderer is a scene object's path
  // from which the renderer is taken.
  Set(*collect, "effectScriptableObjects", nlohmann::ordered_json::parse(R"(["fx/hit"])"));
  Set(*collect, "animationClips", nlohmann::ordered_json::parse(R"(["anim/swing.anim"])"));
  Set(*collect, "shadowRenderer", "Root/Model");
  ASSERT_EQ(collect->effectScriptableObjects.size(), 1u);
  EXPECT_EQ(collect->effectScriptableObjects[0]->name(), "hit");
  ASSERT_EQ(collect->animationClips.size(), 1u);
  EXPECT_FLOAT_EQ(collect->animationClips[0]->length(), 0.5f);
  EXPECT_EQ(collect->shadowRenderer.get(), shadow.get());
  // The path leads to a real resource of another type, so the setter has to check the type as well
  // as whether the path exists.
  EXPECT_THROW(Set(*collect, "animationClips", nlohmann::ordered_json::parse(R"(["fx/hit"])")), System::FormatException)
      << "an effect asset is no clip";

  auto dic = root->AddComponent<IOSDummyDic>();
  // An entry pairs an object path with a component type, written with or without its namespace. A
  // null entry keeps its place as an empty reference, so the indices of later entries do not
  // shift.
  Set(*dic, "list", nlohmann::ordered_json::parse(
                        R"([{"object": "Root/Model", "type": "HalvaneEngine.Animator"}, null, {"object": "Cam", "type": "Camera"}])"));
  ASSERT_EQ(dic->list.size(), 3u);
  EXPECT_EQ(dic->list[0].get(), animator.get());
  EXPECT_FALSE(dic->list[1]);
  EXPECT_EQ(dic->list[2].get(), camera.get());
  // Cam exists but carries no Animator, so the entry is refused instead of becoming an empty
  // reference. A bare string, as in the next check, names no type and is refused too.
  EXPECT_THROW(Set(*dic, "list", nlohmann::ordered_json::parse(R"([{"object": "Cam", "type": "Animator"}])")),
               System::FormatException);
  EXPECT_THROW(Set(*dic, "list", nlohmann::ordered_json::parse(R"(["Cam"])")), System::FormatException);

  // Settings survive cloning, with references inside the clone mapped to it.
  auto copy = System::StaticRefCast<SceneObject>(EngineObject::Instantiate(root.get()));
  auto copied = copy->GetComponent<AnimationEventReceiver>();
  // The receiver's target was Root itself, so in the clone it has to be the clone's root. Were it
  // still the original, the copy would react to events sent to another object.
  EXPECT_EQ(copied->target.get(), copy.get());
  EXPECT_EQ(copied->binders.size(), 1u);
  EXPECT_EQ(copy->GetComponent<BallisticControl>()->flyTime, 1.5f);
  // The renderer sits on Model, so its parent being the clone's root proves that the reference
  // leads to the clone's own Model.
  EXPECT_EQ(copy->GetComponent<ModelCollect>()->shadowRenderer->sceneObject()->transform()->parent(), copy->transform());
}

}  // namespace
