// A default runtime with the engine object bindings exported through the start-up exporter, and a fresh engine.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "bindings/JsBindingExport.h"
#include "bindings/baselib/System_ObjectJsBinding.h"
#include "bindings/baselib/System_TypeJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_ApplicationJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_InputJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_PreferenceStoreJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_ScreenJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_SystemInfoJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_TextAssetJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_TimeJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_AssetPackJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_AsyncOperationJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_BehaviourJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_ComponentJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_CoroutineJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_FrameBehaviourJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_JniClassJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_JniObjectJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_RectTransformJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_SceneObjectJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_TransformJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector2JsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector3JsBinding.h"
#include "bindings/manual/JsBindingManualAndroid.h"
#include "bindings/manual/JsBindingManualFixAutoRectTransform.h"
#include "bindings/manual/JsBindingManualFixSceneObject.h"
#include "platform/engine/PlayerLoop.h"
#include "tests/host/HostFixture.h"

namespace EngineBindingTest {

// The classes these tests reach, in start-up order.
inline const Quick::JsBindingEntry Table[] = {
    {"System", "Object", &Quick::MakeBinding<Quick::System_ObjectJsBinding>},
    {"System", "Type", &Quick::MakeBinding<Quick::System_TypeJsBinding>},
    {"HalvaneEngine", "SystemInfo", &Quick::MakeBinding<Quick::HalvaneEngine_SystemInfoJsBinding>},
    {"HalvaneEngine", "JniClass", &Quick::MakeBinding<Quick::HalvaneEngine_JniClassJsBinding>},
    {"HalvaneEngine", "JniObject", &Quick::MakeBinding<Quick::HalvaneEngine_JniObjectJsBinding>},
    {"HalvaneEngine", "AsyncOperation", &Quick::MakeBinding<Quick::HalvaneEngine_AsyncOperationJsBinding>},
    {"HalvaneEngine", "Time", &Quick::MakeBinding<Quick::HalvaneEngine_TimeJsBinding>},
    {"HalvaneEngine", "Application", &Quick::MakeBinding<Quick::HalvaneEngine_ApplicationJsBinding>},
    {"HalvaneEngine", "AssetPack", &Quick::MakeBinding<Quick::HalvaneEngine_AssetPackJsBinding>},
    {"HalvaneEngine", "Screen", &Quick::MakeBinding<Quick::HalvaneEngine_ScreenJsBinding>},
    {"HalvaneEngine", "Input", &Quick::MakeBinding<Quick::HalvaneEngine_InputJsBinding>},
    {"HalvaneEngine", "Coroutine", &Quick::MakeBinding<Quick::HalvaneEngine_CoroutineJsBinding>},
    {"HalvaneEngine", "TextAsset", &Quick::MakeBinding<Quick::HalvaneEngine_TextAssetJsBinding>},
    {"HalvaneEngine", "Component", &Quick::MakeBinding<Quick::HalvaneEngine_ComponentJsBinding>},
    {"HalvaneEngine", "Behaviour", &Quick::MakeBinding<Quick::HalvaneEngine_BehaviourJsBinding>},
    {"HalvaneEngine", "SceneObject", &Quick::MakeBinding<Quick::HalvaneEngine_SceneObjectJsBinding>},
    {"HalvaneEngine", "Transform", &Quick::MakeBinding<Quick::HalvaneEngine_TransformJsBinding>},
    {"HalvaneEngine", "RectTransform", &Quick::MakeBinding<Quick::HalvaneEngine_RectTransformJsBinding>},
    {"HalvaneEngine", "FrameBehaviour", &Quick::MakeBinding<Quick::HalvaneEngine_FrameBehaviourJsBinding>},
    {"HalvaneEngine", "PreferenceStore", &Quick::MakeBinding<Quick::HalvaneEngine_PreferenceStoreJsBinding>},
    {"HalvaneEngine", "Vector2", &Quick::MakeBinding<Quick::HalvaneEngine_Vector2JsBinding>},
    {"HalvaneEngine", "Vector3", &Quick::MakeBinding<Quick::HalvaneEngine_Vector3JsBinding>},
};

inline const Quick::JsBindingManualEntry Manual[] = {
    {"JsBindingManualAndroid", &Quick::JsBindingManualAndroid::Export},
    {"JsBindingManualFixSceneObject", &Quick::JsBindingManualFixSceneObject::Export},
    {"JsBindingManualFixAutoRectTransform", &Quick::JsBindingManualFixAutoRectTransform::Export},
};

class EngineBindingFixture : public HostTest::HostFixture {
protected:
  // Errors are compared by their first line.
  EngineBindingFixture() { firstErrorLine = true; }

  void SetUp() override {
    HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    Quick::JsBindingExport::Export(ctx, Table, Manual);
    Run("globalThis.H = HalvaneEngine;");
  }

  using Case = HostTest::ScriptCase;
  void TearDown() override {
    // Scene objects first, so that script components still find their runtime.
    HalvaneEngine::PlayerLoop::Reset();
    HostFixture::TearDown();
  }
};

}  // namespace EngineBindingTest
