// A default runtime with the rendering bindings and what they stand on (objects, value types) exported through
// the start-up exporter, a fresh engine, and a way to hand host objects to scripts as globals.
#pragma once

#include <string>

#include "bindings/engine/rendering/HalvaneEngine_CameraJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_FontJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_MaterialJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_RendererJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_ShaderJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_Sprakel_SpriteAtlasJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_SpriteJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_Texture2DJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_TextureJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Color32JsBinding.h"
#include "bindings/engine/values/HalvaneEngine_ColorJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_RectJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector4JsBinding.h"
#include "marshal/Marshal.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace RenderingBindingTest {

template <class B>
constexpr Quick::JsBindingEntry Entry(const char* ns, const char* name) {
  return {ns, name, &Quick::MakeBinding<B>};
}

// The classes these tests reach, in start-up order.
inline const Quick::JsBindingEntry Table[] = {
    Entry<Quick::System_ObjectJsBinding>("System", "Object"),
    Entry<Quick::System_TypeJsBinding>("System", "Type"),
    Entry<Quick::HalvaneEngine_ShaderJsBinding>("HalvaneEngine", "Shader"),
    Entry<Quick::HalvaneEngine_MaterialJsBinding>("HalvaneEngine", "Material"),
    Entry<Quick::HalvaneEngine_FontJsBinding>("HalvaneEngine", "Font"),
    Entry<Quick::HalvaneEngine_ComponentJsBinding>("HalvaneEngine", "Component"),
    Entry<Quick::HalvaneEngine_BehaviourJsBinding>("HalvaneEngine", "Behaviour"),
    Entry<Quick::HalvaneEngine_CameraJsBinding>("HalvaneEngine", "Camera"),
    Entry<Quick::HalvaneEngine_SceneObjectJsBinding>("HalvaneEngine", "SceneObject"),
    Entry<Quick::HalvaneEngine_TransformJsBinding>("HalvaneEngine", "Transform"),
    Entry<Quick::HalvaneEngine_ColorJsBinding>("HalvaneEngine", "Color"),
    Entry<Quick::HalvaneEngine_Color32JsBinding>("HalvaneEngine", "Color32"),
    Entry<Quick::HalvaneEngine_Vector2JsBinding>("HalvaneEngine", "Vector2"),
    Entry<Quick::HalvaneEngine_Vector3JsBinding>("HalvaneEngine", "Vector3"),
    Entry<Quick::HalvaneEngine_Vector4JsBinding>("HalvaneEngine", "Vector4"),
    Entry<Quick::HalvaneEngine_RectJsBinding>("HalvaneEngine", "Rect"),
    Entry<Quick::HalvaneEngine_Sprakel_SpriteAtlasJsBinding>("HalvaneEngine.Sprakel", "SpriteAtlas"),
    Entry<Quick::HalvaneEngine_SpriteJsBinding>("HalvaneEngine", "Sprite"),
    Entry<Quick::HalvaneEngine_TextureJsBinding>("HalvaneEngine", "Texture"),
    Entry<Quick::HalvaneEngine_Texture2DJsBinding>("HalvaneEngine", "Texture2D"),
    Entry<Quick::HalvaneEngine_RendererJsBinding>("HalvaneEngine", "Renderer"),
};

inline const Quick::JsBindingManualEntry Manual[] = {
    {"JsBindingManualFixSceneObject", &Quick::JsBindingManualFixSceneObject::Export},
};

class RenderingBindingFixture : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    HalvaneEngine::Screen::SetResolution(800, 600, false);
    Quick::JsBindingExport::Export(ctx, Table, Manual);
    Run("globalThis.H = HalvaneEngine;");
    firstErrorLine = true;
  }
  void TearDown() override {
    HalvaneEngine::RenderTexture::set_active(nullptr);
    HalvaneEngine::Shader::ResetGlobals();
    EngineBindingFixture::TearDown();
  }

  // The host object as the script global `name`.
  template <class T>
  void Global(const std::string& name, const System::Ref<T>& object) {
    Quick::JSValue global = Quick::QuickJs::JS_GetGlobalObject(ctx);
    Quick::QuickJs::JS_SetProperty(ctx, global, name, Quick::Marshal<System::Ref<T>>::ToJs(*rt, object));
    Quick::QuickJs::JS_FreeValue(ctx, global);
  }
  // The host object behind the script global `name`.
  template <class T>
  System::Ref<T> HostOf(const std::string& name) {
    Quick::JSValue global = Quick::QuickJs::JS_GetGlobalObject(ctx);
    Quick::JSValue value = Quick::QuickJs::JS_GetProperty(ctx, global, name);
    System::Ref<T> object = Quick::Marshal<System::Ref<T>>::FromJs(*rt, value);
    Quick::QuickJs::JS_FreeValue(ctx, value);
    Quick::QuickJs::JS_FreeValue(ctx, global);
    return object;
  }
};

}  // namespace RenderingBindingTest
