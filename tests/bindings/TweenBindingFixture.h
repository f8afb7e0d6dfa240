// A default runtime with the engine object and tween classes and the tween exporter, a fresh engine and library.
#pragma once

#include <string>

#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"
#include "bindings/misc/tween/Tavork_Tweening_SequenceJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenSystemJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenerJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_ColorJsBinding.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/tween/TweenSystem.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace TweenBindingTest {

// The engine fixture's classes, then the tween classes in start-up order (Tween first, as the exporter
// defines it before the two derived classes).
inline const Quick::JsBindingEntry Table[] = {
    {"System", "Object", &Quick::MakeBinding<Quick::System_ObjectJsBinding>},
    {"System", "Type", &Quick::MakeBinding<Quick::System_TypeJsBinding>},
    {"HalvaneEngine", "Component", &Quick::MakeBinding<Quick::HalvaneEngine_ComponentJsBinding>},
    {"HalvaneEngine", "Behaviour", &Quick::MakeBinding<Quick::HalvaneEngine_BehaviourJsBinding>},
    {"HalvaneEngine", "SceneObject", &Quick::MakeBinding<Quick::HalvaneEngine_SceneObjectJsBinding>},
    {"HalvaneEngine", "Transform", &Quick::MakeBinding<Quick::HalvaneEngine_TransformJsBinding>},
    {"HalvaneEngine", "RectTransform", &Quick::MakeBinding<Quick::HalvaneEngine_RectTransformJsBinding>},
    {"HalvaneEngine", "FrameBehaviour", &Quick::MakeBinding<Quick::HalvaneEngine_FrameBehaviourJsBinding>},
    {"HalvaneEngine", "Color", &Quick::MakeBinding<Quick::HalvaneEngine_ColorJsBinding>},
    {"HalvaneEngine", "Vector2", &Quick::MakeBinding<Quick::HalvaneEngine_Vector2JsBinding>},
    {"HalvaneEngine", "Vector3", &Quick::MakeBinding<Quick::HalvaneEngine_Vector3JsBinding>},
    {"Tavork.Tweening", "TweenSystem", &Quick::MakeBinding<Quick::Tavork_Tweening_TweenSystemJsBinding>},
    {"Tavork.Tweening", "Tween", &Quick::MakeBinding<Quick::Tavork_Tweening_TweenJsBinding>},
    {"Tavork.Tweening", "Sequence", &Quick::MakeBinding<Quick::Tavork_Tweening_SequenceJsBinding>},
    {"Tavork.Tweening", "Tweener", &Quick::MakeBinding<Quick::Tavork_Tweening_TweenerJsBinding>},
};

inline const Quick::JsBindingManualEntry Manual[] = {
    {"JsBindingManualFixSceneObject", &Quick::JsBindingManualFixSceneObject::Export},
    {"JsBindingManualVexotanShortExtensions", &Quick::JsBindingManualVexotanShortExtensions::Export},
};

class TweenBindingFixture : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    HostTest::HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    Tavork::Tweening::TweenSystem::Clear(true);
    Quick::JsBindingExport::Export(ctx, Table, Manual);
    Run("globalThis.H = HalvaneEngine; globalThis.T = Tavork.Tweening; globalThis.TS = T.TweenSystem;"
        "globalThis.log = [];");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
};

}  // namespace TweenBindingTest
