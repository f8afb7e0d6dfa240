// Script-driven toolkit windows and components.
#include "resources/ScriptWindow.h"

#include "host/runtime/JsEngine.h"
#include "marshal/Marshal.h"

namespace Quick {

namespace {

// Without a native script context there is nothing to bind the value to. The null result turns
// later script calls into no-ops.
System::Ref<JsObject> Wrap(JSValue value) {
  JSContext* ctx = JsEngine::defaultNativeContext();
  if (ctx == nullptr) return nullptr;
  return System::MakeRef<JsObject>(ctx, value);
}

void Call(const System::Ref<JsObject>& obj, const char* method) {
  // A value that is not an object has no methods to call.
  if (obj && obj->value().IsObject()) obj->CallMethod(method);
}

}  // namespace

ScriptWindow::ScriptWindow(JSValue scriptValue) : _scriptInstance(Wrap(scriptValue)) {}
ScriptWindow::~ScriptWindow() = default;

// Gives undefined when Wrap found no context, even if the constructor received a value.
JSValue ScriptWindow::scriptInstance() const { return _scriptInstance ? _scriptInstance->value() : JSValue::Undefined; }

// Every life-cycle override goes through here, so a missing or non-object script value is
// tolerated in one place.
void ScriptWindow::CallScript(const char* method) { Call(_scriptInstance, method); }
void ScriptWindow::ConstructExtension() { CallScript("onConstruct"); }
void ScriptWindow::OnDispose() { CallScript("onDispose"); }
void ScriptWindow::OnInit() { CallScript("onInit"); }
void ScriptWindow::OnShown() { CallScript("onShown"); }
void ScriptWindow::OnHide() { CallScript("onHide"); }

void ScriptWindow::CloseEventHandler(Lumerel::EventContext* context) {
  // The window's own handling comes first, so the script method runs after it. The event context
  // is not passed on to the script.
  Window::CloseEventHandler(context);
  CallScript("closeEventHandler");
}

ScriptCompositeWidget::ScriptCompositeWidget(JSValue scriptValue) : _scriptInstance(Wrap(scriptValue)) {}
ScriptCompositeWidget::~ScriptCompositeWidget() = default;

JSValue ScriptCompositeWidget::scriptInstance() const {
  return _scriptInstance ? _scriptInstance->value() : JSValue::Undefined;
}

// Follows the same rule as the window: without a script object, the step does nothing.
void ScriptCompositeWidget::CallScript(const char* method) { Call(_scriptInstance, method); }
void ScriptCompositeWidget::ConstructExtension() { CallScript("onConstruct"); }
void ScriptCompositeWidget::OnDispose() { CallScript("onDispose"); }

}  // namespace Quick
