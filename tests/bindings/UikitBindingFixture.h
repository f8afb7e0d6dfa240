// A default runtime with the value classes, the toolkit's classes in start-up order and the toolkit exporters, and
// a fresh engine, screen and toolkit.
#pragma once

#include <string>

#include "platform/engine/Screen.h"
#include "platform/uikit/WidgetRoot.h"
#include "tests/bindings/EngineBindingFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace UikitBindingTest {

// Gives the toolkit's binding tests a script runtime that holds only the rows and exporters listed
// here, not the full export. The two arrays feed ExportClasses, which SetUp calls once the engine,
// toolkit and screen are in a known state, and after that the script shorthands are defined. The
// order of the rows is the order of export, so a new class belongs at its start-up place, not
// simply at the end. Derived fixtures change the set of classes by overriding ExportClasses.
inline const Quick::JsBindingEntry Table[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("HalvaneEngine.Color"),
    RegistrationTable::Row("HalvaneEngine.Rect"),
    RegistrationTable::Row("HalvaneEngine.Vector2"),
    RegistrationTable::Row("HalvaneEngine.Vector3"),
    RegistrationTable::Row("Lumerel.InputEvent"),
    RegistrationTable::Row("Lumerel.EventContext"),
    RegistrationTable::Row("Lumerel.WidgetEventListener"),
    RegistrationTable::Row("Lumerel.WidgetEventDispatcher"),
    RegistrationTable::Row("Lumerel.DragDropManager"),
    RegistrationTable::Row("Lumerel.WidgetTweener"),
    RegistrationTable::Row("Lumerel.Relations"),
    RegistrationTable::Row("Lumerel.Controller"),
    RegistrationTable::Row("Lumerel.Widget"),
    RegistrationTable::Row("Lumerel.CompositeWidget"),
    RegistrationTable::Row("Lumerel.Window"),
    RegistrationTable::Row("Lumerel.WidgetRoot"),
    RegistrationTable::Row("Lumerel.GroupWidget"),
    RegistrationTable::Row("Lumerel.ShapeWidget"),
    RegistrationTable::Row("Lumerel.ImageWidget"),
    RegistrationTable::Row("Lumerel.ScrollPane"),
    RegistrationTable::Row("Lumerel.LoaderWidget"),
    RegistrationTable::Row("Lumerel.LabelWidget"),
    RegistrationTable::Row("Lumerel.TextFieldWidget"),
    RegistrationTable::Row("Lumerel.RichTextFieldWidget"),
    RegistrationTable::Row("Lumerel.TextInputWidget"),
    RegistrationTable::Row("Lumerel.ButtonWidget"),
    RegistrationTable::Row("Lumerel.ListWidget"),
    RegistrationTable::Row("Lumerel.ComboBoxWidget"),
    RegistrationTable::Row("Lumerel.SliderWidget"),
    RegistrationTable::Row("Lumerel.ProgressBarWidget"),
};

// Hand-written exporters, passed to the export together with the table above.
inline const Quick::JsBindingManualEntry Manual[] = {
    RegistrationTable::Exporter("JsBindingManualFixAuto"),
    RegistrationTable::Exporter("JsBindingManualLumerel"),
};

class UikitBindingFixture : public HostTest::HostFixture {
protected:
  // The resets come before the export and the shorthands after it, since `L` and `H` are read from
  // the exported namespaces. `W(x, y, w, h)` makes a plain widget and `C` a composite one, both
  // placed and sized.
  void SetUp() override {
    HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::SetSize(1000, 600);
    // A virtual call: it runs from SetUp, not from a constructor, so a derived fixture's override
    // is the one that takes effect.
    ExportClasses();
    Run("globalThis.L = Lumerel; globalThis.H = HalvaneEngine; globalThis.log = [];"
        "globalThis.W = (x, y, w, h) => { const r = new L.Widget(); r.setXY(x, y); r.setSize(w, h); return r; };"
        "globalThis.C = (x, y, w, h) => { const r = new L.CompositeWidget(); r.setXY(x, y); r.setSize(w, h); "
        "return r; };");
    firstErrorLine = true;
  }
  // The toolkit is reset only after the host fixture is down, and the screen last, which undoes
  // the 1000 by 600 set for the test.
  void TearDown() override {
    HalvaneEngine::PlayerLoop::Reset();
    HostFixture::TearDown();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::Reset();
  }
  // The toolkit's classes in start-up order; a fixture may export more.
  virtual void ExportClasses() { Quick::JsBindingExport::Export(ctx, Table, Manual); }
  // Runs n ticks of the player loop; with 0 nothing happens.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
  // A case may be a comma-separated sequence: its last value is the one compared.
  std::string Value(const std::string& expression) override { return HostFixture::Value("(" + expression + ")"); }
  using Case = HostTest::ScriptCase;
};

}  // namespace UikitBindingTest
