// The UI raycaster the game's canvases use: a counted open switch, a tag filter and hits that pass through.
#include "display/ui/SuperGraphicRaycast.h"

#include "host/util/Log.h"
#include "platform/engine/SceneObject.h"

namespace superGraphicRaycast {

using HalvaneEngine::SceneObject;
using HalvaneEngine::EventSystems::BaseEventData;
using HalvaneEngine::EventSystems::ExecuteEvents;
using HalvaneEngine::EventSystems::PointerEventData;
using HalvaneEngine::EventSystems::RaycastResult;

// Decides which UI hits reach the event system. The static calls of SuperGraphicRaycast write to
// one shared state object, and Raycast reads it: below an open count of 1 it adds nothing,
// otherwise it takes the base raycaster's hits, filters them by tag if asked, and then offers each
// remaining entry to hitFun, dropping those that a handler took.
System::Ref<SuperGraphicRaycastScript> SuperGraphicRaycastScript::_Instance;

SuperGraphicRaycastScript* SuperGraphicRaycastScript::Instance() {
  if (!HalvaneEngine::IsAlive(_Instance)) {
    auto go = System::MakeRef<SceneObject>(ObjectName);
    _Instance = go->AddComponent<SuperGraphicRaycastScript>();
  }
  return _Instance.get();
}

void SuperGraphicRaycast::SetIsOpen(bool isOpen, const std::string& note) {
  (void)note;
  SuperGraphicRaycastScript* state = SuperGraphicRaycastScript::Instance();
  // The count starts at 1, so two close requests bring it to -1 and two open requests are needed
  // before hits happen again.
  state->isOpen += isOpen ? 1 : -1;
  if (state->isOpen > 1) Quick::Log::Error("SuperGraphicRaycast.SetOpen error!");
}

void SuperGraphicRaycast::SetFilter(bool val) { SuperGraphicRaycastScript::Instance()->filter = val; }

void SuperGraphicRaycast::AddFilterTag(const std::string& tag) {
  // Only the key matters, as Raycast tests for its presence; adding a tag twice keeps one entry,
  // and one removal drops it.
  SuperGraphicRaycastScript::Instance()->tagDic.emplace(tag, true);
}

void SuperGraphicRaycast::RemoveFilterTag(const std::string& tag) {
  SuperGraphicRaycastScript::Instance()->tagDic.erase(tag);
}

bool SuperGraphicRaycast::hitFun(SceneObject* target, BaseEventData* eventData) {
  return ExecuteEvents::Execute<IPointerHitHandler>(target, eventData, &IPointerHitHandler::OnPointerHit);
}

void SuperGraphicRaycast::Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList) {
  SuperGraphicRaycastScript* state = SuperGraphicRaycastScript::Instance();
  if (state->isOpen < 1) return;
  GraphicRaycaster::Raycast(eventData, resultAppendList);
  if (state->filter) {
    // Going from the last entry to the first, an erase moves only entries already checked.
    for (size_t i = resultAppendList.size(); i-- > 0;) {
      SceneObject* go = resultAppendList[i].gameObject.get();
      // An entry without an object counts as not listed.
      const bool listed = go != nullptr && state->tagDic.count(go->tag()) != 0;
      if (!listed) resultAppendList.erase(resultAppendList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (size_t i = resultAppendList.size(); i-- > 0;) {
    // A handler may change the list's owner objects, so the entry's object is held for the call.
    System::Ref<SceneObject> go = resultAppendList[i].gameObject;
    if (hitFun(go.get(), static_cast<BaseEventData*>(eventData))) {
      resultAppendList.erase(resultAppendList.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

}  // namespace superGraphicRaycast
