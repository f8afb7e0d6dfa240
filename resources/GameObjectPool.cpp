// The template pool's hand-out and return.
#include "resources/GameObjectPool.h"

#include "platform/system/Exception.h"

using HalvaneEngine::SceneObject;

// Hands out copies of templates and takes them back for reuse. The copies sit in one list per
// template name, and a flag on the item tells whether it is out, so a request looks for a free
// copy before instantiating. Clearing a template returns all its copies at once, including those a
// caller still holds.
void GameObjectPool::PoolItem::Destory() {
  isUse = false;
  obj->SetActive(false);
}

System::Ref<GameObjectPool::PoolItem> GameObjectPool::GetObject(SceneObject* _template) {
  if (_template == nullptr) throw System::ArgumentNullException("template");
  // Creates the list on first use of the name. Templates with equal names share a list, so one may
  // receive copies of the other.
  std::vector<System::Ref<PoolItem>>& items = pool[_template->name()];
  for (const System::Ref<PoolItem>& item : items) {
    if (item->isUse) continue;
    item->isUse = true;
    item->obj->SetActive(true);
    return item;
  }
  auto copy = HalvaneEngine::EngineObject::Instantiate(System::Ref<SceneObject>(_template));
  // Enters the list already marked as in use, so the next request passes over it.
  auto item = System::MakeRef<PoolItem>(true, copy);
  items.push_back(item);
  return item;
}

System::Ref<SceneObject> GameObjectPool::GetGameObject(SceneObject* _template) { return GetObject(_template)->obj; }

void GameObjectPool::ClearObject(SceneObject* _template) {
  if (_template == nullptr) throw System::ArgumentNullException("template");
  auto found = pool.find(_template->name());
  if (found == pool.end()) return;
  for (const System::Ref<PoolItem>& item : found->second) item->Destory();
}
