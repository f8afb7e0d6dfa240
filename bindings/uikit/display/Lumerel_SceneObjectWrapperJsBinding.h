// Lumerel_SceneObjectWrapperJsBinding: the binding class of the script class Lumerel.SceneObjectWrapper.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_SceneObjectWrapperJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_SceneObjectWrapperJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
