// Quick_FileUtilsJsBinding: the binding class of the script class Quick.FileUtils.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_FileUtilsJsBinding : public QuickJsBinding {
public:
  explicit Quick_FileUtilsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
