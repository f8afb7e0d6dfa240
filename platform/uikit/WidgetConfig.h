// WidgetConfig: the toolkit's global settings, and the component that carries a set of them and the packages to
// load before the first UI is built.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/DisplayParts.h"

namespace Lumerel {

// When a scroll pane shows its scroll bars; Default lets the pane follow WidgetConfig::defaultScrollBarDisplay.
enum class ScrollBarDisplayType : int32_t { Default = 0, Visible = 1, Auto = 2, Hidden = 3 };
DRUNE_ENUM("Lumerel", ScrollBarDisplayType);

// The settings live in the statics, shared by the whole toolkit and read where each applies (a new scroll pane,
// a click, the modal layer, ...); a change counts from the next such read. A component instance keeps one value
// record per key (Items) that Load puts in force.
class WidgetConfig : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Lumerel", WidgetConfig, HalvaneEngine::FrameBehaviour);

public:
  // One key per setting, in the order of the statics below.
  enum class ConfigKey : int32_t {
    DefaultFont, WindowModalWaiting, GlobalModalWaiting, ModalLayerColor, ButtonSound, ButtonSoundVolumeScale,
    HorizontalScrollBar, VerticalScrollBar, DefaultScrollStep, DefaultScrollDecelerationRate,
    DefaultScrollBarDisplay, DefaultScrollTouchEffect, DefaultScrollBounceEffect, PopupMenu, PopupMenu_seperator,
    LoaderErrorSign, TooltipsWin, DefaultComboBoxVisibleItemCount, TouchScrollSensitivity, TouchDragSensitivity,
    ClickDragSensitivity, AllowSoftnessOnTopOrLeftSide, BringWindowToFrontOnClick, InputCaretSize,
    InputHighlightColor, FrameTimeForAsyncUIConstruction, DepthSupportForPaintingMode, EnhancedTextOutlineEffect,
    MakePixelPerfect,
    Count
  };

  // The value of one setting: the field of the setting's kind counts (s for texts and the button sound's URL,
  // i for counts, sensitivities and the scroll bar display, f for sizes and times, b for switches, c for colours).
  // An invalid record stands for "not set".
  class ConfigValue : public System::Object {
    DRUNE_CLASS_EX("Lumerel", "ConfigValue", ConfigValue, System::Object, ::System::TypeFlags::None);

  public:
    ConfigValue() = default;
    bool valid = false;
    std::optional<std::string> s;
    int32_t i = 0;
    float f = 0;
    bool b = false;
    HalvaneEngine::Color c{1, 1, 1, 1};
    void Reset();
  };

  WidgetConfig() = default;

  static inline std::optional<std::string> defaultFont = std::string();
  static inline std::optional<std::string> windowModalWaiting, globalModalWaiting;
  static inline HalvaneEngine::Color modalLayerColor{0, 0, 0, 0.4f};
  static inline System::Ref<WidgetAudioClip> buttonSound;
  static inline float buttonSoundVolumeScale = 1;
  static inline std::optional<std::string> horizontalScrollBar, verticalScrollBar;
  static inline float defaultScrollStep = 25;
  static inline float defaultScrollDecelerationRate = 0.967f;
  static inline ScrollBarDisplayType defaultScrollBarDisplay = ScrollBarDisplayType::Visible;
  static inline bool defaultScrollTouchEffect = true, defaultScrollBounceEffect = true;
  static inline std::optional<std::string> popupMenu, popupMenu_seperator, loaderErrorSign, tooltipsWin;
  static inline int32_t defaultComboBoxVisibleItemCount = 10;
  static inline int32_t touchScrollSensitivity = 20, touchDragSensitivity = 10, clickDragSensitivity = 2;
  static inline bool allowSoftnessOnTopOrLeftSide = true;
  static inline bool bringWindowToFrontOnClick = true;
  static inline float inputCaretSize = 1;
  static inline HalvaneEngine::Color inputHighlightColor{1, 0.9333f, 0.4667f, 0.6f};
  static inline float frameTimeForAsyncUIConstruction = 0.002f;
  static inline bool depthSupportForPaintingMode = true;
  static inline bool enhancedTextOutlineEffect = false;
  static inline bool makePixelPerfect = false;
  // Obsolete settings: kept so that old callers still compile; nothing reads them.
  static inline bool renderingTextBrighterOnDesktop = true;
  static inline int32_t richTextRowVerticalAlign = 0;
  // Loads a button sound by URL for setDefaultValue of ButtonSound; without it the packages' item asset is taken.
  static inline std::function<System::Ref<WidgetAudioClip>(const std::string& url)> soundLoader;

  // Puts one setting in force from a value record; a null or invalid record restores the setting's default.
  // ArgumentOutOfRangeException for a key outside the list.
  static void SetDefaultValue(ConfigKey key, ConfigValue* value);
  // Lets go of the loaded resources the settings hold (the button sound).
  static void ClearResourceRefs();
  // Every setting back to its default (the toolkit's reset between tests uses it).
  static void ResetDefaults();

  // The component's records, one per key once Load or a write has sized the list; missing ones count as not set.
  std::vector<System::Ref<ConfigValue>> Items;
  // Package paths (as WidgetPackage::AddPackage takes them) added at Start, before the settings are loaded. None
  // reads as no list.
  std::optional<std::vector<std::string>> PreloadPackages = std::vector<std::string>();

  // The component's valid records in force, key by key.
  void Load();
  // Settings changed on the component while running: in force now, and the live modal layer redrawn.
  void ApplyModifiedProperties();
  // Adds the preloaded packages (one that fails is logged as an error and skipped), then loads the settings.
  void Start() override;
};

}  // namespace Lumerel
