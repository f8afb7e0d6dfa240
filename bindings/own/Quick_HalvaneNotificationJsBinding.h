// Quick_HalvaneNotificationJsBinding: the binding class of the script class Quick.HalvaneNotification.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_HalvaneNotificationJsBinding : public QuickJsBinding {
public:
  explicit Quick_HalvaneNotificationJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
