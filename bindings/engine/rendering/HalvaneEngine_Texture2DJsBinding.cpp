// HalvaneEngine.Texture2D: creating textures and reading and writing their pixels, raw data, packing and mips.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/render/Texture2D.h"

namespace Quick {

using HalvaneEngine::Color;
using HalvaneEngine::Color32;
using HalvaneEngine::GraphicsFormat;
using HalvaneEngine::Rect;
using HalvaneEngine::Texture2D;
using HalvaneEngine::TextureCreationFlags;
using HalvaneEngine::TextureFormat;
using Textures = std::vector<System::Ref<Texture2D>>;

// Exposes Texture2D to scripts: its constructors, shared textures, mip streaming state, and the
// calls that move pixels in and out. Export() feeds everything to one ClassBuilder, which receives
// either a plain member pointer or, for a name with several C++ signatures, a list of pointers
// picked out with overload<>. Each listed signature must match a native one exactly, so a change
// to the native parameter types has to be repeated here. Size and sampling properties are not
// registered here but in the binding of Texture.
DRUNE_JS_BINDING(HalvaneEngine_Texture2DJsBinding, Texture2D);

void HalvaneEngine_Texture2DJsBinding::Export() {
  using Colors = std::vector<Color>;
  using Colors32 = std::vector<Color32>;
  ClassBuilder<Texture2D> c(*this, "HalvaneEngine");
  // Two of these signatures take four arguments, so count cannot separate them. They differ only
  // in types: GraphicsFormat with TextureCreationFlags in one, TextureFormat with a bool in the
  // other. The two-argument and five-argument forms are unique by count.
  c.constructors<Ctor<int32_t, int32_t>, Ctor<int32_t, int32_t, TextureFormat, bool, bool>,
                 Ctor<int32_t, int32_t, GraphicsFormat, TextureCreationFlags>,
                 Ctor<int32_t, int32_t, TextureFormat, bool>>();
  // With no return type written, the lambda returns by value even if the native getter returns a
  // reference. There is no setter, and the same holds for blackTexture.
  c.static_property("whiteTexture", [] { return Texture2D::whiteTexture(); });
  c.static_property("blackTexture", [] { return Texture2D::blackTexture(); });
  c.static_method("CreateExternalTexture", &Texture2D::CreateExternalTexture);
  c.property("mipmapCount", &Texture2D::mipmapCount);
  c.property("format", &Texture2D::format);
  c.property("isReadable", &Texture2D::isReadable);
  c.property("streamingMipmaps", &Texture2D::streamingMipmaps);
  c.property("streamingMipmapsPriority", &Texture2D::streamingMipmapsPriority);
  // The one property of this class with a setter. The desired, loading and loaded levels can only
  // be read, and ClearRequestedMipmapLevel below is the separate call for dropping a request.
  c.property("requestedMipmapLevel", &Texture2D::requestedMipmapLevel, &Texture2D::set_requestedMipmapLevel);
  c.property("desiredMipmapLevel", &Texture2D::desiredMipmapLevel);
  c.property("loadingMipmapLevel", &Texture2D::loadingMipmapLevel);
  c.property("loadedMipmapLevel", &Texture2D::loadedMipmapLevel);
  c.method("Compress", &Texture2D::Compress);
  c.method("ClearRequestedMipmapLevel", &Texture2D::ClearRequestedMipmapLevel);
  c.method("IsRequestedMipmapLevelLoaded", &Texture2D::IsRequestedMipmapLevelLoaded);
  c.method("UpdateExternalTexture", &Texture2D::UpdateExternalTexture);
  // A bare member pointer like this compiles only while the native class has a single member of
  // that name. Adding a native overload makes it ambiguous, and the entry then needs overload<> as
  // GetPixels does.
  c.method("GetRawTextureData", &Texture2D::GetRawTextureData);
  // The name alone stands for four native functions, so each overload<> states the full signature,
  // including const, to select one. The forms take zero, one, four or five integers, which makes
  // the argument count decisive.
  c.method("GetPixels", overload<Colors (Texture2D::*)() const>(&Texture2D::GetPixels),
           overload<Colors (Texture2D::*)(int32_t) const>(&Texture2D::GetPixels),
           overload<Colors (Texture2D::*)(int32_t, int32_t, int32_t, int32_t) const>(&Texture2D::GetPixels),
           overload<Colors (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, int32_t) const>(&Texture2D::GetPixels));
  // Only the forms with no argument or one integer exist here; unlike GetPixels, there is no form
  // taking four or five integers.
  c.method("GetPixels32", overload<Colors32 (Texture2D::*)(int32_t) const>(&Texture2D::GetPixels32),
           overload<Colors32 (Texture2D::*)() const>(&Texture2D::GetPixels32));
  // The texture list comes first in every form, followed by one to three further arguments, and
  // each form returns a vector of Rect. The element type is System::Ref<Texture2D>, so the
  // Textures alias must stay identical to the native parameter type for overload<> to find a
  // match.
  c.method("PackTextures",
           overload<std::vector<Rect> (Texture2D::*)(const Textures&, int32_t, int32_t, bool)>(&Texture2D::PackTextures),
           overload<std::vector<Rect> (Texture2D::*)(const Textures&, int32_t, int32_t)>(&Texture2D::PackTextures),
           overload<std::vector<Rect> (Texture2D::*)(const Textures&, int32_t)>(&Texture2D::PackTextures));
  c.method("SetPixel", &Texture2D::SetPixel);
  // Accepts one, two, five or six arguments. The colours come first in the short forms but after
  // the four integers in the long ones, so two arguments mean colours and an integer, while five
  // mean four integers and then colours.
  c.method("SetPixels", overload<void (Texture2D::*)(const Colors&)>(&Texture2D::SetPixels),
           overload<void (Texture2D::*)(const Colors&, int32_t)>(&Texture2D::SetPixels),
           overload<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, const Colors&)>(&Texture2D::SetPixels),
           overload<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, const Colors&, int32_t)>(&Texture2D::SetPixels));
  c.method("GetPixel", &Texture2D::GetPixel);
  c.method("GetPixelBilinear", &Texture2D::GetPixelBilinear);
  // The source is either a native address with an int32, or a byte array alone, so two arguments
  // select the first form and one selects the second.
  c.method("LoadRawTextureData", overload<void (Texture2D::*)(System::IntPtr, int32_t)>(&Texture2D::LoadRawTextureData),
           overload<void (Texture2D::*)(const std::vector<uint8_t>&)>(&Texture2D::LoadRawTextureData));
  c.method("Apply", overload<void (Texture2D::*)(bool, bool)>(&Texture2D::Apply),
           overload<void (Texture2D::*)(bool)>(&Texture2D::Apply), overload<void (Texture2D::*)()>(&Texture2D::Apply));
  // Both forms return a bool to the caller. Format and mip flag are given together or not at all,
  // as there is no form with three arguments.
  c.method("Resize", overload<bool (Texture2D::*)(int32_t, int32_t, TextureFormat, bool)>(&Texture2D::Resize),
           overload<bool (Texture2D::*)(int32_t, int32_t)>(&Texture2D::Resize));
  c.method("ReadPixels", overload<void (Texture2D::*)(const Rect&, int32_t, int32_t, bool)>(&Texture2D::ReadPixels),
           overload<void (Texture2D::*)(const Rect&, int32_t, int32_t)>(&Texture2D::ReadPixels));
  // Follows the same four argument layouts as SetPixels, with Color32 elements. Both names accept
  // the same counts, so the method name, not the arguments, decides which colour type is expected.
  c.method("SetPixels32", overload<void (Texture2D::*)(const Colors32&)>(&Texture2D::SetPixels32),
           overload<void (Texture2D::*)(const Colors32&, int32_t)>(&Texture2D::SetPixels32),
           overload<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, const Colors32&)>(&Texture2D::SetPixels32),
           overload<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, const Colors32&, int32_t)>(
               &Texture2D::SetPixels32));
}

}  // namespace Quick
