// Ossivars_SkeletonRuntimeJsBinding: the binding class of the script class Ossivars.SkeletonRuntime.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_SkeletonRuntimeJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_SkeletonRuntimeJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
