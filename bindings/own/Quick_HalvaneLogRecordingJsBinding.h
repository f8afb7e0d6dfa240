// Quick_HalvaneLogRecordingJsBinding: the binding class of the script class Quick.HalvaneLogRecording.
#pragma once

#include "binding/QuickJsBinding.h"

namespace Quick {

class Quick_HalvaneLogRecordingJsBinding : public QuickJsBinding {
public:
  explicit Quick_HalvaneLogRecordingJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
