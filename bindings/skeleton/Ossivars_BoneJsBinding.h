// Ossivars_BoneJsBinding: the binding class of the script class Ossivars.Bone.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Ossivars_BoneJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_BoneJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
