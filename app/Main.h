// Main: the start-up state and steps: the on-load hook, the persistent-data refresh, the default runtime.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/modules/IFileResolver.h"
#include "host/modules/IFileSystem.h"
#include "host/quickjs/JSValue.h"
#include "platform/system/Ref.h"
#include "resources/GameChannel.h"

namespace HalvaneEngine {
class FrameBehaviour;
}

namespace Quick {

class Main {
public:
  Main() = delete;

  // A version as the base library reads one: two to four dot-separated non-negative decimal integers; a missing
  // build or revision ranks below 0, so 1.0 is older than 1.0.0.
  struct Version {
    std::vector<int32_t> parts;
    // ArgumentException for fewer than two or more than four components, OverflowException for a component
    // above the 32-bit range, FormatException for anything else.
    static Version Parse(std::string_view text);
    int32_t Component(size_t i) const { return i < parts.size() ? parts[i] : -1; }
    // Negative, zero or positive as this one is older, the same or newer.
    int32_t CompareTo(const Version& other) const;
    // The components that were given, without leading zeros.
    std::string ToString() const;
  };

  static constexpr const char* UnknownChannel = "UNKNOWN";

  // Run by the engine once, after the first scene's objects exist and before any of them starts.
  static void InitializeOnLoad();
  static void UpdatePersistentData(const std::string& channelName);
  // The packaged "ch", trimmed. "UNKNOWN" when it is missing, and also when it is empty or is no single folder
  // name (a separator, "." or ".."), since the channel's persistent folder is deleted on a version change.
  static std::string ReadChannelName();

  static const System::Ref<IFileSystem>& defaultFileSystem();
  static const System::Ref<IFileResolver>& defaultFileResolver();
  // The default runtime with the two objects above, every binding exported into it, then the callback.
  static void InitializeJs(HalvaneEngine::FrameBehaviour* component, const std::function<void()>& callback);

  // Null until the on-load hook has found the channel.
  static const System::Ref<GameChannel>& channel();

  // The exporter of every binding: the top of the tree (the player's main) knows it and hands it down.
  using BindingExporter = std::function<void(JSContext* ctx)>;
  static void SetBindingExporter(BindingExporter exporter);

  // Makes every concrete component type of the system known to scene files and to AddComponent by type, the
  // start-up ones ("Quick.LaunchScene", "Quick.Drune", "Quick.Game") among them.
  static void RegisterComponents();

  // The start-up state back to before the hook (tests); the exporter stays.
  static void Reset();
};

}  // namespace Quick
