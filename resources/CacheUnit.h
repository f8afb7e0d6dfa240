// The load unit the use-counted caches share: one item per key, its state, its use count and its waiting
// callbacks; the first request starts the load through the asset manager.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"
#include "resources/AssetManager.h"

namespace Quick {

template <class T>
class CountedUnit : public System::Object {
public:
  using Callback = std::function<void(const System::Ref<T>& item)>;

  explicit CountedUnit(std::string key) : name(std::move(key)) {}

  // The item when delivered already (the callback is called at once), else null.
  System::Ref<T> Request(Callback callback) {
    System::Ref<CountedUnit> self(this);
    if (RequestLoad(loadStatus, callBackList, data, std::move(callback), [&] {
          AssetManager::Instance().GetAsset(name, System::TypeOf<T>(),
                                            [self](const System::Ref<HalvaneEngine::EngineObject>& asset) {
                                              self->Deliver(System::StaticRefCast<T>(asset));
                                            });
        }))
      return data;
    return nullptr;
  }

  void Deliver(const System::Ref<T>& item) {
    data = item;
    loadStatus = AssetLoadStatus::Loaded;
    std::vector<Callback> waiting;
    waiting.swap(callBackList);
    for (Callback& callback : waiting)
      if (callback) callback(item);
  }

  void AddUseNum() { ++useNum; }
  void DelUseNum() { --useNum; }
  const System::Ref<T>& Data() const { return data; }
  // Forgets the item.
  void Dispose() { data = nullptr; }

  std::string name;
  System::Ref<T> data;
  AssetLoadStatus loadStatus = AssetLoadStatus::NoLoad;
  int32_t useNum = 0;
  std::vector<Callback> callBackList;
};

}  // namespace Quick
