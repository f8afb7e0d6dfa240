// Windows, the root widget (windows, modal layer, popups, tooltips, focus, sounds, content scale), the content
// scaler, drag and drop, and the declared package-side classes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetConfig.h"
#include "platform/uikit/WidgetFactory.h"
#include "platform/uikit/WidgetPackage.h"

namespace Lumerel {

class WidgetRoot;

// A window: a composite widget shown in a root above the ordinary children. Derived kinds (the UI glue's script
// windows) hook its stages: OnInit once before the first show, DoShowAnimation / DoHideAnimation (which end in
// OnShown / HideImmediately), OnShown, OnHide, and CloseEventHandler for its close button.
// A source of a window's content: a file to load before the window initialises.
class IWidgetSource {
  DRUNE_INTERFACE("Lumerel", IWidgetSource);

public:
  virtual ~IWidgetSource() = default;
  virtual std::string fileName() const = 0;
  virtual void set_fileName(const std::string& value) = 0;
  virtual bool loaded() const = 0;
  // Starts the load; the source calls `callback` once it has loaded (possibly before Load returns).
  virtual void Load(std::function<void()> callback) = 0;
};

class Window : public CompositeWidget {
  DRUNE_CLASS("Lumerel", Window, CompositeWidget);

public:
  Window();
  ~Window() override;

  CompositeWidget* contentPane() const { return _contentPane.get(); }
  void set_contentPane(CompositeWidget* pane);
  bool modal = false;
  bool bringToFontOnClick = true;
  bool isShowing() const { return parent() != nullptr; }
  // The pane's parts by name ("frame", and in it "closeButton", "dragArea", "contentArea"), settable.
  CompositeWidget* frame() const { return _frame; }
  Widget* closeButton() const { return _closeButton.get(); }
  // Its click runs CloseEventHandler.
  void set_closeButton(Widget* w);
  System::Ref<Widget> dragArea, contentArea;
  Widget* modalWaitingPane() const { return nullptr; }
  bool isTop() const;
  bool inited() const { return _inited; }
  // A content source that Init loads first; initialisation (and the show that waits for it) follows once every
  // source has loaded. ArgumentNullException for none.
  void AddUISource(IWidgetSource* source);
  // Whether Init waits for sources.
  bool loading() const { return _loading; }

  void Show();
  void ShowOn(WidgetRoot* r);
  void Hide();
  void HideImmediately();
  void CenterOn(WidgetRoot* r, bool restraint);
  void ToggleStatus();
  void BringToFront();
  void Init();
  // The modal wait of one command: a wait started for a command (non-zero) closes only for that command or 0.
  void ShowModalWait() { ShowModalWait(0); }
  void ShowModalWait(int32_t requestingCmd);
  bool CloseModalWait() { return CloseModalWait(0); }
  bool CloseModalWait(int32_t requestingCmd);
  bool modalWaiting() const { return _modalWaiting; }

  virtual void CloseEventHandler(EventContext* context);

  // Internal, called by the root.
  void NotifyShown();
  void NotifyHidden();

protected:
  friend class WidgetRoot;
  virtual void OnInit() {}
  virtual void OnShown() {}
  virtual void OnHide() {}
  virtual void DoShowAnimation() { NotifyShown(); }
  virtual void DoHideAnimation() { HideImmediately(); }

private:
  System::Ref<CompositeWidget> _contentPane;
  CompositeWidget* _frame = nullptr;
  System::Ref<Widget> _closeButton;
  // OnInit; after sources that called back, also the show animation of a window already on a root.
  void FinishInit(bool showNow);
  void SourceLoaded();
  bool _inited = false;
  bool _loading = false;
  bool _startingLoads = false;
  std::vector<System::Ref<System::Object>> _uiSources;
  bool _modalWaiting = false;
  int32_t _requestingCmd = 0;
};

enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, MatchWidth = 1, MatchHeight = 2 };
DRUNE_ENUM("Lumerel", ScreenMatchMode);

// How the root's coordinates relate to the screen: root units are pixels over scaleFactor. The statics hold what
// is in force (set by the root's SetContentScaleFactor or by a scaler component's ApplyChange); a scaler
// component's own fields are its settings.
class WidgetContentScaler : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Lumerel", WidgetContentScaler, HalvaneEngine::FrameBehaviour);

public:
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };

  WidgetContentScaler() = default;
  static inline float scaleFactor = 1;
  static inline int32_t scaleLevel = 0;
  static inline int32_t activeDesignResolutionX = 0, activeDesignResolutionY = 0;
  static inline ScreenMatchMode activeScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  static inline float activeConstantScaleFactor = 1;
  static inline bool activeUseDesignResolution = false;
  static inline bool activeIgnoreOrientation = false;
  // Works the factor out from the screen and the statics above.
  static void Recompute();

  // Public fields: the component's settings, plain state.
  ScaleMode scaleMode = ScaleMode::ConstantPixelSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  int32_t designResolutionX = 1136, designResolutionY = 640;
  int32_t fallbackScreenDPI = 96, defaultSpriteDPI = 96;
  float constantScaleFactor = 1;
  bool ignoreOrientation = false;
  // Puts this component's settings in force (and re-scales the root when there is one).
  void ApplyChange();
  void ApplyModifiedProperties() { ApplyChange(); }
  void OnEnable() override { ApplyChange(); }
  void Update() override;

private:
  int32_t _seenW = -1, _seenH = -1;
};

// The toolkit's single root: windows above the ordinary children, the modal layer behind the topmost modal
// window, popups, tooltips, focus and UI sounds. Its display object is scaled by the content scale factor under
// the stage.
class WidgetRoot : public CompositeWidget {
  DRUNE_CLASS("Lumerel", WidgetRoot, CompositeWidget);

public:
  WidgetRoot();

  static WidgetRoot* inst();
  static WidgetRoot* instOrNull();
  static float contentScaleFactor() { return WidgetContentScaler::scaleFactor; }
  static int32_t contentScaleLevel() { return WidgetContentScaler::scaleLevel; }

  ShapeWidget* modalLayer();
  bool hasModalWindow() const;
  bool modalWaiting() const { return _modalWaiting; }
  // The widget that owns what the stage's last touch began on.
  Widget* touchTarget() const;
  bool hasAnyPopup() const { return !_popups.empty(); }
  Widget* focus() const { return _focus; }
  void set_focus(Widget* w);
  float soundVolume = 1;
  bool soundEnabled() const { return _soundEnabled; }

  void Dispose() override;
  void SetContentScaleFactor(float constantScaleFactor);
  void SetContentScaleFactor(int32_t designResolutionX, int32_t designResolutionY);
  void SetContentScaleFactor(int32_t designResolutionX, int32_t designResolutionY, ScreenMatchMode mode);
  void ApplyContentScaleFactor();

  void ShowWindow(Window* win);
  void HideWindow(Window* win);
  void HideWindowImmediately(Window* win) { HideWindowImmediately(win, false); }
  void HideWindowImmediately(Window* win, bool dispose);
  void BringToFront(Window* win);
  void ShowModalWait();
  void CloseModalWait();
  void CloseAllExceptModals();
  void CloseAllWindows();
  Window* GetTopWindow() const;
  Widget* DisplayObjectToWidget(DisplayObject* obj) const;

  void ShowPopup(Widget* popup) { ShowPopup(popup, nullptr, PopupDirection::Auto, false); }
  void ShowPopup(Widget* popup, Widget* target) { ShowPopup(popup, target, PopupDirection::Auto, false); }
  void ShowPopup(Widget* popup, Widget* target, PopupDirection dir) { ShowPopup(popup, target, dir, false); }
  void ShowPopup(Widget* popup, Widget* target, PopupDirection dir, bool closeUntilUpEvent);
  // Below the target (or above it where there is no room below, for Auto; Up always above), kept inside the
  // root; with no target, at the last touch position.
  HalvaneEngine::Vector2 GetPoupPosition(Widget* popup, Widget* target, PopupDirection dir);
  void TogglePopup(Widget* popup) { TogglePopup(popup, nullptr, PopupDirection::Auto, false); }
  void TogglePopup(Widget* popup, Widget* target) { TogglePopup(popup, target, PopupDirection::Auto, false); }
  void TogglePopup(Widget* popup, Widget* target, PopupDirection dir) { TogglePopup(popup, target, dir, false); }
  void TogglePopup(Widget* popup, Widget* target, PopupDirection dir, bool closeUntilUpEvent);
  void HidePopup() { HidePopup(nullptr); }
  // A null popup hides every popup.
  void HidePopup(Widget* popup);
  const std::vector<System::Ref<Widget>>& popups() const { return _popups; }
  bool closeUntilUpEvent() const { return _closeUntilUpEvent; }

  void ShowTooltips(const std::optional<std::string>& msg) { ShowTooltips(msg, 0.1f); }
  void ShowTooltips(const std::optional<std::string>& msg, float delay);
  void ShowTooltipsWin(Widget* tooltipWin) { ShowTooltipsWin(tooltipWin, 0.1f); }
  void ShowTooltipsWin(Widget* tooltipWin, float delay);
  void HideTooltips();
  Widget* tooltipWin() const { return _tooltipWin.get(); }

  void EnableSound() { _soundEnabled = true; }
  void DisableSound() { _soundEnabled = false; }
  // An engine clip (or a toolkit clip's) plays on the stage's audio source; the last clip asked for and its
  // volume are kept so they read back.
  void PlayOneShotSound(System::Object* clip) { PlayOneShotSound(clip, 1); }
  void PlayOneShotSound(System::Object* clip, float volumeScale);
  System::Object* lastSound() const { return _lastSound.get(); }
  float lastSoundVolume() const { return _lastSoundVolume; }

  // Frame work: delayed tooltips.
  void Update(float deltaTime);

  static void ResetForTests();

private:
  void AdjustModalLayer();
  void ClosePopup(Widget* popup);
  void ShowTooltipsNow();
  System::Ref<ShapeWidget> _modalLayer;
  bool _modalWaiting = false;
  Widget* _focus = nullptr;
  bool _soundEnabled = true;
  std::vector<System::Ref<Widget>> _popups;
  bool _closeUntilUpEvent = false;
  System::Ref<Widget> _tooltipWin;
  System::Ref<Widget> _pendingTooltip;
  std::optional<std::string> _tooltipText;
  float _tooltipDelay = -1;
  System::Ref<System::Object> _lastSound;
  float _lastSoundVolume = 0;
};

// Drag and drop of a source widget's data through an agent that follows the touch. Drops onto targets come with
// the display and input layer.
class DragDropManager : public System::Object {
  DRUNE_CLASS("Lumerel", DragDropManager, System::Object);

public:
  DragDropManager();
  static DragDropManager* inst();
  LoaderWidget* dragAgent() const { return _agent.get(); }
  bool dragging() const { return _agent->parent() != nullptr; }
  void StartDrag(Widget* source, const std::optional<std::string>& icon, const System::Any& sourceData,
                 int32_t touchPointID = -1);
  void Cancel();
  Widget* source() const { return _source; }
  const System::Any& sourceData() const { return _sourceData; }

  // The one widget being dragged by StartDrag of a widget.
  static Widget* draggingWidget();
  static void BeginWidgetDrag(Widget* w, int32_t touchId);
  static void EndWidgetDrag(Widget* w);
  static void ResetForTests();

private:
  System::Ref<LoaderWidget> _agent;
  Widget* _source = nullptr;
  System::Any _sourceData;
};

// The component that shows one component of a package in the scene: its UI is made by the package factory
// (createObjectHook, which the package loader sets) into the panel's container on the stage.
class WidgetPanel : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Lumerel", WidgetPanel, HalvaneEngine::FrameBehaviour);

public:
  enum class FitScreen : int32_t { None = 0, FitSize = 1, FitWidthAndSetMiddle = 2, FitHeightAndSetCenter = 3 };
  enum class HitTestMode : int32_t { Default = 0, Raycast = 1 };

  WidgetPanel();
  ~WidgetPanel() override;

  // Makes a package component by package and component name, or null.
  static inline System::Ref<CompositeWidget> (*createObjectHook)(const std::string& packageName,
                                                                  const std::string& componentName) = nullptr;

  DisplayContainer* container() const { return _container.get(); }
  CompositeWidget* ui() const { return _ui.get(); }
  int32_t EM_sortingOrder() const { return sortingOrder; }
  // Public fields: plain state, no logic on store.
  std::string packageName, componentName;
  FitScreen fitScreen = FitScreen::None;
  int32_t sortingOrder = 0;

  void CreateUI();
  void SetSortingOrder(int32_t value, bool apply);
  void SetHitTestMode(HitTestMode value) { _hitTestMode = value; }
  void CacheNativeChildrenRenderers();
  void ApplyModifiedProperties(bool sortingOrderChanged, bool fitScreenChanged);
  void MoveUI(HalvaneEngine::Vector3 delta);
  HalvaneEngine::Vector3 GetUIWorldPosition() const;
  void EM_BeforeUpdate() {}
  void EM_Update(UpdateContext* context);
  void EM_Reload();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  void ApplyFitScreen();
  System::Ref<DisplayContainer> _container;
  System::Ref<CompositeWidget> _ui;
  HitTestMode _hitTestMode = HitTestMode::Default;
  int32_t _cachedRenderers = 0;
};

// The hidden scene object's component that ticks the toolkit each frame (stage size, tweens, root work).
class WidgetUpdater final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Lumerel", WidgetUpdater, HalvaneEngine::FrameBehaviour);

public:
  void Update() override;
  static void EnsureRunning();
};

// Restores every static of the toolkit (root, stage, scaler, configuration, tweens, drag state, pools, ids).
void ResetToolkitForTests();

}  // namespace Lumerel
