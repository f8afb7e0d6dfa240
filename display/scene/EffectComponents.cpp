// The flight, pad, light band, delayed show, water, tint and outline components.
#include "display/scene/EffectComponents.h"

#include <cmath>
#include <limits>

#include "display/scene/PublicTools.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Input.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture2D.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "resources/SuperFunction.h"
#include "resources/SuperTween.h"

namespace {

using namespace HalvaneEngine;

// Drives small scene effects, mostly in two steps: a Start, an Awake or a call such as Fly gathers
// references and starting values, and Update then turns game time or the pointer into positions,
// events and shader values. Flights, light bands and waves are worked out from the engine's clock,
// while the delayed show hands its wait to the tween runner. The copy methods pass on settings and
// leave out running state, so a clone begins its effect afresh. Materials are written through
// property ids looked up by name.
int32_t Id(const char* name) { return Shader::PropertyToID(std::string(name)); }

// The initialiser runs while the program loads, which makes these types known to the registry
// before a scene asks for them. A new component of this file needs its own line here.
[[maybe_unused]] const bool registered = [] {
  ComponentRegistry::Register<BallisticControl>();
  ComponentRegistry::Register<ClickMove>();
  ComponentRegistry::Register<effect::LightningMove>();
  ComponentRegistry::Register<effect::DelayShow>();
  ComponentRegistry::Register<effect::Water>();
  ComponentRegistry::Register<MeshColorControl>();
  ComponentRegistry::Register<MeshOutlineCameraScript>();
  return true;
}();

}  // namespace

void BallisticControl::Fly(const Vector3& _start, const Vector3& _end, std::function<void()> _callBack) {
  start = _start;
  end = _end;
  callBack = std::move(_callBack);
  startTime = Time::time();
  // The object still stands wherever it was before the flight, so it stays hidden until Update has
  // a point on the path for it.
  publicTools::PublicTools::SetGameObjectVisible(sceneObject(), false);
}

// Progress t is elapsed time over flyTime: with flyTime 2 and a start at 10, time 11 gives 0.5,
// halfway along the line plus the curve's height at 0.5. A t of exactly 1 is still drawn at the
// end point; only a later frame finishes the flight.
void BallisticControl::Update() {
  const float elapsed = Time::time() - startTime;
  // A flight of no length is over as soon as any time has passed; at its first instant it stands at the end.
  const float t = flyTime > 0 ? elapsed / flyTime : (elapsed > 0 ? std::numeric_limits<float>::infinity() : 1.0f);
  if (t > 1) {
    // The callback comes before the destruction, so it can still use this object.
    if (callBack) callBack();
    Destroy(sceneObject());
    return;
  }
  if (!show) {
    show = true;
    publicTools::PublicTools::SetGameObjectVisible(sceneObject(), true);
  }
  Vector3 p = Vector3::LerpUnclamped(start, end, t);
  if (curve) p.y += curve->Evaluate(t);
  // Turning comes before moving: the direction runs from the previous position to the new one.
  // After the move the object would be looking at its own position.
  transform()->LookAt(p);
  transform()->set_position(p);
}

void BallisticControl::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<BallisticControl&>(clone);
  // The curve is the template's setting and nothing changes it, so the clone may share it.
  c.curve = curve;
  c.flyTime = flyTime;
}

// Each cross product tells on which side of the line from the canvas origin through one corner p
// lies. For an area from (-100, -100) to (100, 100), p = (0, -50) gives c1 = -5000 and c2 = 5000,
// hence DOWN. Points exactly on a diagonal of such an area, and the origin itself, pass no strict
// test and come out as RIGHT.
ClickMove::Direction ClickMove::DirectionOf(const Rect& area, const Vector3& p) {
  auto cross = [&](float x, float y) { return x * p.y - y * p.x; };
  const float c1 = cross(area.xMax(), area.yMax());
  const float c2 = cross(area.xMin(), area.yMax());
  const float c3 = cross(area.xMax(), area.yMin());
  const float c4 = cross(area.xMin(), area.yMin());
  if (c1 < 0 && c2 > 0) return Direction::DOWN;
  if (c1 > 0 && c3 < 0) return Direction::LEFT;
  if (c3 > 0 && c4 < 0) return Direction::UP;
  return Direction::RIGHT;
}

// Adding the anchored position moves the rectangle from its own coordinates to those the pointer
// is compared in. This happens once, so a rect moved later keeps its old click area.
void ClickMove::Start() {
  if (!IsAlive(rect)) return;
  const Rect r = rect->rect();
  const Vector2 at = rect->anchoredPosition();
  clickArea = Rect(r.x + at.x, r.y + at.y, r.width, r.height);
}

// Two states: waiting for a press, and held. The frame of the press only changes the state, so the
// first MOVE comes with the next update, and the frame of the release sends UP without a MOVE.
void ClickMove::Update() {
  using publicTools::PublicTools;
  auto* bus = superFunction::SuperFunction::Instance();
  if (!isDown) {
    if (!Input::GetMouseButtonDown(0)) return;
    if (IsAlive(rect)) {
      const Vector3 p = PublicTools::MousePositionToCanvasPosition(canvas.get(), Input::mousePosition());
      if (!clickArea.Contains(Vector2(p.x, p.y))) return;
    }
    isDown = true;
    return;
  }
  // The area is tested only at the press. A pointer dragged out of it goes on giving directions
  // until the button is released.
  if (Input::GetMouseButton(0)) {
    const Vector3 p = PublicTools::MousePositionToCanvasPosition(canvas.get(), Input::mousePosition());
    bus->DispatchEvent(sceneObject(), MOVE, DirectionOf(clickArea, p));
  } else {
    isDown = false;
    bus->DispatchEvent(sceneObject(), UP);
  }
}

void ClickMove::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<ClickMove&>(clone);
  // Both references go through the map, so they can lead to the clone's counterparts. The click
  // area is left out because the clone's Start works it out.
  c.canvas = map.Map(canvas);
  c.rect = map.Map(rect);
}

namespace effect {

// Asked anew at each use, as the image may be destroyed while this component lives on; callers
// have to handle null.
Material* LightningMove::Mat() const { return IsAlive(image) ? image->material().get() : nullptr; }

void LightningMove::Start() {
  image = GetComponentInChildren<UI::Image>();
  if (!image) return;
  // The sweep's values are this image's alone, not those of every image sharing the material.
  image->set_material(System::MakeRef<Material>(image->material().get()));
  image->material()->SetFloat(Id("_StrongFix"), strongFix);
  SetUp();
}

// Runs every frame but does its work only when the sprite differs from the one in `sp`. That is
// recorded after the texture check, so a sprite whose texture is not there yet is tried again next
// frame.
void LightningMove::SetUp() {
  Material* m = Mat();
  if (m == nullptr) return;
  const System::Ref<Sprite>& sprite = image->sprite();
  if (!sprite || sprite == sp) return;
  Texture2D* texture = sprite->texture();
  if (texture == nullptr) return;
  sp = sprite;
  const Rect r = sprite->textureRect();
  const float w = static_cast<float>(texture->width());
  const float h = static_cast<float>(texture->height());
  fix = 0.5f;
  m->SetFloat(Id(uMove ? "_UFix" : "_VFix"), 0.5f);
  m->SetFloat(Id("_UOffset"), r.x / w);
  m->SetFloat(Id("_VOffset"), r.y / h);
  // The offsets and scales describe the sprite's part of its texture. A sprite 128 wide at x 256
  // in a texture 512 wide has offset 0.5 and scale 4; along the sweep's axis the scale is halved,
  // here to 2.
  m->SetFloat(Id("_UScale"), uMove ? w / r.width * 0.5f : w / r.width);
  m->SetFloat(Id("_VScale"), uMove ? h / r.height : h / r.height * 0.5f);
}

// The band runs from 0.5 down past -0.5, then waits `delay` seconds from the end of the sweep.
// With moveSpeed 2 and delay 3 a round takes about 3.5 seconds. The new start value reaches the
// material with the next frame's step.
void LightningMove::Update() {
  SetUp();
  if (isMoving) {
    fix -= Time::deltaTime() * moveSpeed;
    if (Material* m = Mat()) m->SetFloat(Id(uMove ? "_UFix" : "_VFix"), fix);
    if (fix < -0.5f) {
      isMoving = false;
      waitStartTime = Time::time();
    }
  } else if (Time::time() - waitStartTime > delay) {
    fix = 0.5f;
    isMoving = true;
  }
}

void LightningMove::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<LightningMove&>(clone);
  c.uMove = uMove;
  c.moveSpeed = moveSpeed;
  c.strongFix = strongFix;
  c.delay = delay;
}

// The wait is kept by the tween runner, since the object is inactive in the meantime. The
// callback's reference keeps the component's memory valid, but not its object, hence the IsAlive
// test.
void DelayShow::Start() {
  sceneObject()->SetActive(false);
  System::Ref<DelayShow> self(this);
  runner = superTween::SuperTween::Instance()->script;
  index = runner->DelayCall(delayTime, [self] {
    if (!IsAlive(self)) return;
    // Cleared before the object is shown, so anything that activation sets off finds no pending
    // call.
    self->index = -1;
    self->sceneObject()->SetActive(true);
  });
}

void DelayShow::OnDestroy() {
  if (index == -1 || !runner) return;
  runner->Remove(index);
  index = -1;
}

void DelayShow::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  static_cast<DelayShow&>(clone).delayTime = delayTime;
}

// Speed and scale are read once; later changes to these two material values have no effect on a
// running component.
void Water::Start() {
  if (!material) return;
  waveSpeed = material->GetVector(Id("WaveSpeed"));
  waveScale = material->GetFloat(Id("_WaveScale"));
}

void Water::Update() {
  if (!material) return;
  waveScale4 = Vector4(waveScale, waveScale, waveScale * 0.4f, waveScale * 0.45f);
  // The product is taken in double because the time keeps growing, and a float would lose the
  // small steps between frames.
  const double t = static_cast<double>(Time::timeSinceLevelLoad()) / 20.0;
  for (int i = 0; i < 4; ++i) {
    const float speed = waveSpeed[i] * waveScale4[i];
    // std::remainder subtracts the nearest whole number rather than rounding down. At speed 1
    // after 15 seconds the product is 0.75 and the offset -0.25.
    offsetClamped[i] = static_cast<float>(std::remainder(static_cast<double>(speed) * t, 1.0));
  }
  material->SetVector(Id("_WaveOffset"), offsetClamped);
  material->SetVector(Id("_WaveScale4"), waveScale4);
}

void Water::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  // The clone shares the material, so both write their waves to the same one.
  static_cast<Water&>(clone).material = material;
}

}  // namespace effect

void MeshColorControl::Awake() {
  System::Ref<MeshFilter> filter = GetComponent<MeshFilter>();
  if (!filter) return;
  mesh = filter->mesh();
  if (!mesh) return;
  // One white entry for each vertex; the list keeps this length, so a mesh whose vertex count
  // changes later would no longer match it. Nothing is sent to the mesh until SetColor.
  colorList.assign(static_cast<size_t>(mesh->vertexCount()), Color(1, 1, 1, 1));
}

void MeshColorControl::SetColor(const Color& _color) {
  color = _color;
  for (Color& c : colorList) c = _color;
  if (IsAlive(mesh)) mesh->set_colors(colorList);
}

void MeshOutlineCameraScript::Start() {
  // When the shader is not found `mat` stays null, and OnRenderImage then blits without a
  // material.
  if (System::Ref<Shader> shader = Shader::Find(kShaderName)) mat = System::MakeRef<Material>(shader.get());
  System::Ref<Camera> camera = GetComponent<Camera>();
  if (!camera) return;
  camera->set_clearFlags(CameraClearFlags::SolidColor);
  camera->set_backgroundColor(Color(0, 0, 0, 0));
  camera->set_depthTextureMode(DepthTextureMode::Depth);
}

void MeshOutlineCameraScript::OnRenderImage(RenderTexture* source, RenderTexture*) {
  // A null destination stands for the screen, which is why the one handed in is not used.
  Graphics::Blit(source, nullptr, mat.get());
}
