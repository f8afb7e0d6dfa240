// Ossivars_BoneDataJsBinding: the binding class of the script class Ossivars.BoneData.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_BoneDataJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_BoneDataJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
