// The once-a-frame layout and graphic rebuilds of the UI layer.
#include "platform/engine/ui/CanvasUpdate.h"

#include <algorithm>
#include <unordered_set>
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

// Each queue in the order of queueing, with a set that keeps an element in it once.
struct Queue {
  std::vector<ICanvasElement*> order;
  std::unordered_set<ICanvasElement*> members;
  void Add(ICanvasElement* e) {
    // The set insert decides the outcome: a duplicate leaves the vector alone, so the element
    // keeps its first place in the order.
    if (e != nullptr && members.insert(e).second) order.push_back(e);
  }
  void Remove(ICanvasElement* e) {
    if (members.erase(e) != 0) std::erase(order, e);
  }
  // Empties the queue before its elements run, so one that registers again during its own rebuild
  // is accepted afresh instead of being dropped as a duplicate.
  std::vector<ICanvasElement*> Take() {
    members.clear();
    std::vector<ICanvasElement*> taken = std::move(order);
    order.clear();
    return taken;
  }
};

struct Queues {
  Queue layout;
  Queue graphic;
  bool rebuildingLayout = false;
  bool rebuildingGraphics = false;
};

Queues& Q() {
  // Never destroyed: elements freed at exit still unregister themselves.
  static Queues* const q = new Queues();
  return *q;
}

// Counts the element's own transform too: a root gives 1, its child 2, and an element without a
// transform 0.
int32_t Depth(const ICanvasElement* e) {
  int32_t d = 0;
  for (const Transform* t = e->elementTransform(); t != nullptr; t = t->parent()) ++d;
  return d;
}

bool Usable(const ICanvasElement* e) { return !e->IsElementDestroyed() && e->elementTransform() != nullptr; }

}  // namespace

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
  Q().layout.Add(element);
}
void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element) {
  Q().graphic.Add(element);
}
void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element) {
  Q().layout.Remove(element);
  Q().graphic.Remove(element);
}

void CanvasUpdateRegistry::PerformUpdate() {
  Queues& q = Q();
  // A rebuild callback that calls back in here returns at once, as a nested run would take the
  // queues in the middle of a pass.
  if (q.rebuildingLayout || q.rebuildingGraphics) return;
  for (Canvas* c : std::vector<Canvas*>(Canvas::All())) {
    if (!c->IsDestroyed() && c->sceneObject() != nullptr) c->FitToScreen();
  }
  q.rebuildingLayout = true;
  // Runs before the layout queue is taken, so elements it registers still join this pass.
  LayoutRebuilder::RebuildLiveLayouts();
  // These references are held until the completion loop is over, so the rebuilders can't be
  // released while the passes run.
  std::vector<System::Ref<LayoutRebuilder>> records = LayoutRebuilder::TakePending();
  std::vector<ICanvasElement*> layout = q.layout.Take();
  std::erase_if(layout, [](ICanvasElement* e) { return !Usable(e); });
  // Elements of equal depth keep their queue order: depths 3, 1, 2, 1 run as 1, 1, 2, 3, the first
  // queued of the two 1s first.
  std::stable_sort(layout.begin(), layout.end(),
                   [](ICanvasElement* a, ICanvasElement* b) { return Depth(a) < Depth(b); });
  // The phase is the outer loop, so the whole list finishes one phase before the next starts.
  // Usable is asked again before each call because an earlier callback may have destroyed the
  // element.
  for (int32_t phase = 0; phase <= static_cast<int32_t>(CanvasUpdate::PostLayout); ++phase) {
    for (ICanvasElement* e : layout) {
      if (Usable(e)) CallbackGuard::Run([&] { e->Rebuild(static_cast<CanvasUpdate>(phase)); });
    }
  }
  for (ICanvasElement* e : layout) {
    if (Usable(e)) CallbackGuard::Run([&] { e->LayoutComplete(); });
  }
  records.clear();
  q.rebuildingLayout = false;

  // Clipping and fades come after layout, when the rectangles are settled, and before the graphic
  // queue is taken, so graphics they queue are rebuilt in this frame.
  Mask::PerformClipping();
  Graphic::StepFades();
  q.rebuildingGraphics = true;
  std::vector<ICanvasElement*> graphic = q.graphic.Take();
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
