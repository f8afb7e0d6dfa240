// Tavork_Tweening_SequenceJsBinding: the binding class of the script class Tavork.Tweening.Sequence.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Tavork_Tweening_SequenceJsBinding : public QuickJsBinding {
public:
  explicit Tavork_Tweening_SequenceJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
