// HalvaneEngine_EventSystems_PointerEventDataJsBinding: the binding class of the script class HalvaneEngine.EventSystems.PointerEventData, the event system's record of one pointer.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class HalvaneEngine_EventSystems_PointerEventDataJsBinding : public QuickJsBinding {
public:
  explicit HalvaneEngine_EventSystems_PointerEventDataJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
