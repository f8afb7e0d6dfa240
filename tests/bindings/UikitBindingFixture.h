// A default runtime with the value classes, the toolkit's classes in start-up order and the toolkit exporters, and
// a fresh engine, screen and toolkit.
#pragma once

#include <string>

#include "bindings/manual/JsBindingManualFixAuto.h"
#include "bindings/manual/JsBindingManualLumerel.h"
#include "bindings/engine/values/HalvaneEngine_ColorJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_RectJsBinding.h"
#include "bindings/uikit/events/Lumerel_EventContextJsBinding.h"
#include "bindings/uikit/events/Lumerel_InputEventJsBinding.h"
#include "bindings/uikit/events/Lumerel_WidgetEventDispatcherJsBinding.h"
#include "bindings/uikit/events/Lumerel_WidgetEventListenerJsBinding.h"
#include "bindings/uikit/objects/Lumerel_CompositeWidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_ControllerJsBinding.h"
#include "bindings/uikit/objects/Lumerel_DragDropManagerJsBinding.h"
#include "bindings/uikit/objects/Lumerel_GroupWidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_ImageWidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_RelationsJsBinding.h"
#include "bindings/uikit/objects/Lumerel_ShapeWidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetRootJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetTweenerJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WindowJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ButtonWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ComboBoxWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_LabelWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ListWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_LoaderWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ProgressBarWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_RichTextFieldWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ScrollPaneJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_SliderWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_TextFieldWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_TextInputWidgetJsBinding.h"
#include "platform/engine/Screen.h"
#include "platform/uikit/WidgetRoot.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace UikitBindingTest {

inline const Quick::JsBindingEntry Table[] = {
    {"System", "Object", &Quick::MakeBinding<Quick::System_ObjectJsBinding>},
    {"System", "Type", &Quick::MakeBinding<Quick::System_TypeJsBinding>},
    {"HalvaneEngine", "Color", &Quick::MakeBinding<Quick::HalvaneEngine_ColorJsBinding>},
    {"HalvaneEngine", "Rect", &Quick::MakeBinding<Quick::HalvaneEngine_RectJsBinding>},
    {"HalvaneEngine", "Vector2", &Quick::MakeBinding<Quick::HalvaneEngine_Vector2JsBinding>},
    {"HalvaneEngine", "Vector3", &Quick::MakeBinding<Quick::HalvaneEngine_Vector3JsBinding>},
    {"Lumerel", "InputEvent", &Quick::MakeBinding<Quick::Lumerel_InputEventJsBinding>},
    {"Lumerel", "EventContext", &Quick::MakeBinding<Quick::Lumerel_EventContextJsBinding>},
    {"Lumerel", "WidgetEventListener", &Quick::MakeBinding<Quick::Lumerel_WidgetEventListenerJsBinding>},
    {"Lumerel", "WidgetEventDispatcher", &Quick::MakeBinding<Quick::Lumerel_WidgetEventDispatcherJsBinding>},
    {"Lumerel", "DragDropManager", &Quick::MakeBinding<Quick::Lumerel_DragDropManagerJsBinding>},
    {"Lumerel", "WidgetTweener", &Quick::MakeBinding<Quick::Lumerel_WidgetTweenerJsBinding>},
    {"Lumerel", "Relations", &Quick::MakeBinding<Quick::Lumerel_RelationsJsBinding>},
    {"Lumerel", "Controller", &Quick::MakeBinding<Quick::Lumerel_ControllerJsBinding>},
    {"Lumerel", "Widget", &Quick::MakeBinding<Quick::Lumerel_WidgetJsBinding>},
    {"Lumerel", "CompositeWidget", &Quick::MakeBinding<Quick::Lumerel_CompositeWidgetJsBinding>},
    {"Lumerel", "Window", &Quick::MakeBinding<Quick::Lumerel_WindowJsBinding>},
    {"Lumerel", "WidgetRoot", &Quick::MakeBinding<Quick::Lumerel_WidgetRootJsBinding>},
    {"Lumerel", "GroupWidget", &Quick::MakeBinding<Quick::Lumerel_GroupWidgetJsBinding>},
    {"Lumerel", "ShapeWidget", &Quick::MakeBinding<Quick::Lumerel_ShapeWidgetJsBinding>},
    {"Lumerel", "ImageWidget", &Quick::MakeBinding<Quick::Lumerel_ImageWidgetJsBinding>},
    {"Lumerel", "ScrollPane", &Quick::MakeBinding<Quick::Lumerel_ScrollPaneJsBinding>},
    {"Lumerel", "LoaderWidget", &Quick::MakeBinding<Quick::Lumerel_LoaderWidgetJsBinding>},
    {"Lumerel", "LabelWidget", &Quick::MakeBinding<Quick::Lumerel_LabelWidgetJsBinding>},
    {"Lumerel", "TextFieldWidget", &Quick::MakeBinding<Quick::Lumerel_TextFieldWidgetJsBinding>},
    {"Lumerel", "RichTextFieldWidget", &Quick::MakeBinding<Quick::Lumerel_RichTextFieldWidgetJsBinding>},
    {"Lumerel", "TextInputWidget", &Quick::MakeBinding<Quick::Lumerel_TextInputWidgetJsBinding>},
    {"Lumerel", "ButtonWidget", &Quick::MakeBinding<Quick::Lumerel_ButtonWidgetJsBinding>},
    {"Lumerel", "ListWidget", &Quick::MakeBinding<Quick::Lumerel_ListWidgetJsBinding>},
    {"Lumerel", "ComboBoxWidget", &Quick::MakeBinding<Quick::Lumerel_ComboBoxWidgetJsBinding>},
    {"Lumerel", "SliderWidget", &Quick::MakeBinding<Quick::Lumerel_SliderWidgetJsBinding>},
    {"Lumerel", "ProgressBarWidget", &Quick::MakeBinding<Quick::Lumerel_ProgressBarWidgetJsBinding>},
};

inline const Quick::JsBindingManualEntry Manual[] = {
    {"JsBindingManualFixAuto", &Quick::JsBindingManualFixAuto::Export},
    {"JsBindingManualLumerel", &Quick::JsBindingManualLumerel::Export},
};

class UikitBindingFixture : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::SetSize(1000, 600);
    ExportClasses();
    Run("globalThis.L = Lumerel; globalThis.H = HalvaneEngine; globalThis.log = [];"
        "globalThis.W = (x, y, w, h) => { const r = new L.Widget(); r.setXY(x, y); r.setSize(w, h); return r; };"
        "globalThis.C = (x, y, w, h) => { const r = new L.CompositeWidget(); r.setXY(x, y); r.setSize(w, h); "
        "return r; };");
    firstErrorLine = true;
  }
  void TearDown() override {
    HalvaneEngine::PlayerLoop::Reset();
    HostFixture::TearDown();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::Reset();
  }
  // The toolkit's classes in start-up order; a fixture may export more.
  virtual void ExportClasses() { Quick::JsBindingExport::Export(ctx, Table, Manual); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
  // A case may be a comma-separated sequence: its last value is the one compared.
  std::string Value(const std::string& expression) override { return HostFixture::Value("(" + expression + ")"); }
  using Case = HostTest::ScriptCase;
};

}  // namespace UikitBindingTest
