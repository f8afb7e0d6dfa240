// JsBindingManualFixSceneObject: cloning, component lookups by host type and script components on scene objects.
#pragma once

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixSceneObject {
public:
  JsBindingManualFixSceneObject() = delete;
  // Adds Instantiate to the SceneObject constructor function and the component functions to its prototype; does
  // nothing when SceneObject has no binding.
  static void Export(JSContext* ctx);
};

}  // namespace Quick
