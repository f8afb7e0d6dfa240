// The once-a-frame layout and graphic rebuilds of the UI layer.
#include "platform/engine/ui/CanvasUpdate.h"

#include <algorithm>
#include <vector>

#include "platform/engine/CallbackGuard.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Layout.h"

namespace HalvaneEngine::UI {

namespace {

struct Queues {
  std::vector<ICanvasElement*> layout;
  std::vector<ICanvasElement*> graphic;
  bool rebuildingLayout = false;
  bool rebuildingGraphics = false;
};

Queues& Q() {
  // Never destroyed: elements freed at exit still unregister themselves.
  static Queues* const q = new Queues();
  return *q;
}

int32_t Depth(const ICanvasElement* e) {
  int32_t d = 0;
  for (const Transform* t = e->elementTransform(); t != nullptr; t = t->parent()) ++d;
  return d;
}

void AddOnce(std::vector<ICanvasElement*>& list, ICanvasElement* e) {
  if (e != nullptr && std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
}

bool Usable(const ICanvasElement* e) { return !e->IsElementDestroyed() && e->elementTransform() != nullptr; }

}  // namespace

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
  AddOnce(Q().layout, element);
}
void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element) {
  AddOnce(Q().graphic, element);
}
void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element) {
  std::erase(Q().layout, element);
  std::erase(Q().graphic, element);
}
bool CanvasUpdateRegistry::IsRebuildingLayout() { return Q().rebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return Q().rebuildingGraphics; }

void CanvasUpdateRegistry::PerformUpdate() {
  Queues& q = Q();
  if (q.rebuildingLayout || q.rebuildingGraphics) return;
  for (Canvas* c : std::vector<Canvas*>(Canvas::All())) {
    if (!c->IsDestroyed() && c->sceneObject() != nullptr) c->FitToScreen();
  }
  q.rebuildingLayout = true;
  LayoutRebuilder::RebuildLiveLayouts();
  std::vector<ICanvasElement*> layout;
  layout.swap(q.layout);
  std::erase_if(layout, [](ICanvasElement* e) { return !Usable(e); });
  std::stable_sort(layout.begin(), layout.end(),
                   [](ICanvasElement* a, ICanvasElement* b) { return Depth(a) < Depth(b); });
  for (int32_t phase = 0; phase <= static_cast<int32_t>(CanvasUpdate::PostLayout); ++phase) {
    for (ICanvasElement* e : layout) {
      if (Usable(e)) CallbackGuard::Run([&] { e->Rebuild(static_cast<CanvasUpdate>(phase)); });
    }
  }
  for (ICanvasElement* e : layout) {
    if (Usable(e)) CallbackGuard::Run([&] { e->LayoutComplete(); });
  }
  LayoutRebuilder::ClearPending();
  q.rebuildingLayout = false;

  Mask::PerformClipping();
  Graphic::StepFades();
  q.rebuildingGraphics = true;
  std::vector<ICanvasElement*> graphic;
  graphic.swap(q.graphic);
  std::erase_if(graphic, [](ICanvasElement* e) { return !Usable(e); });
  for (int32_t phase = static_cast<int32_t>(CanvasUpdate::PreRender);
       phase < static_cast<int32_t>(CanvasUpdate::MaxUpdateValue); ++phase) {
    for (ICanvasElement* e : graphic) {
      if (Usable(e)) CallbackGuard::Run([&] { e->Rebuild(static_cast<CanvasUpdate>(phase)); });
    }
  }
  for (ICanvasElement* e : graphic) {
    if (Usable(e)) CallbackGuard::Run([&] { e->GraphicUpdateComplete(); });
  }
  q.rebuildingGraphics = false;
}

void CanvasUpdateRegistry::Install() {
  if (!PlayerLoop::canvasUpdate) PlayerLoop::canvasUpdate = [] { PerformUpdate(); };
}

}  // namespace HalvaneEngine::UI
