// Quick_ScriptWindowJsBinding: the binding class of the script class Quick.ScriptWindow.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_ScriptWindowJsBinding : public QuickJsBinding {
public:
  explicit Quick_ScriptWindowJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
