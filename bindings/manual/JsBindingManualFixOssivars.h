// JsBindingManualFixOssivars: script listeners of armature events and the material and colour functions on
// Ossivars.ArmatureComponent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Ossivars {
class ArmatureComponent;
}

namespace Quick {

class JsBindingManualFixOssivars {
public:
  JsBindingManualFixOssivars() = delete;
  // Installs the members on the component's prototype; nothing when the class has no binding.
  static void Export(JSContext* ctx);

  static JSValue JsArmatureComponentAddTarskEventListener(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsArmatureComponentRemoveTarskEventListener(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                             JSValue* argv);
  static JSValue JsArmatureComponentDefaultMaterial_Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsArmatureComponentSetMaterial(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsArmatureComponentSetColor(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsArmatureComponentSetColorMatrix(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsArmatureComponentFadeInOut(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);

  // Listener entries of a component (0 when none): for tests.
  static size_t EntryCount(const Ossivars::ArmatureComponent* component);
  // Releases every entry (their script values first): before a runtime is torn down.
  static void Clear();
};

}  // namespace Quick
