// NotificationPlugin on the fake Java bridge.
#include "platform/services/NotificationPlugin.h"

#include "platform/engine/JniRegistry.h"

namespace Platform::Services {

// Registers four static methods that share one handler returning a default value, and does so only
// when the bridge lacks the class, so repeated calls leave an existing definition as it is.
void NotificationPlugin::EnsureDefined() {
  using HalvaneEngine::JniRegistry;
  if (JniRegistry::HasClass(kClassName)) return;
  auto recordOnly = [](const HalvaneEngine::JniInvocation&) { return System::Any(); };
  JniRegistry::DefineClass(kClassName)
      .StaticMethod("SetNotification", recordOnly)
      .StaticMethod("SetRepeatingNotification", recordOnly)
      .StaticMethod("CancelNotification", recordOnly)
      .StaticMethod("ClearCount", recordOnly);
}

}  // namespace Platform::Services
