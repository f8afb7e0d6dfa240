// VazizUDI_SettingsJsBinding: the binding class of the script class VazizUDI.Settings.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class VazizUDI_SettingsJsBinding : public QuickJsBinding {
public:
  explicit VazizUDI_SettingsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
