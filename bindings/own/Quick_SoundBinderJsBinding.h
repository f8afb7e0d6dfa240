// Quick_SoundBinderJsBinding: the binding class of the script class Quick.SoundBinder.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_SoundBinderJsBinding : public QuickJsBinding {
public:
  explicit Quick_SoundBinderJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
