// Hit tests through masks, hit areas and untouchable parents; colour matrices; textures; world placement.
#include <gtest/gtest.h>

#include "platform/engine/render/Texture2D.h"
#include "platform/system/Exception.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace {

using namespace Lumerel;
using HalvaneEngine::Color;
using HalvaneEngine::Rect;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Ref;
using UikitTest::UikitFixture;

// Builds small trees of display objects, widgets, textures and scene objects, changes one property
// at a time and compares the outcome with values worked out by hand. Obj makes loose objects with
// a fixed place, size and name; the tests join them with AddChild and read hits back by name. The
// expected positions and sizes rest on a screen 1000 wide and 600 high, so another size in the
// fixture would break the camera, scaler and panel tests. Several tests also go through static
// state, such as the main stage camera, the scale factor, the empty texture and the panel hook.
class DisplayTest : public UikitFixture {
protected:
  // The caller holds the returned Ref, while AddChild and the other tree calls take the bare
  // pointer from get(). T defaults to a plain DisplayObject; pass DisplayContainer when the object
  // needs children.
  template <class T = DisplayObject>
  Ref<T> Obj(float x, float y, float w, float h, const char* name) {
    Ref<T> d(new T());
    d->SetXY(x, y);
    d->SetSize(w, h);
    d->name = name;
    return d;
  }
};

// Turns a miss into the text "null", so hits and misses compare as strings and a failure prints
// readable names. No object here may be named "null".
std::string NameOf(DisplayObject* d) { return d == nullptr ? "null" : d->name; }

// The point (70, 70) lies over both children even after outer's own offset of (10, 10) is taken
// off, (20, 20) only over back and (120, 120) only over front. That lets each row tell which
// object was picked or skipped.
TEST_F(DisplayTest, HitTestsFindTheFrontMostVisibleTouchableObject) {
  // outer (10,10 200x200) holds back (0,0 100x100) and front (50,50 100x100); the front one is on top.
  auto outer = Obj<DisplayContainer>(10, 10, 200, 200, "outer");
  auto back = Obj(0, 0, 100, 100, "back");
  auto front = Obj(50, 50, 100, 100, "front");
  outer->AddChild(back.get());
  outer->AddChild(front.get());
  // The mask covers the points at 30 but not those at 120. It stays outside the tree until a row
  // adds it.
  auto mask = Obj(0, 0, 80, 80, "mask");
  struct Case {
    const char* what;
    // The setups capture the objects by reference and run later in the loop, not when the table is
    // built.
    std::function<void()> setup;
    Vector2 at;
    bool forTouch;
    const char* expect;
  } cases[] = {
      {"front over back", [] {}, {70, 70}, true, "front"},
      {"back alone", [] {}, {20, 20}, true, "back"},
      {"empty part of a transparent container", [] {}, {200, 20}, true, "null"},
      {"empty part of an opaque container", [&] { outer->opaque = true; }, {200, 20}, true, "outer"},
      {"children not touched", [&] { outer->opaque = true; outer->touchChildren = false; }, {70, 70}, true, "outer"},
      {"an invisible front object", [&] { front->visible = false; }, {70, 70}, true, "back"},
      {"an untouchable front object", [&] { front->touchable = false; }, {70, 70}, true, "back"},
      {"an untouchable parent hides all", [&] { outer->touchable = false; }, {70, 70}, true, "null"},
      {"an untouchable parent, not for touch", [&] { outer->touchable = false; }, {70, 70}, false, "front"},
      {"inside the mask", [&] { outer->AddChild(mask.get()); outer->set_mask(mask); }, {30, 30}, true, "back"},
      {"outside the mask", [&] { outer->AddChild(mask.get()); outer->set_mask(mask); }, {120, 120}, true, "null"},
      {"inside a reversed mask",
       [&] {
         // The mask becomes the topmost child at (30, 30), yet the plain mask row above expects
         // back there, so a mask in use is not itself a hit. Reversing it turns the same point
         // into a miss.
         outer->AddChild(mask.get());
         outer->set_mask(mask);
         outer->reversedMask = true;
       },
       {30, 30}, true, "null"},
      {"outside a reversed mask",
       [&] {
         outer->AddChild(mask.get());
         outer->set_mask(mask);
         outer->reversedMask = true;
       },
       {120, 120}, true, "front"},
      {"outside the hit area", [&] { outer->hitArea = Ref<IHitTest>(new RectHitTest(Rect(0, 0, 30, 30))); }, {70, 70},
       true, "null"},
      {"inside the hit area, nothing below",
       [&] { outer->hitArea = Ref<IHitTest>(new RectHitTest(Rect(150, 0, 50, 50))); }, {180, 20}, true, "outer"},
  };
  // The rows share one tree, so every switch a setup may touch goes back to its default first;
  // otherwise a row would depend on those before it. A new row that changes something else needs
  // its reset here too.
  for (const Case& c : cases) {
    outer->opaque = false;
    outer->touchChildren = true;
    outer->touchable = front->touchable = true;
    front->visible = true;
    outer->set_mask(nullptr);
    outer->reversedMask = false;
    outer->hitArea = nullptr;
    // Runs for rows that never added the mask as well, so it must be harmless on an object without
    // a parent. A mask left in the tree after set_mask(nullptr) would be an ordinary child on top
    // of the others.
    mask->RemoveFromParent();
    c.setup();
    // In the last row outer is not opaque and has no child at (180, 20), yet it is hit itself: a
    // hit area that contains the point makes its container answer.
    EXPECT_EQ(NameOf(outer->HitTest(c.at, c.forTouch)), c.expect) << c.what;
  }
}

// Sets the switches on the widget but asks its container, which shows that they are passed on. The
// child covers 0 to 50, so (70, 70) reaches only w's own area and is a miss until w is opaque.
TEST_F(DisplayTest, AWidgetsMaskAndOpaqueSwitchReachItsContainer) {
  auto w = Make<CompositeWidget>(0, 0, 100, 100);
  w->displayObject()->name = "w";
  auto child = Make<Widget>(0, 0, 50, 50);
  child->displayObject()->name = "child";
  w->AddChild(child.get());
  auto* c = w->container();
  EXPECT_EQ(NameOf(c->HitTest({70, 70}, true)), "null");
  w->opaque = true;
  EXPECT_EQ(NameOf(c->HitTest({70, 70}, true)), "w");
  EXPECT_EQ(NameOf(c->HitTest({10, 10}, true)), "child");
  // The mask covers 60 to 100 on both axes, so (10, 10) is outside it: nothing is hit until the
  // mask is reversed.
  auto m = Obj(60, 60, 40, 40, "m");
  w->mask = m;
  EXPECT_EQ(NameOf(c->HitTest({10, 10}, true)), "null");
  w->reversedMask = true;
  EXPECT_EQ(NameOf(c->HitTest({10, 10}, true)), "child");
  // With the child out of play the hit falls through to w, which is still opaque.
  child->set_touchable(false);
  EXPECT_EQ(NameOf(c->HitTest({10, 10}, true)), "w");
}

TEST_F(DisplayTest, ContainerChildOperationsCheckTheirIndexes) {
  auto c = Obj<DisplayContainer>(0, 0, 10, 10, "c");
  auto x = Obj(0, 0, 1, 1, "x"), y = Obj(0, 0, 1, 1, "y"), z = Obj(0, 0, 1, 1, "z");
  c->AddChild(x.get());
  c->AddChild(y.get());
  c->AddChildAt(z.get(), 0);
  // The order goes from z, x, y to y, x, z here, and to x, y, z after the swap by object below.
  c->SwapChildrenAt(0, 2);
  EXPECT_EQ(NameOf(c->GetChildAt(0)), "y");
  c->SwapChildren(x.get(), y.get());
  EXPECT_EQ(NameOf(c->GetChildAt(0)), "x");
  // With three children the last valid index is 2, so an index equal to the count is already
  // refused.
  EXPECT_THROW(c->SwapChildrenAt(0, 3), System::ArgumentOutOfRangeException);
  EXPECT_THROW(c->GetChildAt(-1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(c->AddChildAt(Obj(0, 0, 1, 1, "w").get(), 5), System::ArgumentOutOfRangeException);
  EXPECT_THROW(c->SwapChildren(x.get(), Obj(0, 0, 1, 1, "w").get()), System::ArgumentException);
  EXPECT_EQ(c->GetChild(std::nullopt), nullptr);
  auto inner = Obj<DisplayContainer>(0, 0, 1, 1, "inner");
  // The only outside Ref to "deep" ends with this statement, so the child lives on through its
  // container; the walks below depend on that.
  inner->AddChild(Obj(0, 0, 1, 1, "deep").get());
  c->AddChild(inner.get());
  // With false the walk gives parents before their children and siblings from back to front. With
  // true it starts at the far end, so "deep" comes before its parent inner.
  auto e = c->GetDescendants(false);
  std::vector<std::string> names;
  while (e->MoveNext()) names.push_back(e->Current()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z", "inner", "deep"}));
  e = c->GetDescendants(true);
  ASSERT_TRUE(e->MoveNext());
  EXPECT_EQ(e->Current()->name, "deep");
  EXPECT_TRUE(c->IsAncestorOf(e->Current()));
  EXPECT_FALSE(c->IsAncestorOf(c.get()));
  // Reaches below the direct children: the enumerator still stands on "deep", a grandchild of c,
  // and sees the new layer.
  c->SetChildrenLayer(8);
  EXPECT_EQ(e->Current()->layer(), 8);
  // Layers run from 0 to 31, so 32 is the first value refused.
  EXPECT_THROW(c->set_layer(32), System::ArgumentOutOfRangeException);
  // Both indexes are inclusive: from x, y, z, inner this takes y and z and leaves two. The last
  // argument also disposes what is removed; the call without arguments below empties the container
  // but leaves x undisposed.
  c->RemoveChildren(1, 2, true);
  EXPECT_EQ(c->numChildren(), 2);
  EXPECT_TRUE(z->isDisposed());
  c->RemoveChildren();
  EXPECT_EQ(c->numChildren(), 0);
  EXPECT_FALSE(x->isDisposed());
}

// Compares channel by channel with a small tolerance, since the matrix products are not exact in
// float. The label names the failing row.
void ExpectColor(Color got, Color want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-4) << what;
  EXPECT_NEAR(got.g, want.g, 1e-4) << what;
  EXPECT_NEAR(got.b, want.b, 1e-4) << what;
  EXPECT_NEAR(got.a, want.a, 1e-4) << what;
}

// Results are not clamped: brightness takes 0.9 to 1.1. Contrast 1 doubles the distance from 0.5,
// so 0.75 gives 1 and 0.25 gives 0, and alpha stays as it was.
TEST_F(DisplayTest, ColourMatricesMatchHandComputedOnes) {
  struct Case {
    const char* what;
    std::function<void(ColorFilter&)> make;
    Color in, out;
  } cases[] = {
      {"brightness", [](ColorFilter& f) { f.AdjustBrightness(0.2f); }, {0.1f, 0.5f, 0.9f, 1}, {0.3f, 0.7f, 1.1f, 1}},
      {"grey", [](ColorFilter& f) { f.AdjustSaturation(-1); }, {1, 0, 0, 1}, {0.299f, 0.299f, 0.299f, 1}},
      {"saturation keeps grey", [](ColorFilter& f) { f.AdjustSaturation(0.7f); }, {0.4f, 0.4f, 0.4f, 1},
       {0.4f, 0.4f, 0.4f, 1}},
      {"contrast", [](ColorFilter& f) { f.AdjustContrast(1); }, {0.75f, 0.5f, 0.25f, 0.5f}, {1, 0.5f, 0, 0.5f}},
      {"invert", [](ColorFilter& f) { f.Invert(); }, {0.2f, 0.6f, 1, 1}, {0.8f, 0.4f, 0, 1}},
      {"hue keeps grey", [](ColorFilter& f) { f.AdjustHue(0.5f); }, {0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}},
      {"hue by zero", [](ColorFilter& f) { f.AdjustHue(0); }, {0.1f, 0.2f, 0.3f, 1}, {0.1f, 0.2f, 0.3f, 1}},
      {"full red tint", [](ColorFilter& f) { f.Tint(Color(1, 0, 0, 1), 1); }, {1, 1, 1, 1}, {1, 0, 0, 1}},
      {"half tint", [](ColorFilter& f) { f.Tint(Color(0, 0, 1, 1), 0.5f); }, {0.2f, 0.2f, 0.2f, 1},
       {0.1f, 0.1f, 0.2f, 1}},
      // Adjustments compose in order: brightness first, then contrast: 2 (c + 0.1) - 0.5.
      {"brightness then contrast",
       [](ColorFilter& f) {
         f.AdjustBrightness(0.1f);
         f.AdjustContrast(1);
       },
       {0.4f, 0.5f, 0.6f, 1}, {0.5f, 0.7f, 0.9f, 1}},
      {"contrast then brightness",
       [](ColorFilter& f) {
         // The other order gives 2c - 0.5 + 0.1, so 0.4 stays 0.4 and 0.6 becomes 0.8, each 0.1
         // below the row above.
         f.AdjustContrast(1);
         f.AdjustBrightness(0.1f);
       },
       {0.4f, 0.5f, 0.6f, 1}, {0.4f, 0.6f, 0.8f, 1}},
      {"reset", [](ColorFilter& f) {
         f.Invert();
         f.Reset();
       },
       {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
      {"values that swap red and blue",
       [](ColorFilter& f) { f.ConcatValues({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}); },
       {0.1f, 0.2f, 0.3f, 1}, {0.3f, 0.2f, 0.1f, 1}},
  };
  for (const Case& c : cases) {
    // A new filter for each row, because adjustments build on the matrix already there.
    ColorFilter f;
    c.make(f);
    ExpectColor(f.Apply(c.in), c.out, c.what);
  }
  // Another count than 20 is refused and changes nothing; nothing is read past the values.
  ColorFilter f;
  // Starts from a matrix that is not the identity, so a refused call that reset or partly changed
  // it would show in the final comparison.
  f.AdjustBrightness(0.5f);
  auto before = f.matrix();
  EXPECT_THROW(f.ConcatValues(std::vector<float>(19, 1.0f)), System::ArgumentException);
  EXPECT_THROW(f.ConcatValues({}), System::ArgumentException);
  EXPECT_THROW(f.ConcatValues(std::vector<float>(21, 1.0f)), System::ArgumentException);
  EXPECT_EQ(f.matrix(), before);
}

// The link can be set from either end, and both ends must agree after each step. A filter serves
// one object at a time, so giving it to b clears it from a.
TEST_F(DisplayTest, AssigningAFilterSetsItsTargetAndMovingItLetsTheOldOneGo) {
  auto a = Obj(0, 0, 1, 1, "a"), b = Obj(0, 0, 1, 1, "b");
  Ref<ColorFilter> f(new ColorFilter());
  a->set_filter(f);
  EXPECT_EQ(f->target(), a.get());
  b->set_filter(f);
  EXPECT_EQ(f->target(), b.get());
  EXPECT_EQ(a->filter(), nullptr);
  f->set_target(a.get());
  EXPECT_EQ(a->filter(), f.get());
  EXPECT_EQ(b->filter(), nullptr);
  f->set_target(nullptr);
  EXPECT_EQ(a->filter(), nullptr);
  // A widget's filter is its display object's.
  auto w = Make<Widget>(0, 0, 1, 1);
  Ref<BlurFilter> blur(new BlurFilter());
  w->set_filter(blur);
  EXPECT_EQ(blur->target(), w->displayObject());
  a->set_filter(f);
  // Drops the last Ref to a while the filter lives on. The filter must not keep its target alive,
  // and its pointer must be cleared when the target goes.
  a = nullptr;
  EXPECT_EQ(f->target(), nullptr);
}

TEST_F(DisplayTest, SceneObjectsSitInTheWorldOfTheUiCamera) {
  auto c = Obj<DisplayContainer>(100, 50, 200, 200, "c");
  auto d = Obj(10, 20, 5, 5, "d");
  c->AddChild(d.get());
  Vector3 w = d->LocalToWorld(Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(w.x, 110);
  // Screen y runs down and world y runs up: the object is at 50 + 20 = 70 from the top, which is
  // 530 in a world 600 high.
  EXPECT_FLOAT_EQ(w.y, 600 - 70);
  EXPECT_NEAR(d->cachedTransform()->position().x, 110, 1e-3);
  Vector3 back = d->WorldToLocal(w, Vector3(0, 0, 1));
  EXPECT_NEAR(back.x, 0, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
  // The way back: x is 200 - 100 = 100, and y is 600 - 400 = 200 from the top, less the
  // container's 50, which gives 150.
  d->set_location(Vector3(200, 400, 0));
  EXPECT_NEAR(d->x(), 100, 1e-3);
  EXPECT_NEAR(d->y(), 150, 1e-3);
  // The UI camera sees the same geometry: world back to screen pixels.
  StageCamera::CheckMainCamera();
  ASSERT_NE(StageCamera::main, nullptr);
  // World and screen coordinates have the same numbers here, so one world unit is one pixel,
  // counted from the bottom left.
  Vector3 s = StageCamera::main->WorldToScreenPoint(d->location());
  EXPECT_NEAR(s.x, 200, 1e-2);
  EXPECT_NEAR(s.y, 400, 1e-2);
  Ref<DisplayObject> keep = d;
  HalvaneEngine::SceneObject* so = d->sceneObject();
  d->Dispose();
  EXPECT_EQ(d->sceneObject(), nullptr);
  (void)so;
}

// The call without arguments enters for requestor 1, the second for requestor 4. Leaving as one of
// them keeps the mode on, and the painting graphics go only with the last.
TEST_F(DisplayTest, PaintingModeLastsWhileAnyRequestorHoldsIt) {
  auto d = Obj(0, 0, 1, 1, "d");
  d->EnterPaintingMode();
  d->EnterPaintingMode(4, std::nullopt);
  EXPECT_TRUE(d->paintingMode());
  EXPECT_NE(d->paintingGraphics(), nullptr);
  d->LeavePaintingMode(1);
  EXPECT_TRUE(d->paintingMode());
  d->LeavePaintingMode(4);
  EXPECT_FALSE(d->paintingMode());
  EXPECT_EQ(d->paintingGraphics(), nullptr);
}

TEST_F(DisplayTest, TexturesRegionsAndReferenceCounts) {
  Ref<HalvaneEngine::Texture2D> tex(new HalvaneEngine::Texture2D(200, 100));
  Ref<WidgetTexture> root(new WidgetTexture(tex.get()));
  EXPECT_EQ(root->root(), root.get());
  // On a 200x100 texture, x is 50 / 200 = 0.25 and the width 100 / 200 = 0.5. The region's lower
  // edge is 50 pixels from the top, so y is 1 - 50 / 100 = 0.5.
  Ref<WidgetTexture> region(new WidgetTexture(root.get(), Rect(50, 0, 100, 50), false));
  EXPECT_EQ(region->root(), root.get());
  EXPECT_FLOAT_EQ(region->width, 100);
  // From the top-left in pixels to y-up UVs.
  EXPECT_FLOAT_EQ(region->uvRect.x, 0.25f);
  EXPECT_FLOAT_EQ(region->uvRect.y, 0.5f);
  EXPECT_FLOAT_EQ(region->uvRect.width, 0.5f);
  std::vector<Vector2> uv(4);
  region->GetUV(uv);
  // Corner 0 is the bottom left and corner 2 the top right of the region.
  EXPECT_VEC2(uv[0], 0.25f, 0.5f);
  EXPECT_VEC2(uv[2], 0.75f, 1.0f);
  // A rotated region reports its size with the sides swapped: 40x20 in the texture is 20x40 when
  // drawn.
  Ref<WidgetTexture> turned(new WidgetTexture(root.get(), Rect(0, 0, 40, 20), true));
  EXPECT_FLOAT_EQ(turned->width, 20);
  EXPECT_FLOAT_EQ(turned->height, 40);
  std::vector<Vector2> small(3);
  EXPECT_THROW(region->GetUV(small), System::ArgumentException);
  // Trimmed regions: the draw rectangle scales the offset and size.
  Ref<WidgetTexture> trimmed(new WidgetTexture(root.get(), Rect(0, 0, 10, 10), false, Vector2(20, 20), Vector2(5, 5)));
  // The untrimmed size is 20x20 and is drawn at 40x40, a scale of 2, so the offset 5 becomes 10
  // and the width 10 becomes 20.
  Rect dr = trimmed->GetDrawRect(Rect(0, 0, 40, 40));
  EXPECT_FLOAT_EQ(dr.x, 10);
  EXPECT_FLOAT_EQ(dr.width, 20);
  // References taken on a region are counted on its root, which owns the native texture they
  // share.
  region->AddTextureRef();
  region->AddTextureRef();
  EXPECT_EQ(root->refCount, 2);
  region->ReleaseTextureRef();
  region->ReleaseTextureRef();
  EXPECT_EQ(root->refCount, 0);
  EXPECT_EQ(region->GetMaterialManager("UI/Default"), root->GetMaterialManager("UI/Default"));
  EXPECT_NE(region->GetMaterialManager("UI/Default")->GetMaterial(), nullptr);
  EXPECT_THROW(region->GetMaterialManager(std::nullopt), System::ArgumentNullException);
  // With None, Unload leaves the native texture in place; with Unload it is let go, and Reload can
  // attach one again. The test's own Ref keeps tex valid in between.
  root->destroyMethod = DestroyMethod::None;
  root->Unload();
  EXPECT_EQ(root->nativeTexture, tex.get());
  root->destroyMethod = DestroyMethod::Unload;
  root->Unload(true);
  EXPECT_EQ(root->nativeTexture, nullptr);
  root->Reload(tex.get(), nullptr);
  EXPECT_EQ(root->nativeTexture, tex.get());
  EXPECT_EQ(WidgetTexture::Empty(), WidgetTexture::Empty());
  WidgetTexture* first = WidgetTexture::Empty();
  // Keeps the disposed texture in memory, so disposed() can still be read and the next empty
  // texture cannot get the same address and spoil the last check.
  Ref<WidgetTexture> keep(first);
  WidgetTexture::DisposeEmpty();
  EXPECT_TRUE(first->disposed());
  EXPECT_NE(WidgetTexture::Empty(), first);
}

TEST_F(DisplayTest, AWrapperHoldsItsSceneObjectAndOrdersItsRenderers) {
  Ref<HalvaneEngine::SceneObject> go(new HalvaneEngine::SceneObject("model"));
  auto r1 = go->AddComponent<HalvaneEngine::MeshRenderer>();
  Ref<HalvaneEngine::SceneObject> sub(new HalvaneEngine::SceneObject("part"));
  sub->transform()->SetParent(go->transform(), false);
  auto r2 = sub->AddComponent<HalvaneEngine::MeshRenderer>();
  // The child's renderer starts with the lower order, so handing out numbers in tree order would
  // fail below. From 10 upward, the one with order 1 gets 10 and the one with order 5 gets 11.
  r1->set_sortingOrder(5);
  r2->set_sortingOrder(1);
  Ref<SceneObjectWrapper> w(new SceneObjectWrapper(go.get()));
  EXPECT_EQ(w->wrapTarget(), go.get());
  EXPECT_EQ(go->transform()->parent(), w->cachedTransform());
  w->set_renderingOrder(10);
  EXPECT_EQ(r2->sortingOrder(), 10);
  EXPECT_EQ(r1->sortingOrder(), 11);
  // Disposing the wrapper unparents the wrapped object and leaves it alive, since the wrapper does
  // not own it.
  w->Dispose();
  EXPECT_EQ(w->wrapTarget(), nullptr);
  EXPECT_TRUE(HalvaneEngine::IsAlive(go));
  EXPECT_EQ(go->transform()->parent(), nullptr);
}

TEST_F(DisplayTest, TheScalerComponentPutsItsSettingsInForce) {
  WidgetRoot* root = WidgetRoot::inst();
  Ref<WidgetContentScaler> s(new WidgetContentScaler());
  s->scaleMode = WidgetContentScaler::ScaleMode::ScaleWithScreenSize;
  s->designResolutionX = 500;
  s->designResolutionY = 300;
  // 1000 / 500 and 600 / 300 both give 2, so the root is 1000 / 2 = 500 units wide. The factor is
  // static, not kept in the component.
  s->ApplyChange();
  EXPECT_FLOAT_EQ(WidgetContentScaler::scaleFactor, 2);
  EXPECT_EQ(WidgetContentScaler::scaleLevel, 1);
  EXPECT_FLOAT_EQ(root->width(), 500);
  s->scaleMode = WidgetContentScaler::ScaleMode::ConstantPixelSize;
  s->constantScaleFactor = 1.5f;
  s->ApplyModifiedProperties();
  EXPECT_FLOAT_EQ(WidgetContentScaler::scaleFactor, 1.5f);
}

TEST_F(DisplayTest, PanelsKeepTheirOrderOnTheStage) {
  Stage* st = Stage::inst();
  Ref<HalvaneEngine::SceneObject> a(new HalvaneEngine::SceneObject("pa")), b(new HalvaneEngine::SceneObject("pb"));
  auto pa = a->AddComponent<WidgetPanel>();
  auto pb = b->AddComponent<WidgetPanel>();
  pa->SetSortingOrder(5, true);
  pb->SetSortingOrder(1, true);
  // A lower sorting order means a lower child index on the stage, so that panel is drawn further
  // back. Raising pb to 9 moves it past pa.
  EXPECT_LT(st->GetChildIndex(pb->container()), st->GetChildIndex(pa->container()));
  pb->SetSortingOrder(9, true);
  EXPECT_GT(st->GetChildIndex(pb->container()), st->GetChildIndex(pa->container()));
  EXPECT_EQ(pb->EM_sortingOrder(), 9);
  // Without a package loader the UI stays null.
  pa->packageName = "Main";
  pa->componentName = "Home";
  pa->CreateUI();
  EXPECT_EQ(pa->ui(), nullptr);
  // The hook stands in for the package loader: it gets the package and component names and returns
  // the widget. Joining both into the name shows that they arrive in the right order.
  WidgetPanel::createObjectHook = [](const std::string& p, const std::string& c) {
    Ref<CompositeWidget> w(new CompositeWidget());
    w->name = p + "/" + c;
    w->SetSize(10, 10);
    return w;
  };
  // Must be set before CreateUI, which fits the new widget to the screen: the hook makes it 10
  // wide and it ends up 1000 wide.
  pa->fitScreen = WidgetPanel::FitScreen::FitSize;
  pa->CreateUI();
  ASSERT_NE(pa->ui(), nullptr);
  EXPECT_EQ(pa->ui()->name, "Main/Home");
  EXPECT_FLOAT_EQ(pa->ui()->width(), 1000);
  EXPECT_EQ(pa->ui()->displayObject()->parent(), pa->container());
}

}  // namespace

namespace {
// A container given an existing scene object takes it over as its own, name included, instead of
// making a new one. Disposing the container must leave that object alive, as it belongs to the
// caller.
TEST_F(DisplayTest, AContainerAttachedToASceneObjectUsesIt) {
  Ref<HalvaneEngine::SceneObject> so(new HalvaneEngine::SceneObject("host"));
  Ref<DisplayContainer> hc(new DisplayContainer(so.get()));
  EXPECT_EQ(hc->sceneObject(), so.get());
  EXPECT_EQ(hc->name, "host");
  hc->Dispose();
  EXPECT_TRUE(HalvaneEngine::IsAlive(so));
}
}  // namespace
