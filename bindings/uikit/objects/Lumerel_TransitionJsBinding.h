// Lumerel_TransitionJsBinding: the binding class of the script class Lumerel.Transition.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Lumerel_TransitionJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_TransitionJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
