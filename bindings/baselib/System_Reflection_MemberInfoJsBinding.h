// System_Reflection_MemberInfoJsBinding: the binding class of the script class System.Reflection.MemberInfo.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class System_Reflection_MemberInfoJsBinding : public QuickJsBinding {
public:
  explicit System_Reflection_MemberInfoJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
