// A default runtime with the rendering bindings and what they stand on (objects, value types) exported through
// the start-up exporter, a fresh engine, and a way to hand host objects to scripts as globals.
#pragma once

#include <string>

#include "marshal/Marshal.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "tests/bindings/EngineBindingFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace RenderingBindingTest {

// The classes these tests reach, in start-up order.
inline const Quick::JsBindingEntry Table[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("HalvaneEngine.Shader"),
    RegistrationTable::Row("HalvaneEngine.Material"),
    RegistrationTable::Row("HalvaneEngine.Font"),
    RegistrationTable::Row("HalvaneEngine.Component"),
    RegistrationTable::Row("HalvaneEngine.Behaviour"),
    RegistrationTable::Row("HalvaneEngine.Camera"),
    RegistrationTable::Row("HalvaneEngine.SceneObject"),
    RegistrationTable::Row("HalvaneEngine.Transform"),
    RegistrationTable::Row("HalvaneEngine.Color"),
    RegistrationTable::Row("HalvaneEngine.Color32"),
    RegistrationTable::Row("HalvaneEngine.Vector2"),
    RegistrationTable::Row("HalvaneEngine.Vector3"),
    RegistrationTable::Row("HalvaneEngine.Vector4"),
    RegistrationTable::Row("HalvaneEngine.Rect"),
    RegistrationTable::Row("HalvaneEngine.Sprakel.SpriteAtlas"),
    RegistrationTable::Row("HalvaneEngine.Sprite"),
    RegistrationTable::Row("HalvaneEngine.Texture"),
    RegistrationTable::Row("HalvaneEngine.Texture2D"),
    RegistrationTable::Row("HalvaneEngine.Renderer"),
};

inline const Quick::JsBindingManualEntry Manual[] = {
    RegistrationTable::Exporter("JsBindingManualFixSceneObject"),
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
