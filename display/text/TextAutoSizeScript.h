// TextAutoSizeScript: keeps a UI text's rectangle as tall as its text and announces each resize on the bus.
#pragma once

#include <memory>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/ui/Text.h"
#include "platform/system/Ref.h"

// Needs a rectangle transform and a UI text on its object; without them Reset does nothing.
class TextAutoSizeScript : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", TextAutoSizeScript, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char* RESET_EVENT = "resetEvent";

  TextAutoSizeScript() = default;
  ~TextAutoSizeScript() override;
  // Height = the text's preferred height (width kept), then "resetEvent" for this object on the event bus.
  void Reset();

  void Awake() override;

private:
  System::Ref<HalvaneEngine::UI::Text> text;
  // The text's layout callback outlives this component; it checks the flag before calling back.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  bool _resetting = false;
};
