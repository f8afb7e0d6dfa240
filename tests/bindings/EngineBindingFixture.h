// A default runtime with the engine object bindings exported through the start-up exporter, and a fresh engine.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "bindings/JsBindingExport.h"
#include "bindings/manual/JsBindingManualFixAutoRectTransform.h"
#include "platform/engine/PlayerLoop.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/host/HostFixture.h"

namespace EngineBindingTest {

// The classes these tests reach, in start-up order.
inline const Quick::JsBindingEntry Table[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("HalvaneEngine.SystemInfo"),
    RegistrationTable::Row("HalvaneEngine.JniClass"),
    RegistrationTable::Row("HalvaneEngine.JniObject"),
    RegistrationTable::Row("HalvaneEngine.AsyncOperation"),
    RegistrationTable::Row("HalvaneEngine.Time"),
    RegistrationTable::Row("HalvaneEngine.Application"),
    RegistrationTable::Row("HalvaneEngine.AssetPack"),
    RegistrationTable::Row("HalvaneEngine.Screen"),
    RegistrationTable::Row("HalvaneEngine.Input"),
    RegistrationTable::Row("HalvaneEngine.Coroutine"),
    RegistrationTable::Row("HalvaneEngine.TextAsset"),
    RegistrationTable::Row("HalvaneEngine.Component"),
    RegistrationTable::Row("HalvaneEngine.Behaviour"),
    RegistrationTable::Row("HalvaneEngine.SceneObject"),
    RegistrationTable::Row("HalvaneEngine.Transform"),
    RegistrationTable::Row("HalvaneEngine.RectTransform"),
    RegistrationTable::Row("HalvaneEngine.FrameBehaviour"),
    RegistrationTable::Row("HalvaneEngine.PreferenceStore"),
    RegistrationTable::Row("HalvaneEngine.Vector2"),
    RegistrationTable::Row("HalvaneEngine.Vector3"),
};

// SetUp passes these to the exporter together with the class table. The first two are fetched from
// RegistrationTable by name; the last gives its export function directly, which is why this header
// includes that binding's own header.
inline const Quick::JsBindingManualEntry Manual[] = {
    RegistrationTable::Exporter("JsBindingManualAndroid"),
    RegistrationTable::Exporter("JsBindingManualFixSceneObject"),
    {"JsBindingManualFixAutoRectTransform", &Quick::JsBindingManualFixAutoRectTransform::Export},
};

// The player loop is reached through static calls, so its state is not tied to one fixture object.
// It is reset on both sides of a test, and a derived fixture that overrides SetUp or TearDown has
// to call these versions to keep that.
class EngineBindingFixture : public HostTest::HostFixture {
protected:
  // Errors are compared by their first line.
  EngineBindingFixture() { firstErrorLine = true; }

  void SetUp() override {
    HostFixture::SetUp();
    // Clears what an earlier test may have left in the engine before the bindings are exported and
    // any script of this test can reach it.
    HalvaneEngine::PlayerLoop::Reset();
    Quick::JsBindingExport::Export(ctx, Table, Manual);
    // Gives test scripts the short name H. It must follow the export, which defines HalvaneEngine;
    // before that, reading the name would throw a ReferenceError.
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
