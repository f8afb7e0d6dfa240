// Quick_SoundManagerJsBinding: the binding class of the script class Quick.SoundManager.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_SoundManagerJsBinding : public QuickJsBinding {
public:
  explicit Quick_SoundManagerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
