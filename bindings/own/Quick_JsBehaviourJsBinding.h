// Quick_JsBehaviourJsBinding: the binding class of the script class Quick.JsBehaviour.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_JsBehaviourJsBinding : public QuickJsBinding {
public:
  explicit Quick_JsBehaviourJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
