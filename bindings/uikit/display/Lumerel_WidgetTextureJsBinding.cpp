// Lumerel.WidgetTexture: the toolkit's texture (an engine texture or a region of another), with getUV written
// back into the script's array.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "binding/NativeCall.h"
#include "host/quickjs/QuickJs.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Display.h"

namespace Quick {

using namespace Lumerel;
using HalvaneEngine::Rect;
using HalvaneEngine::Texture;
using HalvaneEngine::Vector2;

namespace {
// getUV(uv): the UVs go back into the script's own array (its first four places), the only way scripts see them.
JSValue JsWidgetTextureGetUV(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    JSValue arr = call.Raw(0);
    // An array parameter takes null, undefined and objects without a host object.
    bool fits = arr.IsNull() || arr.IsUndefined() || (arr.IsObject() && QuickJs::quick_is_cs_object(call.ctx(), arr));
    if (call.argc() != 1 || !fits) return QuickJs::quick_throw_internal_error(call.ctx(), "arguments not match.");
    std::optional<std::vector<Vector2>> uv = call.Arg<std::optional<std::vector<Vector2>>>(0);
    if (!uv) throw System::ArgumentNullException("An array for the UVs is needed.", "uv");
    call.Self<WidgetTexture>().GetUV(*uv);
    for (size_t i = 0; i < 4; ++i)
      QuickJs::JS_SetPropertyUint32(call.ctx(), arr, static_cast<uint32_t>(i), call.Return((*uv)[i]));
    return JSValue::Undefined;
  });
}
}  // namespace

DRUNE_JS_BINDING(Lumerel_WidgetTextureJsBinding, WidgetTexture);

void Lumerel_WidgetTextureJsBinding::Export() {
  using T = WidgetTexture;
  {
    ClassBuilder<WidgetTexture> c(*this, "Lumerel");
    c.constructors<Ctor<Texture*>, Ctor<HalvaneEngine::Sprite*>, Ctor<Texture*, Rect>, Ctor<T*, Rect, bool>,
                   Ctor<Texture*, Texture*, float, float>, Ctor<T*, Rect, bool, Vector2, Vector2>>();
    c.static_property("Empty", &T::Empty);
    c.static_method("disposeEmpty", &T::DisposeEmpty);
    c.property("width", [](T& t) { return static_cast<int32_t>(t.width); });
    c.property("height", [](T& t) { return static_cast<int32_t>(t.height); });
    c.property("offset", &T::offset, &T::set_offset);
    c.property("originalSize", &T::originalSize, &T::set_originalSize);
    c.property("root", &T::root);
    c.property("disposed", &T::disposed);
    c.property("nativeTexture", [](T& t) { return t.root()->nativeTexture; });
    c.property("alphaTexture", &T::alphaTexture);
    c.property("uvRect", &T::uvRect);
    c.property("rotated", &T::rotated);
    c.property("refCount", &T::refCount);
    c.property("lastActive", &T::lastActive);
    c.property("destroyMethod", &T::destroyMethod);
    c.method("getDrawRect", &T::GetDrawRect);
    c.method("getUV", [](T& t, const std::optional<std::vector<Vector2>>& uv) {
      (void)t;
      (void)uv;
    });
    c.method("getMaterialManager", &T::GetMaterialManager);
    c.method("unload", [](T& t) { t.Unload(); }, [](T& t, bool destroyMaterials) { t.Unload(destroyMaterials); });
    c.method("reload", &T::Reload);
    c.method("addRef", &T::AddTextureRef);
    c.method("releaseRef", &T::ReleaseTextureRef);
    c.method("dispose", &T::Dispose);
  }
  // The bound getUV above gives reflection its entry; this one, defined after, does the call.
  static constexpr QuickFunctionEntry entries[] = {QuickFunction("getUV", &JsWidgetTextureGetUV, 1)};
  NativeCall::Define(ctx, prototype(), entries);
}

}  // namespace Quick
