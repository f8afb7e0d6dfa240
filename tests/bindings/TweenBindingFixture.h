// A default runtime with the engine object and tween classes and the tween exporter, a fresh engine and library.
#pragma once

#include <string>

#include "platform/engine/PlayerLoop.h"
#include "platform/tween/TweenSystem.h"
#include "tests/bindings/EngineBindingFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace TweenBindingTest {

// The engine fixture's classes, then the tween classes in start-up order (Tween first, as the exporter
// defines it before the two derived classes).
inline const Quick::JsBindingEntry Table[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("HalvaneEngine.Component"),
    RegistrationTable::Row("HalvaneEngine.Behaviour"),
    RegistrationTable::Row("HalvaneEngine.SceneObject"),
    RegistrationTable::Row("HalvaneEngine.Transform"),
    RegistrationTable::Row("HalvaneEngine.RectTransform"),
    RegistrationTable::Row("HalvaneEngine.FrameBehaviour"),
    RegistrationTable::Row("HalvaneEngine.Color"),
    RegistrationTable::Row("HalvaneEngine.Vector2"),
    RegistrationTable::Row("HalvaneEngine.Vector3"),
    RegistrationTable::Row("Tavork.Tweening.TweenSystem"),
    RegistrationTable::Row("Tavork.Tweening.Tween"),
    RegistrationTable::Row("Tavork.Tweening.Sequence"),
    RegistrationTable::Row("Tavork.Tweening.Tweener"),
};

inline const Quick::JsBindingManualEntry Manual[] = {
    RegistrationTable::Exporter("JsBindingManualFixSceneObject"),
    RegistrationTable::Exporter("JsBindingManualVexotanShortExtensions"),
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
