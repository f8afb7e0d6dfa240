// UI particles: quads per live particle by simulation space, scaling and render mode, texture-sheet frames, the
// size clamp, the shared buffer's limit, both error texts, and the renderer-side fixes and scalers.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "display/ui/UIParticle.h"
#include "platform/engine/Screen.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Shader.h"
#include "tests/display/ui/DisplayUiTestSupport.h"

namespace DisplayUiTest {
namespace {

// The fixture's canvas drawn by an orthographic camera whose world units are the screen's pixels (800 x 600),
// so canvas positions read as world positions.
class UIParticleTest : public DisplayUiFixture {
protected:
  void SetUp() override {
    DisplayUiFixture::SetUp();
    camObject = MakeRef<SceneObject>("UICamera");
    // Ten units in front of the plane z = 0, which is the depth that canvas positions report
    // later.
    camObject->transform()->set_position(Vector3(0, 0, -10));
    cam = camObject->AddComponent<Camera>();
    cam->set_orthographic(true);
    // The orthographic size is half the height of the view: 300 gives 600 units for 600 pixels,
    // and the 4:3 screen makes that 800 across.
    cam->set_orthographicSize(300);
    canvas->set_renderMode(RenderMode::ScreenSpaceCamera);
    canvas->set_worldCamera(cam.get());
    Ticks(1);
  }
  // An effect under the canvas at the canvas's origin; `setup` runs before it wakes.
  Ref<UIParticle> MakeEffect(const std::function<void(ParticleSystem&, ParticleSystemRenderer&)>& setup = nullptr) {
    effect = Box("Effect", 0, 0, 10, 10);
    // The particle system, its renderer and the changes made by `setup` must be in place when
    // `SetActive(true)` wakes `UIParticle`, which takes its measures from them.
    effect->SetActive(false);
    // Centre anchors put the effect in the middle of the canvas, where the camera looks, so
    // offsets from it read as world offsets.
    RT(effect.get())->set_anchorMin(Vector2(0.5f, 0.5f));
    RT(effect.get())->set_anchorMax(Vector2(0.5f, 0.5f));
    RT(effect.get())->set_anchoredPosition(Vector2::zero);
    system = effect->AddComponent<ParticleSystem>();
    // Neither playing on waking nor emitting on its own: the only particles are those a test adds
    // through `Emit`.
    system->settings().playOnAwake = false;
    system->settings().emissionEnabled = false;
    renderer = effect->AddComponent<ParticleSystemRenderer>();
    if (setup) setup(*system, *renderer);
    auto ui = effect->AddComponent<UIParticle>();
    effect->SetActive(true);
    Ticks(1);
    return ui;
  }
  // Each value is given together with its `Set` flag, which marks it as chosen by the caller. The
  // life of 100 seconds outlasts every test, and the default velocity of zero keeps the particle
  // where it was put.
  void Emit(Vector3 at, float size, float rotation = 0, uint32_t seed = 0, Vector3 velocity = Vector3::zero) {
    EmitParams e;
    e.particle.position = at;
    e.positionSet = true;
    e.particle.velocity = velocity;
    e.velocitySet = true;
    e.particle.startSize = size;
    e.startSizeSet = true;
    e.particle.rotation = rotation;
    e.rotationSet = true;
    e.particle.startLifetime = 100;
    e.startLifetimeSet = true;
    e.particle.randomSeed = seed;
    e.randomSeedSet = true;
    system->Emit(e, 1);
  }
  // Particle k owns vertices 4k to 4k + 3, in the order lower left, upper left, upper right, lower
  // right. The ASSERT leaves only this helper, so a test goes on with its next check after it
  // fails.
  static void ExpectQuad(const UIParticle& ui, int particle, float x0, float y0, float x1, float y1) {
    const auto& v = ui.mesh().vertices();
    ASSERT_GE(v.size(), static_cast<size_t>(particle * 4 + 4));
    const Vector3 corners[4] = {Vector3(x0, y0, 0), Vector3(x0, y1, 0), Vector3(x1, y1, 0), Vector3(x1, y0, 0)};
    for (int k = 0; k < 4; ++k) {
      const Vector3& p = v[static_cast<size_t>(particle * 4 + k)].position;
      EXPECT_NEAR(p.x, corners[k].x, 1e-3f) << "particle " << particle << " corner " << k;
      EXPECT_NEAR(p.y, corners[k].y, 1e-3f) << "particle " << particle << " corner " << k;
    }
  }
  static void ExpectTexRect(const UIParticle& ui, int particle, float u, float v, float w, float h) {
    const auto& verts = ui.mesh().vertices();
    ASSERT_GE(verts.size(), static_cast<size_t>(particle * 4 + 4));
    // Corner 0 is the lower left and corner 2 the upper right, so the two give the frame's origin
    // and size.
    const Vector2 lo = verts[static_cast<size_t>(particle * 4)].uv0, hi = verts[static_cast<size_t>(particle * 4 + 2)].uv0;
    EXPECT_NEAR(lo.x, u, 1e-5f);
    EXPECT_NEAR(lo.y, v, 1e-5f);
    EXPECT_NEAR(hi.x - lo.x, w, 1e-5f);
    EXPECT_NEAR(hi.y - lo.y, h, 1e-5f);
  }

  Ref<SceneObject> camObject, effect;
  Ref<Camera> cam;
  Ref<ParticleSystem> system;
  Ref<ParticleSystemRenderer> renderer;
};

TEST_F(UIParticleTest, CreationSwitchesTheEngineRendererOffAndMeasures) {
  auto ui = MakeEffect();
  // The quads are drawn through the canvas, so the engine's own renderer must be off or the
  // particles would appear twice.
  EXPECT_FALSE(renderer->enabled());
  EXPECT_FALSE(ui->raycastTarget());
  EXPECT_EQ(ui->verticesPerParticle(), 4);
  EXPECT_NEAR(ui->canvasUnitsPerWorldUnit(), 1, 1e-4f);
  EXPECT_NEAR(ui->maximumSize(), 800 * 0.5f, 1e-2f) << "the screen's width in world units times the maximum";
  // The point keeps its x and y because a unit is a pixel here and the camera looks at the centre;
  // z becomes the distance from the camera at -10.
  EXPECT_EQ(UIParticle::WorldPositionToCanvasPosition(cam.get(), Vector2(800, 600), Vector3(100, -50, 0)),
            Vector3(100, -50, 10));
  auto material = MakeRef<Material>(Shader::Find("UI/Default").get());
  // Set after creation on purpose: the graphic has to follow the renderer's material rather than
  // keep the one it found on waking.
  renderer->set_sharedMaterial(material);
  EXPECT_EQ(ui->material(), material) << "while playing, the particle renderer's material";
}

TEST_F(UIParticleTest, QuadsInLocalSpaceWithHierarchyScaling) {
  auto ui = MakeEffect([](ParticleSystem& s, ParticleSystemRenderer& r) {
    SpacesOf(s).scalingMode = ParticleSystemScalingMode::Hierarchy;
    // The limit is a fraction of the screen's width: 0.01 x 800 = 8.
    r.set_minParticleSize(0.01f);  // 8 units on this screen
  });
  Emit(Vector3(10, 20, 0), 10);
  Emit(Vector3(-30, 0, 0), 4);   // below the minimum: drawn at 8
  Emit(Vector3(0, 0, 0), 10, 90);  // turned a quarter: the same square
  Ticks(1);
  ASSERT_EQ(ui->mesh().vertices().size(), 12u);
  // Two triangles per quad: 3 x 6 = 18 indices for 3 x 4 = 12 vertices.
  ASSERT_EQ(ui->mesh().indices().size(), 18u);
  // Size 10 around (10, 20) reaches 5 to each side.
  ExpectQuad(*ui, 0, 5, 15, 15, 25);
  ExpectQuad(*ui, 1, -34, -4, -26, 4);
  const auto& v = ui->mesh().vertices();
  // Vertex 8 is the first of the third particle. The quarter turn moves it to another corner of
  // the same square, so only the distances from the centre are compared.
  EXPECT_NEAR(std::abs(v[8].position.x), 5, 1e-3f);
  EXPECT_NEAR(std::abs(v[8].position.y), 5, 1e-3f);
  // Index 12 opens the third particle's triangles (2 x 6) and must be shifted by its first vertex
  // (2 x 4 = 8).
  EXPECT_EQ(ui->mesh().indices()[12], 8) << "the third particle's triangles point at its own vertices";
}

TEST_F(UIParticleTest, WorldSpacePositionsAreRelativeToTheEffect) {
  auto ui = MakeEffect([](ParticleSystem& s, ParticleSystemRenderer&) {
    SpacesOf(s).simulationSpace = ParticleSystemSimulationSpace::World;
    SpacesOf(s).scalingMode = ParticleSystemScalingMode::Hierarchy;
  });
  effect->transform()->set_localScale(Vector3(2, 2, 1));
  // The particle is given in world space, so the effect's own position is added to get an offset
  // of (40, 20) from it.
  Vector3 origin = effect->transform()->position();
  Emit(origin + Vector3(40, 20, 0), 10);
  Ticks(1);
  // The offset is divided by the effect's scale of 2, giving a centre at (20, 10). The size stays
  // 10 in the effect's own units.
  ExpectQuad(*ui, 0, 15, 5, 25, 15);

  // Other scaling: through the camera onto the canvas, the size scaled to canvas units.
  SpacesOf(*system).scalingMode = ParticleSystemScalingMode::Local;
  Ticks(1);
  const Vector3 root = canvasObject->transform()->localScale();
  // The mesh is built in the effect's units, so canvas positions are divided by its scale of 2, as
  // in `px` and `py`; for the size the division and the factor cancel out.
  const float sx = 10 * root.x / 2 * 2, sy = 10 * root.y / 2 * 2;
  const Vector3 c = UIParticle::WorldPositionToCanvasPosition(cam.get(), Vector2(800, 600), Vector3(40, 20, 0));
  const float px = c.x * root.x / 2, py = c.y * root.y / 2;
  ExpectQuad(*ui, 0, px - sx / 2, py - sy / 2, px + sx / 2, py + sy / 2);
}

TEST_F(UIParticleTest, TextureSheetFrames) {
  auto ui = MakeEffect([](ParticleSystem& s, ParticleSystemRenderer&) {
    auto& sheet = SpacesOf(s).textureSheet;
    sheet.enabled = true;
    sheet.numTilesX = 4;
    sheet.numTilesY = 2;
    sheet.frameOverTime.constant = 0.6f;
  });
  Emit(Vector3::zero, 10);
  Ticks(1);
  // Rows count from the top while v counts from the bottom, so row 1 of 2 starts at v = 0.
  ExpectTexRect(*ui, 0, 0, 0, 0.25f, 0.5f);  // frame trunc(0.6 x 8) = 4: column 0, row 1

  // A reference to the live settings: each change below shows in the mesh built by the next tick.
  auto& sheet = SpacesOf(*system).textureSheet;
  sheet.numTilesY = 3;
  sheet.animation = ParticleSystemAnimationType::SingleRow;
  sheet.rowIndex = 1;
  sheet.frameOverTime.constant = 0.5f;
  Ticks(1);
  // In a single row the value picks among 4 columns: 0.5 x 4 = 2, so u = 0.5. Row 1 of 3 from the
  // top starts at v = 1 - 2/3.
  ExpectTexRect(*ui, 0, 0.5f, 1.0f / 3, 0.25f, 1.0f / 3);

  // A curve over the life, and a seeded pick between two constants.
  sheet.animation = ParticleSystemAnimationType::WholeSheet;
  sheet.numTilesY = 1;
  sheet.frameOverTime.mode = ParticleSystemCurveMode::Curve;
  // A flat curve gives the same value at any age: 0.76 x 4 = 3.04, cut to frame 3, so u = 0.75.
  sheet.frameOverTime.curve = AnimationCurve::Linear(0, 0.76f, 1, 0.76f);
  Ticks(1);
  ExpectTexRect(*ui, 0, 0.75f, 0, 0.25f, 1);
  sheet.frameOverTime.mode = ParticleSystemCurveMode::TwoConstants;
  // Any pick between the two constants gives the same frame: 0.5 x 4 = 2 and 0.74 x 4 = 2.96 are
  // both cut to 2, so u = 0.5 whatever the seed.
  sheet.frameOverTime.constantMin = 0.5f;
  sheet.frameOverTime.constantMax = 0.74f;
  Ticks(1);
  ExpectTexRect(*ui, 0, 0.5f, 0, 0.25f, 1);
  // Keeps the coordinates of one build to compare with the next: the pick must not be drawn anew
  // every frame, or the picture would flicker.
  std::vector<Vector2> first;
  for (const auto& v : ui->mesh().vertices()) first.push_back(v.uv0);
  Ticks(1);
  for (size_t k = 0; k < first.size(); ++k) EXPECT_EQ(ui->mesh().vertices()[k].uv0, first[k]) << "the seed fixes it";

  sheet.frameOverTime.mode = ParticleSystemCurveMode::TwoCurves;
  // Cleared first so that only a message from the next build can satisfy the check. Two curves are
  // not handled and are reported in the log.
  log.Clear();
  Ticks(1);
  EXPECT_TRUE(log.Contains("unknown ps.textureSheetAnimation.frameOverTime.mode"));
}

TEST_F(UIParticleTest, OnlySupportedRenderModesBuild) {
  auto ui = MakeEffect([](ParticleSystem& s, ParticleSystemRenderer&) {
    SpacesOf(s).scalingMode = ParticleSystemScalingMode::Hierarchy;
  });
  Emit(Vector3::zero, 10);
  // Changed after a particle exists, so the empty mesh comes from the refused mode and not from a
  // lack of particles.
  renderer->set_renderMode(ParticleSystemRenderMode::HorizontalBillboard);
  log.Clear();
  Ticks(1);
  EXPECT_TRUE(log.Contains("error!"));
  EXPECT_TRUE(ui->mesh().vertices().empty());

  // A mesh-mode system without a mesh takes its UIParticle away at creation.
  auto other = Box("NoMesh", 0, 0, 10, 10);
  // Put together by hand because `MakeEffect` returns its `UIParticle`, and this one is gone after
  // the first frame.
  other->SetActive(false);
  other->AddComponent<ParticleSystem>();
  other->AddComponent<ParticleSystemRenderer>()->set_renderMode(ParticleSystemRenderMode::Mesh);
  other->AddComponent<UIParticle>();
  other->SetActive(true);
  Ticks(1);
  EXPECT_FALSE(other->GetComponent<UIParticle>());
}

TEST_F(UIParticleTest, MeshModeCopiesTheMeshPerParticle) {
  auto mesh = MakeRef<Mesh>();
  // One triangle with its sides along x and y, so the size and position of each copy can be read
  // straight from single vertices.
  mesh->set_vertices({Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0)});
  mesh->set_uv({Vector2(0, 0), Vector2(0, 1), Vector2(1, 0)});
  mesh->set_triangles({0, 1, 2});
  auto ui = MakeEffect([&](ParticleSystem& s, ParticleSystemRenderer& r) {
    SpacesOf(s).scalingMode = ParticleSystemScalingMode::Hierarchy;
    r.set_renderMode(ParticleSystemRenderMode::Mesh);
    r.set_mesh(mesh);
  });
  EXPECT_EQ(ui->verticesPerParticle(), 3);
  Emit(Vector3(10, 0, 0), 2);
  Emit(Vector3(-10, 0, 0), 2);
  Ticks(1);
  ASSERT_EQ(ui->mesh().vertices().size(), 6u);
  // The second copy uses the mesh's indices shifted by its 3 vertices.
  EXPECT_EQ(ui->mesh().indices(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // Vertex 4 is the second copy's (0, 1), scaled by the size of 2 to y = 2. Vertex 5 is its (1,
  // 0), scaled to 2 and moved by -10 to x = -8.
  EXPECT_NEAR(ui->mesh().vertices()[4].position.y, 2, 1e-3f);
  EXPECT_NEAR(ui->mesh().vertices()[5].position.x, -8, 1e-3f);
}

TEST_F(UIParticleTest, StretchedParticlesLieAlongTheirVelocity) {
  auto ui = MakeEffect([](ParticleSystem& s, ParticleSystemRenderer& r) {
    SpacesOf(s).scalingMode = ParticleSystemScalingMode::Hierarchy;
    r.set_renderMode(ParticleSystemRenderMode::Stretch);
    r.set_lengthScale(3);
  });
  Emit(Vector3(0, 0, 0), 10, 0, 0, Vector3(1, 0, 0));
  // Pausing stops the simulation but not the building of the mesh, so the particle is measured as
  // it was emitted.
  system->Pause();
  Ticks(1);
  const auto& v = ui->mesh().vertices();
  ASSERT_EQ(v.size(), 4u);
  // The extents are compared instead of single corners, so neither the order of the corners nor
  // the side to which the quad stretches matters.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const auto& p : v) {
    minX = std::min(minX, p.position.x);
    maxX = std::max(maxX, p.position.x);
    minY = std::min(minY, p.position.y);
    maxY = std::max(maxY, p.position.y);
  }
  EXPECT_NEAR(maxX - minX, 30, 1e-2f) << "three lengths along the motion";
  EXPECT_NEAR(maxY - minY, 10, 1e-2f);
}

TEST_F(UIParticleTest, TheSharedBufferHoldsAThousand) {
  auto ui = MakeEffect([](ParticleSystem& s, ParticleSystemRenderer&) {
    // The system's own limit is raised above the buffer's, so that the cut can come only from
    // building the mesh.
    s.settings().maxParticles = 1200;
    SpacesOf(s).scalingMode = ParticleSystemScalingMode::Hierarchy;
  });
  for (int i = 0; i < 1200; ++i) Emit(Vector3::zero, 1);
  // All 1200 are alive in the system; the mesh takes the first 1000, with 4 vertices each.
  ASSERT_EQ(system->particleCount(), 1200);
  Ticks(1);
  EXPECT_EQ(ui->mesh().vertices().size(), 4000u);
}

TEST_F(UIParticleTest, WithoutACameraNothingIsBuilt) {
  canvas->set_worldCamera(nullptr);
  // An overlay canvas is drawn without a camera, which leaves `UIParticle` none to measure with.
  canvas->set_renderMode(RenderMode::ScreenSpaceOverlay);
  effect = Box("Effect", 0, 0, 10, 10);
  effect->SetActive(false);
  effect->AddComponent<ParticleSystem>()->settings().playOnAwake = false;
  effect->AddComponent<ParticleSystemRenderer>();
  auto ui = effect->AddComponent<UIParticle>();
  effect->SetActive(true);
  // Cleared after waking, so the message has to come from the frames that follow. They report the
  // lack of a camera and leave the mesh empty.
  log.Clear();
  Ticks(2);
  EXPECT_TRUE(log.Contains("UIParticle m_camerais null"));
  EXPECT_TRUE(ui->mesh().vertices().empty());
}

TEST_F(UIParticleTest, FixesFeedTheParticleMaterials) {
  auto holder = Box("Holder", 0, 0, 10, 10);
  // The effect keeps a scale of 1 itself, so the factor checked below has to come from its parent.
  holder->transform()->set_localScale(Vector3(0.01f, 0.01f, 0.01f));
  auto fx = Box("Fx", 0, 0, 10, 10, holder.get());
  fx->SetActive(false);
  fx->AddComponent<ParticleSystem>()->settings().playOnAwake = false;
  auto r = fx->AddComponent<ParticleSystemRenderer>();
  auto shared = MakeRef<Material>(Shader::Find("UI/Default").get());
  r->set_sharedMaterial(shared);
  fx->AddComponent<UIParticleFix>();
  fx->SetActive(true);
  Ticks(2);
  const int32_t scaling = Shader::PropertyToID(std::string("_Scaling"));
  // The value is the overall scale times 64: 0.01 x 64 = 0.64.
  EXPECT_NEAR(r->material()->GetFloat(scaling), 0.64f, 1e-5f);
  EXPECT_NE(r->material(), shared) << "the renderer's own material";
  // Writing to the shared material would change every other renderer that uses it, so the values
  // belong in the renderer's own copy.
  EXPECT_FALSE(shared->HasProperty(scaling));
  EXPECT_EQ(r->material()->GetMatrix(Shader::PropertyToID(std::string("_Camera"))), cam->worldToCameraMatrix());
  Vector4 centre = r->material()->GetVector(Shader::PropertyToID(std::string("_Center")));
  EXPECT_NEAR(centre.x, fx->transform()->position().x, 1e-4f);
  EXPECT_EQ(centre.w, 0);
  // x is 1/64 while y and z are 1, so a result of exactly 1 shows that the x scale is the one
  // used, and that it is read again after waking.
  holder->transform()->set_localScale(Vector3(1.0f / 64, 1, 1));
  Ticks(1);
  EXPECT_FLOAT_EQ(r->material()->GetFloat(scaling), 1);

  // A nested canvas, which keeps its own scale (a root canvas is fitted to the screen).
  auto container = MakeRef<SceneObject>("Container");
  container->AddComponent<RectTransform>()->SetParent(canvasObject->transform(), false);
  container->SetActive(false);
  container->AddComponent<Canvas>()->set_worldCamera(cam.get());
  container->transform()->set_localScale(Vector3(0.005f, 0.005f, 0.005f));
  // The particle system sits below the container, not on it: the fix has to find the renderers
  // among the children.
  auto inner = MakeRef<SceneObject>("Inner");
  inner->transform()->SetParent(container->transform(), false);
  inner->AddComponent<ParticleSystem>()->settings().playOnAwake = false;
  auto ir = inner->AddComponent<ParticleSystemRenderer>();
  ir->set_renderMode(ParticleSystemRenderMode::Mesh);
  ir->set_sharedMaterial(MakeRef<Material>(Shader::Find("UI/Default").get()));
  container->AddComponent<UIParticleContainerFix>();
  container->SetActive(true);
  Ticks(2);
  // Again 64 times the scale, now that of the nested canvas: 0.005 x 64 = 0.32.
  EXPECT_NEAR(ir->material()->GetFloat(scaling), 0.32f, 1e-5f);
  EXPECT_FALSE(ir->material()->HasProperty(Shader::PropertyToID(std::string("_Center")))) << "mesh mode: scaling only";

  auto plain = MakeRef<SceneObject>("Plain");
  plain->transform()->set_localScale(Vector3(2, 3, 4));
  plain->SetActive(false);
  plain->AddComponent<ParticleSystem>()->settings().playOnAwake = false;
  auto pr = plain->AddComponent<ParticleSystemRenderer>();
  pr->set_sharedMaterial(MakeRef<Material>(Shader::Find("UI/Default").get()));
  auto pf = plain->AddComponent<ParticleFix>();
  // This object stands outside any canvas, so the camera is handed over, and before waking.
  pf->Init(cam.get());
  plain->SetActive(true);
  Ticks(2);
  // The same `_Scaling` property holds a vector here, with the three scales unmultiplied and w =
  // 0, where the canvas fixes write a single number.
  EXPECT_EQ(pr->material()->GetVector(scaling), Vector4(2, 3, 4, 0));
  EXPECT_EQ(pr->material()->GetMatrix(Shader::PropertyToID(std::string("_CameraInv"))),
            cam->worldToCameraMatrix().inverse());
}

TEST_F(UIParticleTest, NarrowScreensShrinkTheEffects) {
  struct Case {
    int w, h;
    float factor;
  } cases[] = {{1920, 1080, 1}, {1440, 1080, 0.75f}};
  for (const Case& c : cases) {
    // Set before the scaler wakes, as the factor depends on the screen's shape: 1440 x 1080 is
    // 4:3, and (4/3) / (16/9) = 0.75, while 1920 x 1080 gives 1.
    Screen::SetSize(c.w, c.h);
    auto root = MakeRef<SceneObject>("Fx");
    root->SetActive(false);
    auto child = MakeRef<SceneObject>("Sparks");
    child->transform()->SetParent(root->transform(), false);
    child->transform()->set_localScale(Vector3(2, 2, 2));
    child->AddComponent<ParticleSystem>()->settings().playOnAwake = false;
    auto hidden = MakeRef<SceneObject>("Hidden");
    hidden->transform()->SetParent(root->transform(), false);
    hidden->AddComponent<ParticleSystem>()->settings().playOnAwake = false;
    hidden->SetActive(false);
    auto scaler = root->AddComponent<ST::UIParticleScale>();
    root->SetActive(true);
    Ticks(1);
    // Two entries for two particle systems; the root has none and is not counted.
    EXPECT_EQ(scaler->scaleDatas.size(), 2u) << "inactive systems are recorded too";
    // The factor multiplies the scale an object already has: 2 becomes 1.5 on the narrow screen,
    // and the inactive child goes from 1 to 0.75.
    EXPECT_NEAR(child->transform()->localScale().x, 2 * c.factor, 1e-5f) << c.w;
    EXPECT_NEAR(hidden->transform()->localScale().y, c.factor, 1e-5f) << c.w;
  }
}

}  // namespace
}  // namespace DisplayUiTest
