// The UI particle graphic: the live particles of a particle system rebuilt as UI geometry every frame.
#include "display/ui/UIParticle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/util/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/system/Exception.h"

using HalvaneEngine::Camera;
using HalvaneEngine::Canvas;
using HalvaneEngine::Material;
using HalvaneEngine::Matrix4x4;
using HalvaneEngine::Particle;
using HalvaneEngine::ParticleSystemRenderer;
using HalvaneEngine::ParticleSystemRenderMode;
using HalvaneEngine::ParticleTextureSheet;
using HalvaneEngine::Quaternion;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector2;
using HalvaneEngine::Mathf;
using HalvaneEngine::Vector3;

namespace {


// The part of the texture one particle shows: the whole texture unless the texture-sheet module is on.
struct SheetTile {
  // The defaults span the full 0 to 1 range, which leaves the mesh's own texture coordinates
  // unchanged.
  float u = 0, v = 0, width = 1, height = 1;
};

// The sheet's frame over the particle's life, as a fraction of the frame count.
float FrameOverLife(const ParticleTextureSheet& sheet, const Particle& particle) {
  switch (sheet.frameOverTime.mode) {
    case HalvaneEngine::ParticleSystemCurveMode::Constant:
      return sheet.frameOverTime.constant;
    case HalvaneEngine::ParticleSystemCurveMode::Curve: {
      // Runs from 0 at birth to 1 at death: a start lifetime of 4 with 1 remaining gives 0.75.
      const float t = (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime;
      return sheet.frameOverTime.curve ? sheet.frameOverTime.curve->Evaluate(t) : 0.0f;
    }
    case HalvaneEngine::ParticleSystemCurveMode::TwoConstants:
      // Seeding with the particle's own seed gives the same pick at each rebuild; otherwise the
      // particle would jump between tiles from frame to frame.
      HalvaneEngine::Random::InitState(static_cast<int32_t>(particle.randomSeed));
      return HalvaneEngine::Random::Range(sheet.frameOverTime.constantMin, sheet.frameOverTime.constantMax);
    default:
      throw System::Exception("unknown ps.textureSheetAnimation.frameOverTime.mode");
  }
}

// Rows count from the top of the sheet, texture coordinates from its bottom.
SheetTile TileOf(const ParticleTextureSheet& sheet, const Particle& particle) {
  SheetTile tile;
  if (!sheet.enabled) return tile;
  // At least one tile each way, so the divisions below never meet zero.
  const int32_t X = std::max(1, sheet.numTilesX), Y = std::max(1, sheet.numTilesY);
  const bool wholeSheet = sheet.animation == HalvaneEngine::ParticleSystemAnimationType::WholeSheet;
  const int32_t frames = wholeSheet ? X * Y : X;
  // In a whole sheet of 4 x 2 tiles, a fraction of 0.7 gives 5.6, cut to frame 5: column 1, row 1,
  // so u = 0.25 and v = 0. In single-row mode the fraction covers the X tiles of the row rowIndex.
  const int32_t frame = Mathf::TruncSaturated(FrameOverLife(sheet, particle) * static_cast<float>(frames));
  tile.width = 1.0f / static_cast<float>(X);
  tile.height = 1.0f / static_cast<float>(Y);
  const int32_t column = wholeSheet ? frame % X : frame;
  const int32_t row = wholeSheet ? frame / X : sheet.rowIndex;
  tile.u = tile.width * static_cast<float>(column);
  tile.v = tile.height * static_cast<float>(Y - 1 - row);
  return tile;
}

}  // namespace

// What all particles of one rebuild have in common, read once by ReadMeshFrame. The sheet pointer
// is borrowed from the particle system's settings, so a frame must not be kept beyond the rebuild.
struct UIParticle::MeshFrame {
  Matrix4x4 rotation;
  Matrix4x4 inverseRotation;
  bool world = false;
  bool hierarchy = false;
  ParticleSystemRenderMode mode = ParticleSystemRenderMode::Billboard;
  Vector3 lossy;
  Vector3 local;
  // Without hierarchy scaling, the root canvas's scale and the canvas's depth scale.
  Vector3 rootScale{1, 1, 1};
  float canvasZ = 1;
  const ParticleTextureSheet* sheet = nullptr;
};

// ---- UIParticle ----------------------------------------------------------------------------------------------------

std::array<Particle, UIParticle::kBufferSize>& UIParticle::p() {
  // One buffer serves all UIParticle objects and is deliberately not freed. Its content holds only
  // until the next CopyLiveParticles, so it must be filled and read within one OnPopulateMesh
  // call.
  static auto* buffer = new std::array<Particle, kBufferSize>();
  return *buffer;
}

// Viewport coordinates run from 0 to 1, the result from the canvas centre: on a canvas 800 wide,
// 0.75 becomes 600 - 400 = 200. The depth passes through unchanged.
Vector3 UIParticle::WorldPositionToCanvasPosition(Camera* camera, const Vector2& canvasSize, const Vector3& worldPosition) {
  if (camera == nullptr) throw System::NullReferenceException();
  Vector3 v = camera->WorldToViewportPoint(worldPosition);
  return Vector3(v.x * canvasSize.x - canvasSize.x * 0.5f, v.y * canvasSize.y - canvasSize.y * 0.5f, v.z);
}

// While playing, the graphic draws with the particle renderer's material, although that renderer
// itself is disabled in Awake.
System::Ref<Material> UIParticle::material() const {
  if (HalvaneEngine::Application::isPlaying() && psr) return psr->sharedMaterial();
  return MaskableGraphic::material();
}

System::Ref<HalvaneEngine::Texture> UIParticle::mainTexture() const {
  System::Ref<Material> m = material();
  return m ? m->mainTexture() : System::Ref<HalvaneEngine::Texture>();
}

// Prepares the shape that AddParticle repeats for each particle: the renderer's mesh in Mesh mode,
// otherwise a quad. The render mode is read here for the shape and the stretch helper, so a later
// change of mode does not rebuild them.
void UIParticle::Awake() {
  MaskableGraphic::Awake();
  ps = GetComponent<HalvaneEngine::ParticleSystem>();
  if (!ps) ps = sceneObject()->AddComponent<HalvaneEngine::ParticleSystem>();
  psr = GetComponent<ParticleSystemRenderer>();
  if (!psr) psr = sceneObject()->AddComponent<ParticleSystemRenderer>();
  // Particles must not catch clicks meant for the UI beneath them.
  set_raycastTarget(false);
  if (psr->renderMode() == ParticleSystemRenderMode::Mesh) {
    System::Ref<HalvaneEngine::Mesh> mesh = psr->mesh();
    if (!mesh) {
      Destroy(this);
      return;
    }
    vertices = mesh->vertices();
    uv = mesh->uv();
    // AddParticle reads one uv per vertex, so a mesh with fewer would be read past its end.
    uv.resize(vertices.size());
    triangles = mesh->triangles();
    vertexCount = static_cast<int32_t>(vertices.size());
  } else {
    // A quad of side 1 around the origin, so that multiplying by the particle size gives the drawn
    // size. The corners and uv entries pair up by position.
    vertices = {Vector3(-0.5f, -0.5f, 0), Vector3(-0.5f, 0.5f, 0), Vector3(0.5f, 0.5f, 0), Vector3(0.5f, -0.5f, 0)};
    uv = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
    triangles = {0, 1, 2, 0, 2, 3};
    vertexCount = 4;
  }
  if (psr->renderMode() == ParticleSystemRenderMode::Stretch) {
    auto go = System::MakeRef<HalvaneEngine::SceneObject>("UIParticleStretch");
    // As a child of this object, the helper's local position and rotation are in this object's
    // space, which StretchAlongVelocity relies on.
    go->transform()->SetParent(transform(), false);
    tmpTrans = System::Ref<Transform>(go->transform());
  }
  // Otherwise the particles would be drawn a second time. The disabled renderer still supplies
  // mode, material and size limits.
  psr->set_enabled(false);
}

// Needs a canvas with a world camera and a root canvas on a RectTransform; lacking one raises
// NullReferenceException. The canvas size, fix and size limits are measured once here and do not
// follow later changes.
void UIParticle::Start() {
  MaskableGraphic::Start();
  Canvas* c = canvas();
  if (c == nullptr) throw System::NullReferenceException();
  m_camera = System::Ref<Camera>(c->worldCamera());
  Canvas* root = c->rootCanvas();
  auto* rootRect = root != nullptr ? dynamic_cast<HalvaneEngine::RectTransform*>(root->transform()) : nullptr;
  if (rootRect == nullptr) throw System::NullReferenceException();
  canvasRectSizeDelta = rootRect->sizeDelta();
  // How many canvas units one world unit along x covers, found by projecting two points that lie
  // one unit apart. ToCanvasUnits multiplies sizes by it.
  fix = std::abs(WorldPositionToCanvasPosition(m_camera.get(), canvasRectSizeDelta, Vector3(0, 0, 0)).x -
                 WorldPositionToCanvasPosition(m_camera.get(), canvasRectSizeDelta, Vector3(1, 0, 0)).x);
  if (psr->renderMode() == ParticleSystemRenderMode::Billboard) {
    // The world width of the screen. The renderer's limits are fractions of it: a width of 10 and
    // a minimum of 0.01 give minSize = 0.1.
    const float w = m_camera->ScreenToWorldPoint(Vector3(static_cast<float>(HalvaneEngine::Screen::width()),
                                                         static_cast<float>(HalvaneEngine::Screen::height()), 0))
                        .x -
                    m_camera->ScreenToWorldPoint(Vector3(0, 0, 0)).x;
    minSize = w * psr->minParticleSize();
    maxSize = w * psr->maxParticleSize();
  }
}

void UIParticle::Update() {
  MaskableGraphic::Update();
  // Marking the vertices dirty is what makes OnPopulateMesh run again, so the geometry follows the
  // simulation.
  if (HalvaneEngine::Application::isPlaying()) SetVerticesDirty();
}

// The checks come before Clear, so a missing camera or component leaves the helper as it was.
// Clearing also matters for the indices: AddParticle assumes that particle i starts at vertex
// vertexCount * i.
void UIParticle::OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) {
  if (!FindCamera()) return;
  if (!ps || !psr) return;
  vh.Clear();
  const int32_t n = CopyLiveParticles();
  const MeshFrame frame = ReadMeshFrame();
  const auto& buffer = p();
  for (int32_t i = 0; i < n; ++i) AddParticle(vh, frame, buffer[static_cast<size_t>(i)], i);
}

// While no camera is held, each rebuild asks the canvas again, so one assigned later is picked up.
// The projections in PlaceInCanvas depend on this check.
bool UIParticle::FindCamera() {
  if (m_camera) return true;
  Quick::Log::Debug("UIParticle m_camerais null");
  Canvas* c = canvas();
  m_camera = System::Ref<Camera>(c != nullptr ? c->worldCamera() : nullptr);
  return static_cast<bool>(m_camera);
}

int32_t UIParticle::CopyLiveParticles() const {
  const std::vector<Particle>& live = ps->particles();
  // Particles beyond the buffer size are left out of the drawing.
  const int32_t n = static_cast<int32_t>(std::min<size_t>(live.size(), kBufferSize));
  std::copy(live.begin(), live.begin() + n, p().begin());
  return n;
}

UIParticle::MeshFrame UIParticle::ReadMeshFrame() {
  MeshFrame frame;
  Transform* own = transform();
  frame.rotation = Matrix4x4::Rotate(own->rotation());
  frame.inverseRotation = frame.rotation.inverse();
  const HalvaneEngine::ParticleSystemSpaces& settings = HalvaneEngine::SpacesOf(*ps);
  frame.world = settings.simulationSpace == HalvaneEngine::ParticleSystemSimulationSpace::World;
  frame.hierarchy = settings.scalingMode == HalvaneEngine::ParticleSystemScalingMode::Hierarchy;
  frame.mode = psr->renderMode();
  frame.lossy = own->lossyScale();
  frame.local = own->localScale();
  // With hierarchy scaling these two scales are not used, so the defaults of 1 stay and no canvas
  // is required.
  if (!frame.hierarchy) {
    Canvas* c = canvas();
    if (c == nullptr) throw System::NullReferenceException();
    frame.rootScale = c->rootCanvas()->transform()->localScale();
    frame.canvasZ = c->transform()->localScale().z;
  }
  frame.sheet = &settings.textureSheet;
  return frame;
}

// An unsupported frame-over-time or render mode throws before the particle adds anything.
void UIParticle::AddParticle(HalvaneEngine::UI::VertexHelper& vh, const MeshFrame& frame, const Particle& particle,
                             int32_t index) {
  // The stand-in's particles keep their start colour.
  const HalvaneEngine::Color colour = particle.startColor;
  // The order of these calls matters: PlaceInCanvas may convert size to canvas units, and
  // ShapeMatrix may move position in Stretch mode. The loop must see both final values.
  Vector3 size = ClampedSize(particle);
  Vector3 position = PlaceInCanvas(frame, particle, size);
  const SheetTile tile = TileOf(*frame.sheet, particle);
  const Matrix4x4 shape = ShapeMatrix(frame, particle, position);
  for (int32_t k = 0; k < vertexCount; ++k) {
    // The shape turns the vertex before the size is applied, so size.x and size.y act along the
    // axes after the turn.
    const Vector3 t = shape.MultiplyPoint3x4(vertices[static_cast<size_t>(k)]);
    // Positions so far include this object's rotation. The inverse takes it out, because the
    // object's transform applies it again when drawing. The depth is flattened to 0 first.
    const Vector3 at =
        frame.inverseRotation.MultiplyPoint3x4(Vector3(position.x + t.x * size.x, position.y + t.y * size.y, 0));
    const Vector2 tex = uv[static_cast<size_t>(k)];
    // Squeezes the mesh's 0 to 1 coordinates into the tile: with u = 0.25 and a width of 0.25, a
    // coordinate of 1 becomes 0.5.
    vh.AddVert(at, colour, Vector2(tile.u + tile.width * tex.x, tile.v + tile.height * tex.y));
  }
  // Triangle indices count from the particle's own first vertex: with 4 vertices each, particle 2
  // starts at 8.
  const int32_t base = vertexCount * index;
  // Adding to k instead of subtracting from the unsigned size keeps an empty list from wrapping
  // around, and an incomplete last triple is skipped.
  for (size_t k = 0; k + 2 < triangles.size(); k += 3) {
    vh.AddTriangle(base + triangles[k], base + triangles[k + 1], base + triangles[k + 2]);
  }
}

Vector3 UIParticle::ClampedSize(const Particle& particle) const {
  // The stand-in's particles have one size for all three axes.
  Vector3 size(particle.startSize, particle.startSize, particle.startSize);
  if (psr->renderMode() == ParticleSystemRenderMode::Billboard) {
    // std::clamp requires that the lower bound does not exceed the upper. If the minimum is the
    // larger, it wins.
    const float largest = std::max(minSize, maxSize);
    size.x = std::clamp(size.x, minSize, largest);
    size.y = std::clamp(size.y, minSize, largest);
    size.z = std::clamp(size.z, minSize, largest);
  }
  return size;
}

// Returns the place relative to this object, with the rotation still in it. Dividing by the lossy
// scale cancels what the transform multiplies in again later. Without hierarchy scaling, size is
// converted as well, so the caller must use the changed value.
Vector3 UIParticle::PlaceInCanvas(const MeshFrame& frame, const Particle& particle, Vector3& size) const {
  const Vector3& lossy = frame.lossy;
  const Vector3& local = frame.local;
  const Vector3& root = frame.rootScale;
  if (frame.world) {
    const Vector3 d = particle.position - transform()->position();
    // World-space particles ignore this object's scale: an offset of 6 under a lossy scale of 2
    // becomes 3 and is drawn at 6.
    if (frame.hierarchy) return Vector3(d.x / lossy.x, d.y / lossy.y, d.z / lossy.z);
    size = ToCanvasUnits(frame, size);
    const Vector3 c = WorldPositionToCanvasPosition(m_camera.get(), canvasRectSizeDelta, d);
    return Vector3(c.x * root.x / lossy.x, c.y * root.y / lossy.y, 0);
  }
  if (frame.hierarchy) return frame.rotation.MultiplyPoint3x4(particle.position);
  size = ToCanvasUnits(frame, size);
  const Vector3 c = WorldPositionToCanvasPosition(m_camera.get(), canvasRectSizeDelta,
                                                  frame.rotation.MultiplyPoint3x4(particle.position));
  // Parent scales cancel while the object's own scale counts. With a root scale of 1, parents of 3
  // and a local scale of 2, lossy is 6: the factor 1 / 6 * 2, drawn at scale 6, comes out as 2.
  return Vector3(c.x * root.x / lossy.x * local.x, c.y * root.y / lossy.y * local.y, 0);
}

Vector3 UIParticle::ToCanvasUnits(const MeshFrame& frame, Vector3 size) const {
  const Vector3& lossy = frame.lossy;
  const Vector3& local = frame.local;
  size = size * fix;
  return Vector3(size.x * frame.rootScale.x / lossy.x * local.x, size.y * frame.rootScale.y / lossy.y * local.y,
                 size.z * frame.canvasZ / lossy.z * local.z);
}

// Carries no translation, as AddParticle adds the position itself. In Stretch mode position is an
// output as well.
Matrix4x4 UIParticle::ShapeMatrix(const MeshFrame& frame, const Particle& particle, Vector3& position) {
  Quaternion q = Quaternion::identity;
  Vector3 scale(1, 1, 1);
  switch (frame.mode) {
    case ParticleSystemRenderMode::Billboard:
      // The axis points the opposite way from the Mesh case, so the same rotation value turns the
      // other way round.
      q = Quaternion::AngleAxis(particle.rotation, Vector3(0, 0, -1));
      break;
    case ParticleSystemRenderMode::Mesh:
      // The stand-in's particles turn about z only.
      q = Quaternion::AngleAxis(particle.rotation, Vector3(0, 0, 1));
      break;
    case ParticleSystemRenderMode::Stretch: {
      // Awake makes the helper if the mode is Stretch at that time; switching to Stretch later
      // ends here.
      if (!tmpTrans) throw System::NullReferenceException();
      // The scale ratio makes up for uneven scaling: a lossy scale of (4, 2) with a length scale
      // of 3 gives 6, an even one leaves 3.
      const float length = frame.lossy.x / frame.lossy.y * psr->lengthScale();
      q = StretchAlongVelocity(frame, particle, position, length);
      scale = Vector3(length, 1, 1);
      break;
    }
    default:
      throw System::Exception("error!");
  }
  Matrix4x4 shape = Matrix4x4::TRS(Vector3(0, 0, 0), q, scale);
  // Local-space shapes turn with the object, and this rotation cancels the inverse one in
  // AddParticle. Billboards and world-space particles go without it and so do not follow the
  // object's turn.
  if (!frame.world && frame.mode != ParticleSystemRenderMode::Billboard) shape = frame.rotation * shape;
  return shape;
}

// The helper object looks along the velocity from the particle, then steps back by half the length, so the
// stretched quad is centred where the particle is.
Quaternion UIParticle::StretchAlongVelocity(const MeshFrame& frame, const Particle& particle, Vector3& position,
                                            float length) {
  Transform* own = transform();
  const Vector3 up(0, 0, -1);
  // position comes in with the object's rotation applied, while the helper needs it in the
  // object's own space.
  tmpTrans->set_localPosition(frame.inverseRotation.MultiplyPoint3x4(position));
  // A world-space velocity is added after the point is transformed, a local one before, so that
  // the object's rotation and scale act on it too.
  if (frame.world) {
    tmpTrans->LookAt(own->TransformPoint(tmpTrans->localPosition()) + particle.velocity, up);
  } else {
    tmpTrans->LookAt(own->TransformPoint(tmpTrans->localPosition() + particle.velocity), up);
  }
  tmpTrans->set_localPosition(tmpTrans->localPosition() -
                              own->InverseTransformDirection(tmpTrans->forward()) * length * 0.5f);
  // LookAt aims the helper's forward axis, but the quad lies in the x-y plane and is stretched
  // along x. These two turns put its x side on the line of flight; swapping them would give
  // another orientation.
  tmpTrans->Rotate(Vector3::up, 90);
  tmpTrans->Rotate(Vector3::left, -90);
  // The local rotation is enough for local space, because ShapeMatrix multiplies the object's
  // rotation in afterwards.
  const Quaternion q = frame.world ? tmpTrans->rotation() : tmpTrans->localRotation();
  // The moved place goes back to the caller with the rotation applied again, the form that
  // AddParticle expects.
  position = frame.rotation.MultiplyPoint3x4(tmpTrans->localPosition());
  return q;
}
