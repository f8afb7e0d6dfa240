// Quick_LocalNotificationJsBinding: the binding class of the script class Quick.LocalNotification.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_LocalNotificationJsBinding : public QuickJsBinding {
public:
  explicit Quick_LocalNotificationJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
