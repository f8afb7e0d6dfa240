// The image, capture and render-queue helpers: grey state and its restore, captures through a camera with its
// layers and blur, the skewed quad, the inverse scale, and render-queue copies shared per name and queue.
#include <cmath>

#include <gtest/gtest.h>

#include "display/ui/CaptureUI.h"
#include "display/ui/GreyAndReverse.h"
#include "display/ui/ImageIgnoreScale.h"
#include "display/ui/RenderQueue.h"
#include "display/ui/SkewedImage.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Text.h"
#include "tests/display/ui/DisplayUiTestSupport.h"

namespace DisplayUiTest {
namespace {

// Runs the helpers on small objects built by hand and judges them by what they leave behind in
// materials, meshes, canvas groups and the render log. Where a helper reads its fields on waking,
// the test builds the object inactive, adds the helper, sets the fields and then activates it;
// another order would test the default settings. The shaders that the helpers look up by name are
// registered before each test.
class ImageHelpersTest : public DisplayUiFixture {
protected:
  void SetUp() override {
    DisplayUiFixture::SetUp();
    for (const char* name : {"Custom/UI/GrayMask", "Custom/UI/GrayMask_2", "PalvO/Rtt", "PalvO/Blur"}) {
      ShaderDescription d;
      d.name = name;
      Shader::Register(d);
    }
    // The log is shared by the whole program, so it is cleared to let the render and blit counts
    // start from zero.
    RenderLog::Clear();
  }
  static int32_t Id(const char* name) { return Shader::PropertyToID(std::string(name)); }
};

TEST_F(ImageHelpersTest, GreyThenReverseRestoresTheColoursOfCreation) {
  auto panel = ImageBox("Panel", 0, 0, 200, 200);
  // The panel stays inactive while it is built, so the helper wakes at SetActive(true) with
  // isMask2 set and all children in place. The colours it later restores are the ones it finds at
  // that moment.
  panel->SetActive(false);
  auto icon = ImageBox("Icon", 0, 0, 50, 50, panel.get());
  auto label = Box("Label", 0, 50, 100, 30, panel.get());
  auto text = label->AddComponent<UI::Text>();
  text->set_color(Color(1, 0, 0, 1));
  auto hidden = Box("Hidden", 0, 100, 100, 30, panel.get());
  auto hiddenText = hidden->AddComponent<UI::Text>();
  hiddenText->set_color(Color(0, 1, 0, 1));
  hidden->SetActive(false);
  auto outline = label->AddComponent<UI::Outline>();
  outline->set_effectColor(Color(0, 0, 1, 0.5f));
  auto grey = panel->AddComponent<GreyAndReverse>();
  grey->isMask2 = true;
  panel->SetActive(true);

  Material* mat = grey->controlMaterial();
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->shader(), Shader::Find("Custom/UI/GrayMask_2").get());
  // The panel's own image and the child's share one material, so a single change of _ShowGrayState
  // turns both grey.
  EXPECT_EQ(panel->GetComponent<UI::Image>()->material().get(), mat);
  EXPECT_EQ(icon->GetComponent<UI::Image>()->material().get(), mat);

  text->set_color(Color(0, 0, 1, 1));  // changed after creation: the restore goes back to red
  grey->SetGrey();
  EXPECT_TRUE(grey->isGrey);
  EXPECT_FLOAT_EQ(mat->GetFloat(Id("_ShowGrayState")), 1);
  // The grey is 114 / 255 in each colour channel. Texts are recoloured one by one, which is why
  // their old colours have to be remembered.
  EXPECT_EQ(text->color(), Color(0.44705883f, 0.44705883f, 0.44705883f, 1));
  EXPECT_EQ(hiddenText->color(), Color(0, 1, 0, 1)) << "inactive texts are not gathered";
  EXPECT_EQ(outline->effectColor(), grey->greyShadowColor) << "an outline is a shadow";
  grey->ReverseColor();
  EXPECT_EQ(outline->effectColor(), Color(0, 0, 1, 0.5f));
  EXPECT_FALSE(grey->isGrey);
  EXPECT_FLOAT_EQ(mat->GetFloat(Id("_ShowGrayState")), 0);
  EXPECT_EQ(text->color(), Color(1, 0, 0, 1));

  auto own = MakeRef<Material>(Shader::Find("UI/Default").get());
  auto other = ImageBox("Other", 0, 0, 10, 10);
  other->SetActive(false);
  auto g2 = other->AddComponent<GreyAndReverse>();
  // A material given from outside is used as it is, neither copied nor replaced by one made from
  // the grey shader.
  g2->externMat = own;
  other->SetActive(true);
  EXPECT_EQ(g2->controlMaterial(), own.get());
}

TEST_F(ImageHelpersTest, CaptureRendersOnceIntoItsTexture) {
  Screen::SetSize(1920, 1080);
  auto camObject = MakeRef<SceneObject>("UICamera");
  auto cam = camObject->AddComponent<Camera>();
  cam->set_cullingMask(0x30);
  canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
  canvas->set_worldCamera(cam.get());
  auto bg = Box("Background", 0, 0, 100, 100);
  bg->SetActive(false);
  bg->AddComponent<UI::RawImage>();
  bg->AddComponent<CanvasGroup>();
  auto capture = bg->AddComponent<CaptureUI>();
  bg->SetActive(true);

  ASSERT_NE(capture->texture(), nullptr);
  // The texture keeps the shape of the screen: 256 x 1080 / 1920 = 144.
  EXPECT_EQ(capture->texture()->width(), 256);
  EXPECT_EQ(capture->texture()->height(), 144);
  EXPECT_EQ(capture->texture()->depth(), 24);
  auto raw = bg->GetComponent<UI::RawImage>();
  EXPECT_EQ(raw->texture().get(), capture->texture());
  EXPECT_EQ(raw->material()->shader(), Shader::Find("PalvO/Rtt").get());
  auto group = bg->GetComponent<CanvasGroup>();
  // Waking hides the image: it starts invisible and lets clicks through to what lies behind.
  EXPECT_FALSE(group->blocksRaycasts());
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  // The blur is added to the camera's object but waits disabled, because an enabled one would act
  // on every render of that camera and not just on captures.
  ASSERT_NE(capture->blurEffect(), nullptr);
  EXPECT_EQ(capture->blurEffect()->sceneObject(), camObject.get());
  EXPECT_FALSE(capture->blurEffect()->enabled());

  capture->Capture();
  ASSERT_EQ(RenderLog::Renders().size(), 1u);
  EXPECT_EQ(RenderLog::Renders()[0].camera, cam.get());
  EXPECT_EQ(RenderLog::Renders()[0].target, capture->texture());
  EXPECT_EQ(RenderLog::Renders()[0].cullingMask, 0x30) << "a mask of 0 renders the camera's own layers";
  ASSERT_EQ(RenderLog::Blits().size(), 1u) << "the blur ran after the render";
  EXPECT_EQ(RenderLog::Blits()[0].material, capture->blurEffect()->material());
  EXPECT_EQ(capture->blurEffect()->material()->shader(), Shader::Find("PalvO/Blur").get());
  // Capture borrows a camera that is in use elsewhere, so it has to hand back the mask, the target
  // and the blur state. A target left behind would send later frames into the texture instead of
  // to the screen.
  EXPECT_EQ(cam->cullingMask(), 0x30);
  EXPECT_EQ(cam->targetTexture(), nullptr);
  EXPECT_FALSE(capture->blurEffect()->enabled());

  // A mask other than 0 replaces the camera's own for one render: the log shows 0x4 while the
  // camera reads 0x30 again afterwards. Without blur the number of blits stays at 1.
  capture->renderMasks = 0x4;
  capture->useBlur = false;
  capture->Capture();
  ASSERT_EQ(RenderLog::Renders().size(), 2u);
  EXPECT_EQ(RenderLog::Renders()[1].cullingMask, 0x4);
  EXPECT_EQ(cam->cullingMask(), 0x30);
  EXPECT_EQ(RenderLog::Blits().size(), 1u);
  cam->Render();
  EXPECT_EQ(RenderLog::Blits().size(), 1u) << "the blur only acts during a capture";

  capture->Show();
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  capture->Hide();
  EXPECT_FLOAT_EQ(group->alpha(), 0);
}

TEST_F(ImageHelpersTest, SkewShearsTheQuad) {
  auto o = Box("Skewed", 0, 0, 100, 50);
  auto image = o->AddComponent<UIExtensions::SkewedImage>();
  // The vector holds angles in degrees. Its x part moves a vertex sideways by its height times the
  // tangent, so the bottom corners at height 0 stay where they are.
  image->set_SkewVector(Vector2(45, 0));
  Ticks(1);
  const auto& verts = image->mesh().vertices();
  ASSERT_EQ(verts.size(), 4u);
  for (const auto& v : verts) {
    // Half the height, 25, tells the top corners from the bottom ones. Of the top corners, the
    // left one goes from 0 to 50 and the right one from 100 to 150, so 75 separates the two.
    if (v.position.y > 25) {
      EXPECT_NEAR(v.position.x, v.position.x < 75 ? 50 : 150, 1e-3f) << "the top moves by 50 x tan 45";
    } else {
      EXPECT_TRUE(std::abs(v.position.x) < 1e-3f || std::abs(v.position.x - 100) < 1e-3f) << v.position.x;
    }
  }
  image->set_SkewVector(Vector2(0, 45));
  Ticks(1);
  // The right edge goes up by 100 x tan 45.
  for (const auto& v : image->mesh().vertices()) {
    // The right corners, at heights 0 and 50 before, end at 100 and 150. The left ones keep their
    // heights because their x is 0.
    if (v.position.x > 50) {
      EXPECT_TRUE(std::abs(v.position.y - 100) < 1e-3f || std::abs(v.position.y - 150) < 1e-3f) << v.position.y;
    } else {
      EXPECT_TRUE(std::abs(v.position.y) < 1e-3f || std::abs(v.position.y - 50) < 1e-3f) << v.position.y;
    }
  }
}

TEST_F(ImageHelpersTest, IgnoreScaleFeedsTheInverseScale) {
  auto holder = Box("Holder", 0, 0, 100, 100);
  holder->transform()->set_localScale(Vector3(2, 4, 1));
  auto o = ImageBox("Scaled", 0, 0, 50, 50, holder.get());
  o->transform()->set_localScale(Vector3(0.5f, 1, 1));
  auto image = o->GetComponent<UI::Image>();
  // The image gets a material of its own, so the vector written by the helper cannot end up in one
  // that other images share.
  image->set_material(MakeRef<Material>(Shader::Find("UI/Default").get()));
  o->AddComponent<ImageIgnoreScale>();
  canvasObject->transform()->set_localPosition(Vector3(400, 300, 0));
  Ticks(2);
  // Each part is one over the product of the scales of the object and its parents: x is 1 / (2 x
  // 0.5) = 1 and y is 1 / (4 x 1) = 0.25.
  Vector4 u = image->material()->GetVector(Id("unScale"));
  EXPECT_FLOAT_EQ(u.x, 1.0f / 1.0f);
  EXPECT_FLOAT_EQ(u.y, 1.0f / 4.0f);
  EXPECT_FLOAT_EQ(u.w, 1);
  EXPECT_EQ(o->transform()->position(), Vector3(400, 300, 0));
}

TEST_F(ImageHelpersTest, RenderQueueCopiesAreSharedPerNameAndQueue) {
  auto base = MakeRef<Material>(Shader::Find("UI/Default").get());
  base->set_name("Glow");
  // Builds an image on the common base material and sets the helper's fields before it wakes. The
  // material is exchanged during SetActive(true), so the results can be read without a tick.
  auto make = [&](const char* name, int32_t queue, bool independent) {
    auto o = ImageBox(name, 0, 0, 10, 10);
    o->SetActive(false);
    o->GetComponent<UI::Image>()->set_material(base);
    auto q = o->AddComponent<shader::UIRenderQueue>();
    q->renderQueue = queue;
    q->isIndependent = independent;
    o->SetActive(true);
    return o;
  };
  auto a = make("A", 3100, false);
  auto b = make("B", 3100, false);
  auto c = make("C", 3200, false);
  auto d = make("D", 3100, true);
  Material* ma = a->GetComponent<UI::Image>()->material().get();
  EXPECT_EQ(ma, b->GetComponent<UI::Image>()->material().get());
  EXPECT_NE(ma, base.get());
  // A shared copy is named after its base and its queue, and the same text is its key in dic. A
  // and B therefore meet at Glow_3100 and C gets Glow_3200, while the independent D keeps the
  // plain name on a copy apart from A's.
  EXPECT_EQ(ma->name(), "Glow_3100");
  EXPECT_EQ(ma->renderQueue(), 3100);
  EXPECT_EQ(c->GetComponent<UI::Image>()->material()->name(), "Glow_3200");
  Material* md = d->GetComponent<UI::Image>()->material().get();
  EXPECT_NE(md, ma);
  EXPECT_EQ(md->renderQueue(), 3100);
  EXPECT_EQ(md->name(), "Glow");
  EXPECT_EQ(shader::UIRenderQueue::dic().count("Glow_3100"), 1u);
  // The copy stays on the image after the helper has gone, so nothing is left for the component to
  // do.
  Ticks(1);
  EXPECT_FALSE(a->GetComponent<shader::UIRenderQueue>()) << "the helper removes itself";

  auto mesh = MakeRef<SceneObject>("Mesh");
  mesh->SetActive(false);
  auto renderer = mesh->AddComponent<MeshRenderer>();
  renderer->set_sharedMaterial(base);
  mesh->AddComponent<shader::MeshRenderQueue>()->renderQueue = 2450;
  mesh->SetActive(true);
  EXPECT_EQ(renderer->sharedMaterial()->renderQueue(), 2450) << "the renderer's own copy";
  EXPECT_NE(renderer->sharedMaterial().get(), base.get());
  // The queue must not be written to the base material, or everything else that uses it would
  // change its place in the drawing order too.
  EXPECT_NE(base->renderQueue(), 2450);
}

}  // namespace
}  // namespace DisplayUiTest
