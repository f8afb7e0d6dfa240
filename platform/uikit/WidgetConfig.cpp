// WidgetConfig: setting a default by key from a value record, the component's load, and the defaults.
#include "platform/uikit/WidgetConfig.h"

#include <algorithm>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"
#include "platform/uikit/WidgetPackage.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using System::Ref;
using Key = WidgetConfig::ConfigKey;

// Clearing valid is what turns the setting off: Load skips such a record, and SetDefaultValue
// handed one stores the built-in default instead. The values written here, opaque white included,
// are therefore not the settings' defaults.
void WidgetConfig::ConfigValue::Reset() {
  valid = false;
  s = std::nullopt;
  i = 0;
  f = 0;
  b = false;
  c = HalvaneEngine::Color(1, 1, 1, 1);
}

namespace {

// The defaults, in one place so that a reset and a null record agree.
struct Defaults {
  // Holds the numeric, scroll bar mode and colour fallbacks. Those of the flags and strings stand
  // in the cases of SetDefaultValue, so a change of default may belong there instead.
  static constexpr float buttonSoundVolumeScale = 1;
  static constexpr float defaultScrollStep = 25;
  static constexpr float defaultScrollDecelerationRate = 0.967f;
  static constexpr ScrollBarDisplayType defaultScrollBarDisplay = ScrollBarDisplayType::Visible;
  static constexpr int32_t defaultComboBoxVisibleItemCount = 10;
  static constexpr int32_t touchScrollSensitivity = 20, touchDragSensitivity = 10, clickDragSensitivity = 2;
  static constexpr float inputCaretSize = 1;
  static constexpr float frameTimeForAsyncUIConstruction = 0.002f;
  static HalvaneEngine::Color modalLayerColor() { return {0, 0, 0, 0.4f}; }
  static HalvaneEngine::Color inputHighlightColor() { return {1, 0.9333f, 0.4667f, 0.6f}; }
};

// A missing or empty URL gives null. When soundLoader is set it decides alone: a null from it is
// the result, with no second try through the packages.
Ref<WidgetAudioClip> LoadSound(const std::optional<std::string>& url) {
  if (!url || url->empty()) return nullptr;
  if (WidgetConfig::soundLoader) return WidgetConfig::soundLoader(*url);
  System::Any asset = WidgetPackage::getItemAssetByURL(*url);
  // An asset of another type fails the cast and gives null rather than an error.
  return Ref<WidgetAudioClip>(dynamic_cast<WidgetAudioClip*>(asset.ObjectPtr()));
}

}  // namespace

// Stores one setting, from the record if it is valid, else from the built-in default. A key below
// 0, or Count and above, throws before anything is changed.
void WidgetConfig::SetDefaultValue(ConfigKey key, ConfigValue* value) {
  if (static_cast<int32_t>(key) < 0 || key >= Key::Count)
    throw System::ArgumentOutOfRangeException("No setting has the key " + std::to_string(static_cast<int32_t>(key)) +
                                                  ".",
                                              "key");
  // The flag decides, not the content: a valid record with i = 0 for TouchDragSensitivity stores
  // 0, while a null or invalid one stores 10. The helpers below read value only when this is true,
  // which keeps a null record from being dereferenced.
  const bool set = value != nullptr && value->valid;
  auto text = [&](std::optional<std::string> fallback) { return set ? value->s : fallback; };
  auto number = [&](int32_t fallback) { return set ? value->i : fallback; };
  auto real = [&](float fallback) { return set ? value->f : fallback; };
  auto flag = [&](bool fallback) { return set ? value->b : fallback; };
  auto colour = [&](HalvaneEngine::Color fallback) { return set ? value->c : fallback; };
  switch (key) {
    case Key::DefaultFont: defaultFont = text(std::string()); break;
    case Key::WindowModalWaiting: windowModalWaiting = text(std::nullopt); break;
    case Key::GlobalModalWaiting: globalModalWaiting = text(std::nullopt); break;
    case Key::ModalLayerColor: modalLayerColor = colour(Defaults::modalLayerColor()); break;
    // The sound is looked up at once, so its package or soundLoader has to be in place before this
    // key is set. A failed lookup replaces the earlier sound with null.
    case Key::ButtonSound: buttonSound = set ? LoadSound(value->s) : nullptr; break;
    case Key::ButtonSoundVolumeScale: buttonSoundVolumeScale = real(Defaults::buttonSoundVolumeScale); break;
    case Key::HorizontalScrollBar: horizontalScrollBar = text(std::nullopt); break;
    case Key::VerticalScrollBar: verticalScrollBar = text(std::nullopt); break;
    case Key::DefaultScrollStep: defaultScrollStep = real(Defaults::defaultScrollStep); break;
    case Key::DefaultScrollDecelerationRate:
      defaultScrollDecelerationRate = real(Defaults::defaultScrollDecelerationRate);
      break;
    case Key::DefaultScrollBarDisplay:
      // The mode travels as its integer in the record's i field.
      defaultScrollBarDisplay =
          set ? static_cast<ScrollBarDisplayType>(value->i) : Defaults::defaultScrollBarDisplay;
      break;
    case Key::DefaultScrollTouchEffect: defaultScrollTouchEffect = flag(true); break;
    case Key::DefaultScrollBounceEffect: defaultScrollBounceEffect = flag(true); break;
    case Key::PopupMenu: popupMenu = text(std::nullopt); break;
    case Key::PopupMenu_seperator: popupMenu_seperator = text(std::nullopt); break;
    case Key::LoaderErrorSign: loaderErrorSign = text(std::nullopt); break;
    case Key::TooltipsWin: tooltipsWin = text(std::nullopt); break;
    case Key::DefaultComboBoxVisibleItemCount:
      defaultComboBoxVisibleItemCount = number(Defaults::defaultComboBoxVisibleItemCount);
      break;
    case Key::TouchScrollSensitivity: touchScrollSensitivity = number(Defaults::touchScrollSensitivity); break;
    case Key::TouchDragSensitivity: touchDragSensitivity = number(Defaults::touchDragSensitivity); break;
    case Key::ClickDragSensitivity: clickDragSensitivity = number(Defaults::clickDragSensitivity); break;
    case Key::AllowSoftnessOnTopOrLeftSide: allowSoftnessOnTopOrLeftSide = flag(true); break;
    case Key::BringWindowToFrontOnClick: bringWindowToFrontOnClick = flag(true); break;
    case Key::InputCaretSize: inputCaretSize = real(Defaults::inputCaretSize); break;
    case Key::InputHighlightColor: inputHighlightColor = colour(Defaults::inputHighlightColor()); break;
    case Key::FrameTimeForAsyncUIConstruction:
      frameTimeForAsyncUIConstruction = real(Defaults::frameTimeForAsyncUIConstruction);
      break;
    case Key::DepthSupportForPaintingMode: depthSupportForPaintingMode = flag(true); break;
    case Key::EnhancedTextOutlineEffect: enhancedTextOutlineEffect = flag(false); break;
    case Key::MakePixelPerfect: makePixelPerfect = flag(false); break;
    // The range check above has already thrown for Count.
    case Key::Count: break;
  }
}

// Drops only this class's reference to the sound; the button stays without one until its key is
// set again.
void WidgetConfig::ClearResourceRefs() { buttonSound = nullptr; }

// A null record for each key brings back its default. The settings assigned after the loop have no
// key, so the loop cannot reach them.
void WidgetConfig::ResetDefaults() {
  for (int32_t k = 0; k < static_cast<int32_t>(Key::Count); ++k) SetDefaultValue(static_cast<Key>(k), nullptr);
  renderingTextBrighterOnDesktop = true;
  richTextRowVerticalAlign = 0;
  soundLoader = nullptr;
}

// A record's position in Items is its key. Null and invalid records leave the current value alone,
// not the default: with three items and the second null, only keys 0 and 2 are set.
void WidgetConfig::Load() {
  // A longer list is cut at Count, as SetDefaultValue would throw for the keys beyond it.
  const size_t n = std::min(Items.size(), static_cast<size_t>(Key::Count));
  for (size_t k = 0; k < n; ++k)
    if (Items[k] != nullptr && Items[k]->valid) SetDefaultValue(static_cast<Key>(k), Items[k].get());
}

// The modal layer keeps the colour it was drawn with, so it is redrawn after Load has updated
// modalLayerColor. Without a root there is nothing to redraw.
void WidgetConfig::ApplyModifiedProperties() {
  Load();
  if (WidgetRoot* root = WidgetRoot::instOrNull(); root != nullptr)
    root->modalLayer()->DrawRect(0, HalvaneEngine::Color(), modalLayerColor);
}

// Packages come before the settings because a button sound may be found by URL in one of them. The
// loop walks a copy of the paths, so a change to PreloadPackages during a load cannot upset it.
void WidgetConfig::Start() {
  // A package that fails to load is reported by its own error and does not stop the others or the settings.
  if (PreloadPackages)
    for (const std::string& path : std::vector<std::string>(*PreloadPackages)) {
      try {
        WidgetPackage::addPackage(path);
      } catch (const System::Exception& e) {
        HalvaneEngine::Debug::LogError(std::string("[WidgetConfig] ") + e.TypeName() + ": " + e.Message());
      }
    }
  Load();
}

}  // namespace Lumerel
