// HalvaneEngine.Texture: global texture settings and counters, and per texture its size and sampling state.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/render/Texture.h"

namespace Quick {

using HalvaneEngine::Texture;

namespace {
// Unsigned counters reach scripts as plain numbers.
template <uint64_t (*F)()>
double Counter() {
  // A double holds whole numbers exactly only up to 2^53, or 9007199254740992. One more than that,
  // 9007199254740993, comes back as 9007199254740992, so larger counts are approximate.
  return static_cast<double>(F());
}
}  // namespace

// Exposes the Texture base class to scripts in two groups: static settings and counters shared by
// all textures, then the state of a single texture. Settings pass the native getter and setter
// directly, whereas the 64-bit counters go through Counter, which turns them into doubles. No
// constructor is offered, so scripts receive textures from elsewhere, for instance from the
// Texture2D binding.
DRUNE_JS_BINDING(HalvaneEngine_TextureJsBinding, Texture);

void HalvaneEngine_TextureJsBinding::Export() {
  ClassBuilder<Texture> c(*this, "HalvaneEngine");
  c.no_constructor();
  c.static_property("masterTextureLimit", &Texture::masterTextureLimit, &Texture::set_masterTextureLimit);
  c.static_property("anisotropicFiltering", &Texture::anisotropicFiltering, &Texture::set_anisotropicFiltering);
  // The native function is a template argument, so each counter gets its own plain function
  // returning double, with nothing to capture. It must have the exact type uint64_t(); a counter
  // with another return type would not compile here. These entries have no setters.
  c.static_property("totalTextureMemory", &Counter<&Texture::totalTextureMemory>);
  c.static_property("desiredTextureMemory", &Counter<&Texture::desiredTextureMemory>);
  c.static_property("targetTextureMemory", &Counter<&Texture::targetTextureMemory>);
  c.static_property("currentTextureMemory", &Counter<&Texture::currentTextureMemory>);
  c.static_property("nonStreamingTextureMemory", &Counter<&Texture::nonStreamingTextureMemory>);
  c.static_property("streamingMipmapUploadCount", &Counter<&Texture::streamingMipmapUploadCount>);
  c.static_property("streamingRendererCount", &Counter<&Texture::streamingRendererCount>);
  c.static_property("streamingTextureCount", &Counter<&Texture::streamingTextureCount>);
  c.static_property("nonStreamingTextureCount", &Counter<&Texture::nonStreamingTextureCount>);
  c.static_property("streamingTexturePendingLoadCount", &Counter<&Texture::streamingTexturePendingLoadCount>);
  c.static_property("streamingTextureLoadingCount", &Counter<&Texture::streamingTextureLoadingCount>);
  // Back to passing native functions directly: this switch and the next are settings with a
  // setter, not counters.
  c.static_property("streamingTextureForceLoadAll", &Texture::streamingTextureForceLoadAll,
                    &Texture::set_streamingTextureForceLoadAll);
  c.static_property("streamingTextureDiscardUnusedMips", &Texture::streamingTextureDiscardUnusedMips,
                    &Texture::set_streamingTextureDiscardUnusedMips);
  c.static_method("SetGlobalAnisotropicFilteringLimits", &Texture::SetGlobalAnisotropicFilteringLimits);
  c.static_method("SetStreamingTextureMaterialDebugProperties", &Texture::SetStreamingTextureMaterialDebugProperties);
  // Width, height and dimension are writable at this level, while isReadable and texelSize are
  // not.
  c.property("width", &Texture::width, &Texture::set_width);
  c.property("height", &Texture::height, &Texture::set_height);
  c.property("dimension", &Texture::dimension, &Texture::set_dimension);
  c.property("isReadable", &Texture::isReadable);
  // The combined mode and the three per-axis modes are four separate properties, each with its own
  // native setter. Nothing here keeps them in step, so any link between them is up to the native
  // class.
  c.property("wrapMode", &Texture::wrapMode, &Texture::set_wrapMode);
  c.property("wrapModeU", &Texture::wrapModeU, &Texture::set_wrapModeU);
  c.property("wrapModeV", &Texture::wrapModeV, &Texture::set_wrapModeV);
  c.property("wrapModeW", &Texture::wrapModeW, &Texture::set_wrapModeW);
  c.property("filterMode", &Texture::filterMode, &Texture::set_filterMode);
  c.property("anisoLevel", &Texture::anisoLevel, &Texture::set_anisoLevel);
  c.property("mipMapBias", &Texture::mipMapBias, &Texture::set_mipMapBias);
  c.property("texelSize", &Texture::texelSize);
  // Counter cannot serve here because it takes a function without an object, and this count
  // belongs to one texture. The value is cast to int64_t rather than double. It has no setter;
  // IncrementUpdateCount is the method registered beside it.
  c.property("updateCount", [](const Texture& t) { return static_cast<int64_t>(t.updateCount()); });
  c.method("GetNativeTexturePtr", &Texture::GetNativeTexturePtr);
  c.method("IncrementUpdateCount", &Texture::IncrementUpdateCount);
}

}  // namespace Quick
