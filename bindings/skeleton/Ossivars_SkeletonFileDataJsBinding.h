// Ossivars_SkeletonFileDataJsBinding: the binding class of the script class Ossivars.SkeletonFileData.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_SkeletonFileDataJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_SkeletonFileDataJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
