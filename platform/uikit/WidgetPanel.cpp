// The panel component that shows a package component in the scene, and the content scaler component.
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Renderer.h"
#include "platform/uikit/WidgetRoot.h"

namespace Lumerel {

using System::Ref;

// ---- WidgetPanel -----------------------------------------------------------------------------------------------

WidgetPanel::WidgetPanel() : _container(new DisplayContainer()) { _container->name = "WidgetPanel"; }

WidgetPanel::~WidgetPanel() = default;

// Enabling again reuses the UI from before, because OnDisable only takes the container off the
// stage. A container disposed by OnDestroy is never put back.
void WidgetPanel::OnEnable() {
  Stage* s = Stage::inst();
  if (_container->isDisposed()) return;
  s->AddChild(_container.get());
  _container->set_renderingOrder(sortingOrder);
  s->ApplyPanelOrder(_container.get());
  // Both names are checked here too, so a panel that is not set up yet stays empty without
  // CreateUI logging a warning.
  if (_ui == nullptr && !packageName.empty() && !componentName.empty()) CreateUI();
}

void WidgetPanel::OnDisable() { _container->RemoveFromParent(); }

// Disposing the container also marks the panel as finished: OnEnable sees it and returns before
// making a new UI.
void WidgetPanel::OnDestroy() {
  if (_ui != nullptr) _ui->Dispose();
  _ui = nullptr;
  _container->Dispose();
}

// The old UI goes first, so when any of the checks below fails the panel is left empty, with _ui
// null, rather than showing the former component.
void WidgetPanel::CreateUI() {
  if (_ui != nullptr) {
    _ui->Dispose();
    _ui = nullptr;
  }
  if (packageName.empty() || componentName.empty()) {
    HalvaneEngine::Debug::LogWarning("WidgetPanel: a package name and a component name are needed to make the UI.");
    return;
  }
  // The hook is a static that ResetToolkitForTests clears, so after a reset panels end here until
  // it is installed again.
  if (createObjectHook == nullptr) {
    HalvaneEngine::Debug::LogWarning("WidgetPanel: cannot make \"" + componentName + "\" of package \"" + packageName +
                                     "\": no package loader is set up.");
    return;
  }
  _ui = createObjectHook(packageName, componentName);
  if (_ui == nullptr) {
    HalvaneEngine::Debug::LogWarning("WidgetPanel: \"" + componentName + "\" of package \"" + packageName +
                                     "\" was not found.");
    return;
  }
  _container->AddChild(_ui->displayObject());
  ApplyFitScreen();
}

// The container takes the order in either case; apply also makes the stage place it among the
// panels. instOrNull keeps this from creating a stage just to sort on it.
void WidgetPanel::SetSortingOrder(int32_t value, bool apply) {
  sortingOrder = value;
  _container->set_renderingOrder(value);
  if (apply)
    if (Stage* s = Stage::instOrNull()) s->ApplyPanelOrder(_container.get());
}

// Only a count is kept, and it is a snapshot: renderers that come or go later do not change it
// until the next call.
void WidgetPanel::CacheNativeChildrenRenderers() {
  _cachedRenderers = 0;
  if (sceneObject() == nullptr) return;
  _cachedRenderers = static_cast<int32_t>(
      sceneObject()->GetComponentsInChildren(System::TypeOf<HalvaneEngine::Renderer>(), true).size());
}

void WidgetPanel::ApplyModifiedProperties(bool sortingOrderChanged, bool fitScreenChanged) {
  if (sortingOrderChanged) SetSortingOrder(sortingOrder, true);
  if (fitScreenChanged) ApplyFitScreen();
}

// Fits the UI to the screen size, and needs a UI to work on, so CreateUI calls it again for each
// one it makes. FitScreen::None leaves size and position as they are.
void WidgetPanel::ApplyFitScreen() {
  if (_ui == nullptr) return;
  float w = static_cast<float>(HalvaneEngine::Screen::width()), h = static_cast<float>(HalvaneEngine::Screen::height());
  switch (fitScreen) {
    case FitScreen::FitSize:
      _ui->SetXY(0, 0);
      _ui->SetSize(w, h);
      break;
    case FitScreen::FitWidthAndSetMiddle:
      _ui->SetSize(w, _ui->height());
      // The height is read after SetSize, so a height that changed along with the width is still
      // centred. On a screen 1920 high, a UI 1000 high goes to y = 460.
      _ui->SetXY(0, std::round((h - _ui->height()) / 2));
      break;
    case FitScreen::FitHeightAndSetCenter:
      _ui->SetSize(_ui->width(), h);
      _ui->SetXY(std::round((w - _ui->width()) / 2), 0);
      break;
    case FitScreen::None: break;
  }
}

void WidgetPanel::MoveUI(HalvaneEngine::Vector3 delta) {
  if (_ui == nullptr) return;
  // The delta is in world units; the UI moves in stage pixels (world y is up).
  float upp = DisplayObject::UnitsPerPixel();
  // With 0.01 units per pixel, a delta of (0.5, 0.5) adds 50 to x and takes 50 from y, as stage y
  // grows downwards.
  _ui->SetXY(_ui->x() + delta.x / upp, _ui->y() - delta.y / upp);
}

HalvaneEngine::Vector3 WidgetPanel::GetUIWorldPosition() const {
  if (_ui != nullptr && _ui->displayObject() != nullptr) return _ui->displayObject()->location();
  return _container->location();
}

void WidgetPanel::EM_Update(UpdateContext* context) { _container->Update(context); }

// Rebuilds only a UI that exists; a panel without one stays empty.
void WidgetPanel::EM_Reload() {
  if (_ui != nullptr) CreateUI();
}

// ---- WidgetContentScaler ---------------------------------------------------------------------------------------

void WidgetContentScaler::ApplyChange() {
  // The size is noted first, as Update compares against it and would otherwise apply the settings
  // again on each call.
  _seenW = HalvaneEngine::Screen::width();
  _seenH = HalvaneEngine::Screen::height();
  // The settings are copied into static fields that the whole toolkit shares, so the scaler
  // applied last decides the scale. WidgetRoot::SetContentScaleFactor writes the same fields.
  switch (scaleMode) {
    case ScaleMode::ScaleWithScreenSize:
      activeUseDesignResolution = true;
      activeDesignResolutionX = designResolutionX;
      activeDesignResolutionY = designResolutionY;
      activeScreenMatchMode = screenMatchMode;
      activeIgnoreOrientation = ignoreOrientation;
      break;
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = HalvaneEngine::Screen::dpi();
      // Written as a negated test so that a NaN reading takes the fallback as well as zero or
      // less. At 240 dpi with a default sprite dpi of 96 the factor is 2.5.
      if (!(dpi > 0)) dpi = static_cast<float>(fallbackScreenDPI);
      activeUseDesignResolution = false;
      activeConstantScaleFactor = defaultSpriteDPI > 0 ? dpi / static_cast<float>(defaultSpriteDPI) : 1;
      break;
    }
    default:
      activeUseDesignResolution = false;
      activeConstantScaleFactor = constantScaleFactor;
      break;
  }
  // With a root, the factor is computed and the root resized to match. Without one only the factor
  // is computed; the root applies it when it is made.
  if (WidgetRoot* r = WidgetRoot::instOrNull())
    r->ApplyContentScaleFactor();
  else
    Recompute();
}

void WidgetContentScaler::Update() {
  if (HalvaneEngine::Screen::width() != _seenW || HalvaneEngine::Screen::height() != _seenH) ApplyChange();
}

}  // namespace Lumerel
