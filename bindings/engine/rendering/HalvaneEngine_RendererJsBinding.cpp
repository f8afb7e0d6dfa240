// HalvaneEngine.Renderer: drawing settings, sorting, bounds and matrices, materials and property blocks.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Quick {

using HalvaneEngine::MaterialPropertyBlock;
using HalvaneEngine::Renderer;

// Publishes the native Renderer type to scripts, mostly as properties for drawing, sorting,
// lighting and materials. Reads and writes go straight to native getters and setters, except where
// a lambda changes a type or fixes a signature. Property blocks are handled by methods, since they
// can be addressed for the whole renderer or for one material index.
DRUNE_JS_BINDING(HalvaneEngine_RendererJsBinding, Renderer);

void HalvaneEngine_RendererJsBinding::Export() {
  ClassBuilder<Renderer> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  // bounds has no setter, and neither do isVisible, isPartOfStaticBatch and the two matrices
  // below.
  c.property("bounds", &Renderer::bounds);
  c.property("enabled", &Renderer::enabled, &Renderer::set_enabled);
  c.property("isVisible", &Renderer::isVisible);
  c.property("shadowCastingMode", &Renderer::shadowCastingMode, &Renderer::set_shadowCastingMode);
  c.property("receiveShadows", &Renderer::receiveShadows, &Renderer::set_receiveShadows);
  c.property("motionVectorGenerationMode", &Renderer::motionVectorGenerationMode,
             &Renderer::set_motionVectorGenerationMode);
  c.property("lightProbeUsage", &Renderer::lightProbeUsage, &Renderer::set_lightProbeUsage);
  c.property("reflectionProbeUsage", &Renderer::reflectionProbeUsage, &Renderer::set_reflectionProbeUsage);
  // An unsigned mask reaches scripts as a plain number.
  c.property("renderingLayerMask", [](const Renderer& r) { return static_cast<int64_t>(r.renderingLayerMask()); },
             &Renderer::set_renderingLayerMask);
  // Priority and sorting order are separate writable values with separate native setters.
  c.property("rendererPriority", &Renderer::rendererPriority, &Renderer::set_rendererPriority);
  // The sorting layer can be given by name or by ID; both properties are writable and each has its
  // own native setter.
  c.property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::set_sortingLayerName);
  c.property("sortingLayerID", &Renderer::sortingLayerID, &Renderer::set_sortingLayerID);
  c.property("sortingOrder", &Renderer::sortingOrder, &Renderer::set_sortingOrder);
  c.property("allowOcclusionWhenDynamic", &Renderer::allowOcclusionWhenDynamic,
             &Renderer::set_allowOcclusionWhenDynamic);
  c.property("isPartOfStaticBatch", &Renderer::isPartOfStaticBatch);
  c.property("worldToLocalMatrix", &Renderer::worldToLocalMatrix);
  c.property("localToWorldMatrix", &Renderer::localToWorldMatrix);
  c.property("lightProbeProxyVolumeOverride", &Renderer::lightProbeProxyVolumeOverride,
             &Renderer::set_lightProbeProxyVolumeOverride);
  // The anchor is exported as a writable property, like the volume override before it.
  c.property("probeAnchor", &Renderer::probeAnchor, &Renderer::set_probeAnchor);
  c.property("lightmapIndex", &Renderer::lightmapIndex, &Renderer::set_lightmapIndex);
  c.property("realtimeLightmapIndex", &Renderer::realtimeLightmapIndex, &Renderer::set_realtimeLightmapIndex);
  c.property("lightmapScaleOffset", &Renderer::lightmapScaleOffset, &Renderer::set_lightmapScaleOffset);
  c.property("realtimeLightmapScaleOffset", &Renderer::realtimeLightmapScaleOffset,
             &Renderer::set_realtimeLightmapScaleOffset);
  // The plural and singular forms, shared or not, are four separate native pairs. They are not
  // aliases in this table, so a change to one entry does not carry over to the others.
  c.property("materials", &Renderer::materials, &Renderer::set_materials);
  c.property("material", &Renderer::material, &Renderer::set_material);
  c.property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial);
  c.property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::set_sharedMaterials);
  c.method("HasPropertyBlock", &Renderer::HasPropertyBlock);
  // The lambdas spell out the two script signatures, with and without a material index.
  // SetPropertyBlock(block, 0) reaches the indexed native call, and SetPropertyBlock(block) the
  // one without an index, so 0 is not the same as leaving the index out.
  c.method("SetPropertyBlock",
           [](Renderer& r, MaterialPropertyBlock* block, int32_t materialIndex) { r.SetPropertyBlock(block, materialIndex); },
           [](Renderer& r, MaterialPropertyBlock* block) { r.SetPropertyBlock(block); });
  // Both lambdas return void, so a result can reach the script just through the block it passes
  // in. The script has to create that block first, and the argument forms match those of
  // SetPropertyBlock.
  c.method("GetPropertyBlock",
           [](Renderer& r, MaterialPropertyBlock* block, int32_t materialIndex) { r.GetPropertyBlock(block, materialIndex); },
           [](Renderer& r, MaterialPropertyBlock* block) { r.GetPropertyBlock(block); });
}

}  // namespace Quick
