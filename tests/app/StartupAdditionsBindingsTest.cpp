// Start-up additions seen from scripts and the host: every concrete component type can be made by type or by name
// (the analytics client, made only through its own Instance, aside), the screen capture of the frame loop, and
// the launch logo's scaling and the canvas scalers' match factor.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/Drune.h"
#include "app/Fps.h"
#include "app/Game.h"
#include "app/LaunchScene.h"
#include "app/Main.h"
#include "app/SuperClient.h"
#include "app/TovaMerle.h"
#include "bindings/JsBindingExport.h"
#include "bindings/JsBindingTable.h"
#include "display/ScreenScale.h"
#include "display/bridges/ScreenRecorderBridge.h"
#include "display/bridges/StatsMan.h"
#include "display/bridges/UseFulUtil.h"
#include "display/scene/AnimationEvents.h"
#include "display/scene/CameraControl.h"
#include "display/scene/CameraEffect.h"
#include "display/scene/CameraHelpers.h"
#include "display/scene/EffectComponents.h"
#include "display/scene/EffectSerializedAsset.h"
#include "display/scene/EffectUnits.h"
#include "display/scene/ScreenSlider.h"
#include "display/scene/SuperRaycast.h"
#include "display/text/IconText.h"
#include "display/text/ModifiedShadow.h"
#include "display/text/TextAutoSizeScript.h"
#include "display/text/TextMeshEffects.h"
#include "display/text/UIText.h"
#include "display/text/UITextPic.h"
#include "display/ui/CaptureUI.h"
#include "display/ui/GreyAndReverse.h"
#include "display/ui/ImageIgnoreScale.h"
#include "display/ui/RenderQueue.h"
#include "display/ui/SkewedImage.h"
#include "display/ui/SuperGraphicRaycast.h"
#include "display/ui/SuperList.h"
#include "display/ui/SuperScrollRect.h"
#include "display/ui/UIParticle.h"
#include "host/services/GC.h"
#include "host/services/JsBehaviour.h"
#include "host/services/Loom.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AudioListener.h"
#include "platform/engine/anim/AudioSource.h"
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/SkinnedMeshRenderer.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/text/TextMesh.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Shadow.h"
#include "platform/engine/ui/Text.h"
#include "platform/services/WebViewHost.h"
#include "platform/skeleton/Factory.h"
#include "platform/tween/TweenSystem.h"
#include "platform/uikit/DisplayParts.h"
#include "platform/uikit/WidgetConfig.h"
#include "platform/uikit/WidgetRoot.h"
#include "resources/AssetManager.h"
#include "resources/AudioPlay.h"
#include "resources/Container.h"
#include "resources/ScrollView.h"
#include "resources/SuperFunction.h"
#include "resources/SuperTween.h"
#include "resources/TableView.h"
#include "resources/ThreadScript.h"
#include "resources/UIComponents.h"
#include "resources/UIEventTrigger.h"
#include "resources/WWWManager.h"
#include "tests/app/GameFixture.h"

namespace {

// One row of the table below. The descriptor pointer is both the registry key and the value the
// made component's type is compared with, so matching is by identity of the type object, not by
// its name.
struct ComponentRow {
  const System::Type* type;
};

// For each row the registry is asked twice, by type pointer and by full name, and both answers
// must be the same entry. The component is then made and its own type checked. The table is
// written by hand and nothing here walks the registry, so a newly added component type is covered
// only once it has a row.
TEST(ComponentRegistryAtStartup, EveryConcreteComponentTypeCanBeMade) {
  // Fills the registry that every lookup below reads. This is a plain TEST with no fixture, so it
  // has to do this itself, before the loop.
  Quick::Main::RegisterComponents();
  const ComponentRow rows[] = {
    {System::TypeOf<HalvaneEngine::Animation>()},
    {System::TypeOf<AnimationBindCamera>()},
    {System::TypeOf<AnimationEventDispatcher>()},
    {System::TypeOf<AnimationEventReceiver>()},
    {System::TypeOf<HalvaneEngine::Animator>()},
    {System::TypeOf<AnimatorDisableSelf>()},
    {System::TypeOf<Ossivars::ArmatureComponent>()},
    {System::TypeOf<Ossivars::ArmatureEventDispatcher>()},
    {System::TypeOf<Quick::AssetManagerScript>()},
    {System::TypeOf<HalvaneEngine::AudioListener>()},
    {System::TypeOf<audio::AudioPlay>()},
    {System::TypeOf<audio::AudioPlayScript>()},
    {System::TypeOf<HalvaneEngine::AudioSource>()},
    {System::TypeOf<BallisticControl>()},
    {System::TypeOf<Blur>()},
    {System::TypeOf<HalvaneEngine::BoxCollider>()},
    {System::TypeOf<HalvaneEngine::UI::Button>()},
    {System::TypeOf<HalvaneEngine::Camera>()},
    {System::TypeOf<CameraControl>()},
    {System::TypeOf<cameraEffect::CameraEffect>()},
    {System::TypeOf<HalvaneEngine::Canvas>()},
    {System::TypeOf<HalvaneEngine::CanvasGroup>()},
    {System::TypeOf<HalvaneEngine::CanvasRenderer>()},
    {System::TypeOf<HalvaneEngine::UI::CanvasScaler>()},
    {System::TypeOf<Ossivars::CanvasSlotDisplay>()},
    {System::TypeOf<CaptureUI>()},
    {System::TypeOf<CircleOutline>()},
    {System::TypeOf<ClickMove>()},
    {System::TypeOf<Quick::Container>()},
    {System::TypeOf<HalvaneEngine::UI::ContentSizeFitter>()},
    {System::TypeOf<effect::DelayShow>()},
    {System::TypeOf<Quick::Drune>()},
    {System::TypeOf<Quick::EmptyRaycast>()},
    {System::TypeOf<HalvaneEngine::EventSystems::EventSystem>()},
    {System::TypeOf<HalvaneEngine::EventSystems::EventTrigger>()},
    {System::TypeOf<Quick::Fps>()},
    {System::TypeOf<Quick::GC>()},
    {System::TypeOf<Quick::Game>()},
    {System::TypeOf<HalvaneEngine::UI::GraphicRaycaster>()},
    {System::TypeOf<GreyAndReverse>()},
    {System::TypeOf<HalvaneEngine::UI::GridLayoutGroup>()},
    {System::TypeOf<HalvaneEngine::UI::HorizontalLayoutGroup>()},
    {System::TypeOf<IOSDummyDic>()},
    {System::TypeOf<IconText>()},
    {System::TypeOf<HalvaneEngine::UI::Image>()},
    {System::TypeOf<ImageIgnoreScale>()},
    {System::TypeOf<HalvaneEngine::UI::InputField>()},
    {System::TypeOf<Quick::JsBehaviour>()},
    {System::TypeOf<Quick::LaunchScene>()},
    {System::TypeOf<HalvaneEngine::UI::LayoutElement>()},
    {System::TypeOf<effect::LightningMove>()},
    {System::TypeOf<LookAt>()},
    {System::TypeOf<Quick::Loom>()},
    {System::TypeOf<HalvaneEngine::UI::Mask>()},
    {System::TypeOf<MeshColorControl>()},
    {System::TypeOf<HalvaneEngine::MeshFilter>()},
    {System::TypeOf<MeshOutlineCameraScript>()},
    {System::TypeOf<shader::MeshRenderQueue>()},
    {System::TypeOf<HalvaneEngine::MeshRenderer>()},
    {System::TypeOf<Quick::ModalLayer>()},
    {System::TypeOf<ModelCollect>()},
    {System::TypeOf<modelEffect::ModelLightningMove>()},
    {System::TypeOf<ModifiedShadow>()},
    {System::TypeOf<HalvaneEngine::UI::Outline>()},
    {System::TypeOf<ParticleFix>()},
    {System::TypeOf<HalvaneEngine::ParticleSystem>()},
    {System::TypeOf<HalvaneEngine::ParticleSystemRenderer>()},
    {System::TypeOf<HalvaneEngine::UI::RawImage>()},
    {System::TypeOf<publicTools::RaycastControlScript>()},
    {System::TypeOf<ScreenRecorderBridge>()},
    {System::TypeOf<screenScale::ScreenScale>()},
    {System::TypeOf<screenSlider::ScreenSlider>()},
    {System::TypeOf<HalvaneEngine::UI::ScrollRect>()},
    {System::TypeOf<Quick::ScrollView>()},
    {System::TypeOf<HalvaneEngine::UI::Scrollbar>()},
    {System::TypeOf<HalvaneEngine::UI::Selectable>()},
    {System::TypeOf<HalvaneEngine::UI::Shadow>()},
    {System::TypeOf<Quick::ShakeCamera>()},
    {System::TypeOf<Ossivars::SkeletonRuntimeDriver>()},
    {System::TypeOf<UIExtensions::SkewedImage>()},
    {System::TypeOf<HalvaneEngine::SkinnedMeshRenderer>()},
    {System::TypeOf<HalvaneEngine::UI::Slider>()},
    {System::TypeOf<HalvaneEngine::SphereCollider>()},
    {System::TypeOf<Lumerel::StageCamera>()},
    {System::TypeOf<HalvaneEngine::EventSystems::StandaloneInputModule>()},
    {System::TypeOf<StatsMan>()},
    {System::TypeOf<SuperClient>()},
    {System::TypeOf<superFunction::SuperFunctionControl>()},
    {System::TypeOf<superGraphicRaycast::SuperGraphicRaycast>()},
    {System::TypeOf<superGraphicRaycast::SuperGraphicRaycastScript>()},
    {System::TypeOf<superList::SuperList>()},
    {System::TypeOf<superList::SuperListCell>()},
    {System::TypeOf<SuperPageScrollRect>()},
    {System::TypeOf<superRaycast::SuperRaycast>()},
    {System::TypeOf<superList::SuperScaleScrollRect>()},
    {System::TypeOf<superList::SuperScrollRect>()},
    {System::TypeOf<superList::SuperScrollRectScript>()},
    {System::TypeOf<superTween::SuperTweenScript>()},
    {System::TypeOf<Quick::TableView>()},
    {System::TypeOf<Quick::TableViewCell>()},
    {System::TypeOf<HalvaneEngine::UI::Text>()},
    {System::TypeOf<TextAutoSizeScript>()},
    {System::TypeOf<HalvaneEngine::TextMesh>()},
    {System::TypeOf<TextMeshOutline>()},
    {System::TypeOf<TextMeshShadow>()},
    {System::TypeOf<TextureMask>()},
    {System::TypeOf<Quick::ThreadScript>()},
    {System::TypeOf<HalvaneEngine::UI::Toggle>()},
    {System::TypeOf<HalvaneEngine::UI::ToggleGroup>()},
    {System::TypeOf<Quick::TovaMerleScript>()},
    {System::TypeOf<Tavork::Tweening::TweenSystemRunner>()},
    {System::TypeOf<UIButton>()},
    {System::TypeOf<UIComponents>()},
    {System::TypeOf<Quick::UIEventListener>()},
    {System::TypeOf<Quick::UIEventTrigger>()},
    {System::TypeOf<UIParticle>()},
    {System::TypeOf<UIParticleContainerFix>()},
    {System::TypeOf<UIParticleFix>()},
    {System::TypeOf<ST::UIParticleScale>()},
    {System::TypeOf<shader::UIRenderQueue>()},
    {System::TypeOf<UIText>()},
    {System::TypeOf<UITextPic>()},
    {System::TypeOf<UseFulUtil>()},
    {System::TypeOf<HalvaneEngine::UI::VerticalLayoutGroup>()},
    {System::TypeOf<Quick::WWWManagerScript>()},
    {System::TypeOf<effect::Water>()},
    {System::TypeOf<Platform::Services::WebViewHost>()},
    {System::TypeOf<Lumerel::WidgetConfig>()},
    {System::TypeOf<Lumerel::WidgetContentScaler>()},
    {System::TypeOf<Lumerel::WidgetPanel>()},
    {System::TypeOf<Lumerel::WidgetUpdater>()},
  };
  // The player loop is reset on both sides of the table, since no fixture does it here: the
  // components are made against a fresh loop, and the loop is reset again once they are gone.
  HalvaneEngine::PlayerLoop::Reset();
  for (const ComponentRow& row : rows) {
    const std::string name = row.type->FullName();
    const HalvaneEngine::ComponentRegistry::Entry* entry = HalvaneEngine::ComponentRegistry::Find(row.type);
    // When both lookups find nothing, this comparison passes, null against null; the null check
    // that follows is what reports a type nobody registered. When only one of them finds an entry,
    // this line fails and names the type.
    EXPECT_EQ(HalvaneEngine::ComponentRegistry::Find(name), entry) << name;
    // A missing entry ends the whole test at the first such type, so later rows stay unchecked
    // until it is registered.
    ASSERT_NE(entry, nullptr) << name;
    // Made unattached, so no component's own start-up runs here.
    System::Ref<HalvaneEngine::Component> made = HalvaneEngine::ComponentRegistry::Create(row.type);
    ASSERT_TRUE(made) << name;
    // Compares the exact type. An entry that built a base or a derived class in place of the row's
    // type would pass the lookups and fail here.
    EXPECT_EQ(made->GetType(), row.type) << name;
  }
  HalvaneEngine::PlayerLoop::Reset();
}

// Fixture for the tests that go through scripts: a registered component set, an 8 by 4 screen, a
// running script runtime and the exported bindings.
class StartupAdditions : public AppTest::AppFixture {
protected:
  // The order matters. Export takes the script context, so it follows StartRuntime, and the short
  // names come last because reading Quick, HalvaneEngine or Lumerel in a script before they exist
  // would throw. Q, H and L are globals, so every later script of the test can use them.
  void SetUp() override {
    AppFixture::SetUp();
    Quick::Main::RegisterComponents();
    // The capture test relies on this size: it fills this area and expects a texture of 8x4.
    HalvaneEngine::Screen::SetSize(8, 4);
    StartRuntime();
    Quick::JsBindingExport::Export(ctx);
    Run("var Q = Quick, H = HalvaneEngine, L = Lumerel;");
  }
  // The active render texture is global state, and the capture test finishes with its own local
  // texture still active, so it is cleared before the rest is torn down. The screen size set in
  // SetUp is undone last.
  void TearDown() override {
    HalvaneEngine::RenderTexture::set_active(nullptr);
    AppFixture::TearDown();
    HalvaneEngine::Screen::Reset();
  }
  // Evaluates a script expression and returns its result as text, so 3 comes back as "3". Dumping
  // the expression as JSON turns it into a quoted literal, which keeps its own quotes intact. The
  // indirect eval runs in global scope, so a var made by one call is still there for the next. A
  // thrown error is returned as "error: " plus the first line of its message, so a test can
  // compare failures like any other value.
  std::string Value(const std::string& expression) {
    return Text("(function () { try { return String((0, eval)(" + nlohmann::json(expression).dump() +
                ")); } catch (e) { return 'error: ' + String(e.message).split('\\n')[0]; } })()");
  }
};

TEST_F(StartupAdditions, ComponentsAttachFromScriptsAndSceneFiles) {
  // The rows run in order and share state: the first creates the global holder and the others add
  // to it or query it. An indexOf of 0 means the system info begins with "Title:". The last row
  // asks by the base type and expects 3, one each for Fps, WidgetContentScaler and StageCamera, so
  // adding another such component above changes that number.
  const std::pair<const char*, const char*> rows[] = {
      {"var holder = new H.SceneObject('holder'); holder.AddComponent(Q.Fps.TypeOf()) instanceof Q.Fps", "true"},
      {"holder.GetComponent(Q.Fps.TypeOf()).GetSystemInfo().indexOf('Title:')", "0"},
      {"holder.AddComponent(L.WidgetContentScaler.TypeOf()) instanceof L.WidgetContentScaler", "true"},
      {"holder.AddComponent(L.StageCamera.TypeOf()) instanceof L.StageCamera", "true"},
      {"holder.GetComponents(H.FrameBehaviour.TypeOf()).length", "3"},
  };
  for (const auto& [expression, expected] : rows) EXPECT_EQ(Value(expression), expected) << expression;
  // Checked after all the script attachments, so a component type that was refused on the way
  // shows up here as well.
  EXPECT_FALSE(log.Contains("cannot be made"));

  // The same kind of components, now named as text in a scene file. The scene is only parsed, not
  // built, so this covers how type names resolve to registry entries.
  HalvaneEngine::SceneDescription scene = HalvaneEngine::SceneFile::Parse(
      R"({"objects": [{"name": "Tools", "components": [{"type": "Quick.Fps"}, {"type": "audio.AudioPlay"},
          {"type": "Lumerel.WidgetContentScaler"}]}]})",
      "Tools", "Scenes/Tools.scene.json");
  // The sizes are asserted, not just expected, because the loop below indexes the first object and
  // would read past the end of an empty list.
  ASSERT_EQ(scene.objects.size(), 1u);
  ASSERT_EQ(scene.objects[0].components.size(), 3u);
  for (const auto& component : scene.objects[0].components) EXPECT_NE(component.entry, nullptr) << component.typeName;
}

// Follows one capture from request to callback: nothing at the call, one call with the finished
// texture on the next tick, and nothing more on the tick after.
TEST_F(StartupAdditions, CaptureScreenHandsTheCallbackTheScreenAtTheEndOfTheFrame) {
  // The script reaches the capture through Q.Game.Instance, so the game has to exist first.
  MakeGame();
  HalvaneEngine::PixelSurface& screen = HalvaneEngine::ScreenBuffer();
  // The two fills use alpha 0.5 and 0.25, yet both pixels are expected back with alpha 1. A
  // capture that copied the screen's alpha would fail.
  screen.Fill(HalvaneEngine::Rect(0, 0, 8, 4), HalvaneEngine::Color(1, 0, 0, 0.5f));
  // A single blue pixel off the centre lines pins the orientation. On this 8 by 4 screen a
  // vertical flip would move it to (2, 2) and a horizontal one to (5, 1), and (2, 1) would then
  // read red.
  screen.Fill(HalvaneEngine::Rect(2, 1, 1, 1), HalvaneEngine::Color(0, 0, 1, 0.25f));
  // A render texture a script left active is not what is read, and stays active.
  auto other = System::MakeRef<HalvaneEngine::RenderTexture>(2, 2, 0);
  HalvaneEngine::RenderTexture::set_active(other.get());
  // The callback logs six values. Colour channels are joined with spaces because commas separate
  // the entries in the log text, so "1 0 0 1" is one pixel.
  Run("Q.Game.Instance.CaptureScreen(function (t) {"
      "  function at(x, y) { const c = t.GetPixel(x, y); return [c.r, c.g, c.b, c.a].join(' '); }"
      "  log.push(t instanceof H.Texture2D, t.width + 'x' + t.height, t.format, t.mipmapCount, at(0, 0), at(2, 1));"
      "});");
  EXPECT_EQ(Log(), "") << "the capture waits for the end of the frame";
  Ticks(1);
  EXPECT_EQ(Log(), "true,8x4,3,1,1 0 0 1,0 0 1 1");
  // The texture made active before the capture must be active again afterwards, or whatever the
  // script draws next would go to the wrong target.
  EXPECT_EQ(HalvaneEngine::RenderTexture::active(), other.get());
  Ticks(1);
  EXPECT_EQ(Log(), "true,8x4,3,1,1 0 0 1,0 0 1 1") << "one capture, one call";
  // Without a callback the binding throws, and Value turns the error into text.
  EXPECT_EQ(Value("Q.Game.Instance.CaptureScreen()"), "error: arguments not match.");
}

// Fixture for the layout tests, which need no scripts. There is no SetUp here: each test sets its
// own screen size, and TearDown resets it.
class LaunchLayout : public AppTest::AppFixture {
protected:
  void TearDown() override {
    AppFixture::TearDown();
    HalvaneEngine::Screen::Reset();
  }
  // A launch canvas with its scaler and a logo whose image's sprite is `logoWidth` pixels wide.
  System::Ref<Quick::LaunchScene> MakeLaunch(int32_t logoWidth) {
    // Each call replaces the fixture's canvas and scaler, so after a second call they belong to
    // the newest launch scene only.
    canvas = System::MakeRef<HalvaneEngine::SceneObject>("LaunchCanvas");
    canvas->AddComponent<HalvaneEngine::RectTransform>();
    canvas->AddComponent<HalvaneEngine::Canvas>();
    scaler = canvas->AddComponent<HalvaneEngine::UI::CanvasScaler>();
    auto logo = System::MakeRef<HalvaneEngine::SceneObject>("Logo");
    logo->AddComponent<HalvaneEngine::RectTransform>();
    logo->transform()->SetParent(canvas->transform(), false);
    // The height is always 10, which is where the 10 in the expected logo sizes comes from.
    auto texture = System::MakeRef<HalvaneEngine::Texture2D>(logoWidth, 10);
    auto image = logo->AddComponent<HalvaneEngine::UI::Image>();
    image->set_sprite(HalvaneEngine::Sprite::Create(texture.get(), HalvaneEngine::Rect(0, 0, static_cast<float>(logoWidth), 10),
                                                    HalvaneEngine::Vector2(0.5f, 0.5f)));
    auto launch = canvas->AddComponent<Quick::LaunchScene>();
    // ScaleLogo works on this field, so it must be set before the call. One test clears it again
    // to see the failure.
    launch->logo = logo;
    return launch;
  }
  System::Ref<HalvaneEngine::SceneObject> canvas;
  System::Ref<HalvaneEngine::UI::CanvasScaler> scaler;
};

// The logo's size becomes the sprite's pixel size, and only a logo wider than the screen is
// scaled. On a 400 wide screen, 200 fits and keeps scale 1, while 800 gets 400 / 800 = 0.5.
TEST_F(LaunchLayout, ScaleLogoFitsTheLogoToTheScreenWidth) {
  HalvaneEngine::Screen::SetSize(400, 300);
  auto narrow = MakeLaunch(200);
  narrow->ScaleLogo();
  // The scaler's reference resolution follows the current screen size.
  EXPECT_EQ(scaler->referenceResolution(), HalvaneEngine::Vector2(400, 300));
  EXPECT_EQ(narrow->logo->GetComponent<HalvaneEngine::RectTransform>()->sizeDelta(), HalvaneEngine::Vector2(200, 10));
  EXPECT_EQ(narrow->logo->transform()->localScale(), HalvaneEngine::Vector3(1, 1, 1)) << "it fits: no scale";

  auto wide = MakeLaunch(800);
  // Starts from a scale of 3 to show that the scale is set and not multiplied: 3 * 0.5 would leave
  // 1.5. The depth scale also returns to 1.
  wide->logo->transform()->set_localScale(HalvaneEngine::Vector3(3, 3, 3));
  wide->ScaleLogo();
  // The size stays at the sprite's full 800; the shrinking is done by the scale alone.
  EXPECT_EQ(wide->logo->GetComponent<HalvaneEngine::RectTransform>()->sizeDelta(), HalvaneEngine::Vector2(800, 10));
  EXPECT_EQ(wide->logo->transform()->localScale(), HalvaneEngine::Vector3(0.5f, 0.5f, 1));

  // A missing logo is an error that reaches the caller, not a case that is skipped quietly.
  wide->logo = nullptr;
  EXPECT_THROW(wide->ScaleLogo(), System::NullReferenceException);
}

// Screens up to about 16:9 match the width (0) and wider ones match the height (1). 1920x1080 is
// 1.778 and gives 0, 1930x1080 is 1.787 and still gives 0, 1950x1080 is 1.806 and gives 1. The
// switch therefore lies a little above 16:9, somewhere between the last two; the rows don't fix it
// more closely. Portrait 1080x1920 is 0.563 and gives 0.
TEST_F(LaunchLayout, SetScreenSizeLetsEveryScalerMatchTheWidthUpTo16By9) {
  MakeLaunch(10);
  // A second canvas with no link to the launch canvas. SetScreenSize takes no arguments, so it has
  // to find both scalers by itself.
  auto second = System::MakeRef<HalvaneEngine::SceneObject>("Popup");
  second->AddComponent<HalvaneEngine::Canvas>();
  auto popupScaler = second->AddComponent<HalvaneEngine::UI::CanvasScaler>();
  const struct {
    int32_t width, height;
    float match;
  } rows[] = {{1920, 1080, 0}, {1024, 768, 0}, {1930, 1080, 0}, {1950, 1080, 1}, {2340, 1080, 1}, {1080, 1920, 0}};
  for (const auto& row : rows) {
    HalvaneEngine::Screen::SetSize(row.width, row.height);
    // Both scalers go back to 0.5, a value no row expects. Neighbouring rows often share a result,
    // so without this a scaler that was passed over could still pass with the value from the row
    // before.
    scaler->set_matchWidthOrHeight(0.5f);
    popupScaler->set_matchWidthOrHeight(0.5f);
    Quick::Drune::SetScreenSize();
    EXPECT_EQ(scaler->matchWidthOrHeight(), row.match) << row.width << "x" << row.height;
    EXPECT_EQ(popupScaler->matchWidthOrHeight(), row.match) << row.width << "x" << row.height;
    // Nothing in this loop clears the log, but no two rows share a size, so a line left by an
    // earlier row cannot satisfy this check.
    EXPECT_TRUE(log.Contains("Screen resolution: " + std::to_string(row.width) + " x " + std::to_string(row.height)));
  }
}

}  // namespace
