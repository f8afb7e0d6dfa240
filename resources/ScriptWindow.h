// ScriptWindow and ScriptCompositeWidget: toolkit windows and components whose life-cycle steps call methods of
// a script object.
#pragma once

#include "host/handles/JsObject.h"
#include "host/quickjs/JSValue.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetRoot.h"

namespace Quick {

// Steps and script methods: built "onConstruct", disposed "onDispose", initialised "onInit", shown "onShown",
// hidden "onHide", close button "closeEventHandler" (after the window's own handling). The show and hide
// animations stay the window's own.
class ScriptWindow : public Lumerel::Window {
  DRUNE_CLASS("Quick", ScriptWindow, Lumerel::Window);

public:
  explicit ScriptWindow(JSValue scriptValue);
  ~ScriptWindow() override;

  // The very value given to the constructor, undefined when there is none.
  JSValue scriptInstance() const;
  void CloseEventHandler(Lumerel::EventContext* context) override;

protected:
  void ConstructExtension() override;
  void OnDispose() override;
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;

private:
  void CallScript(const char* method);
  System::Ref<JsObject> _scriptInstance;
};

class ScriptCompositeWidget : public Lumerel::CompositeWidget {
  DRUNE_CLASS("Quick", ScriptCompositeWidget, Lumerel::CompositeWidget);

public:
  explicit ScriptCompositeWidget(JSValue scriptValue);
  ~ScriptCompositeWidget() override;
  JSValue scriptInstance() const;

protected:
  void ConstructExtension() override;
  void OnDispose() override;

private:
  void CallScript(const char* method);
  System::Ref<JsObject> _scriptInstance;
};

}  // namespace Quick
