// HalvaneEngine.ParticleSystemRenderer: how particles would be drawn, the mesh slots, and baking particles.
#include "bindings/JsBindingClass.h"

#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"
#include "platform/engine/render/Camera.h"

namespace Quick {

using HalvaneEngine::Camera;
using HalvaneEngine::Mesh;
using HalvaneEngine::ParticleSystemRenderer;
using Meshes = std::vector<System::Ref<Mesh>>;

// Gives scripts the draw settings of a particle renderer as properties and its mesh work as
// methods. Property reads and writes go to the host renderer through its own getters and setters.
// Mesh lists cross as vectors of Ref<Mesh>, while the baking calls take plain Mesh and Camera
// pointers.
DRUNE_JS_BINDING(HalvaneEngine_ParticleSystemRendererJsBinding, ParticleSystemRenderer);

void HalvaneEngine_ParticleSystemRendererJsBinding::Export() {
  using R = ParticleSystemRenderer;
  ClassBuilder<R> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.property("mesh", &R::mesh, &R::set_mesh);
  // Neither this count nor activeVertexStreamsCount has a setter, so scripts can only read them.
  c.property("meshCount", &R::meshCount);
  c.property("activeVertexStreamsCount", &R::activeVertexStreamsCount);
  c.property("alignment", &R::alignment, &R::set_alignment);
  c.property("renderMode", &R::renderMode, &R::set_renderMode);
  c.property("sortMode", &R::sortMode, &R::set_sortMode);
  c.property("lengthScale", &R::lengthScale, &R::set_lengthScale);
  c.property("velocityScale", &R::velocityScale, &R::set_velocityScale);
  c.property("cameraVelocityScale", &R::cameraVelocityScale, &R::set_cameraVelocityScale);
  c.property("normalDirection", &R::normalDirection, &R::set_normalDirection);
  c.property("shadowBias", &R::shadowBias, &R::set_shadowBias);
  c.property("sortingFudge", &R::sortingFudge, &R::set_sortingFudge);
  c.property("minParticleSize", &R::minParticleSize, &R::set_minParticleSize);
  c.property("maxParticleSize", &R::maxParticleSize, &R::set_maxParticleSize);
  c.property("pivot", &R::pivot, &R::set_pivot);
  c.property("flip", &R::flip, &R::set_flip);
  c.property("maskInteraction", &R::maskInteraction, &R::set_maskInteraction);
  c.property("trailMaterial", &R::trailMaterial, &R::set_trailMaterial);
  c.property("enableGPUInstancing", &R::enableGPUInstancing, &R::set_enableGPUInstancing);
  c.property("allowRoll", &R::allowRoll, &R::set_allowRoll);
  // The host fills an array of its own made from the script's, which keeps its elements.
  c.method("GetMeshes", [](const R& r, Meshes meshes) { return r.GetMeshes(meshes); });
  // SetMeshes(meshes, 2) passes 2 on as the size, whatever the length of the array, and
  // SetMeshes(meshes) leaves the size to the engine.
  c.method("SetMeshes", [](R& r, const Meshes& meshes, int32_t size) { r.SetMeshes(meshes, size); },
           [](R& r, const Meshes& meshes) { r.SetMeshes(meshes); });
  // The casts pick two engine overloads, with and without a Camera. Both take the bool, so no form
  // with a mesh alone is registered; one would need a lambda, because a function pointer cannot
  // carry a default argument.
  c.method("BakeMesh", overload<void (R::*)(Mesh*, Camera*, bool)>(&R::BakeMesh),
           overload<void (R::*)(Mesh*, bool)>(&R::BakeMesh));
  // Takes the same two argument lists as BakeMesh, the camera again standing before the bool.
  c.method("BakeTrailsMesh", overload<void (R::*)(Mesh*, Camera*, bool)>(&R::BakeTrailsMesh),
           overload<void (R::*)(Mesh*, bool)>(&R::BakeTrailsMesh));
}

}  // namespace Quick
