// UIComponentsJsBinding: the binding class of the script class CS.UIComponents, a template's lists of UI elements.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class UIComponentsJsBinding : public QuickJsBinding {
public:
  explicit UIComponentsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
