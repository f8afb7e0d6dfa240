// Lumerel_WidgetAudioClipJsBinding: the binding class of the script class Lumerel.WidgetAudioClip.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Lumerel_WidgetAudioClipJsBinding : public QuickJsBinding {
public:
  explicit Lumerel_WidgetAudioClipJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
