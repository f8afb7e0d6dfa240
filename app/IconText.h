// IconText: the least the frame loop needs of the inline-icon text component: its static image loader hook.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"

namespace Quick {

// The text component itself comes with the display subsystem; the hook is what Game installs at creation.
class IconText {
public:
  using Delivery = std::function<void(const System::Ref<HalvaneEngine::EngineObject>& sprite)>;
  using Loader = std::function<void(const std::string& imageName, const Delivery& deliver)>;

  IconText() = delete;
  static inline Loader loadCallBack;
};

}  // namespace Quick
