// The template and material caches.
#include "resources/GameObjectFactory.h"

#include <memory>

#include "host/util/Log.h"

namespace gameObjectFactory {

using HalvaneEngine::Material;
using HalvaneEngine::SceneObject;
using Quick::Log;
using System::Ref;

namespace {

// Keeps two tables of units by name, one for object templates and one for materials, with lookup,
// insertion and cleanup shared as templates. A load request finds or creates the unit for a name
// and hands the callback on to it. Hold and Release only touch the count of a unit that is already
// there, and Dispose later sweeps out units by that count, or the whole table when forced. Names
// are compared exactly, so differently cased spellings are different entries.
template <class Unit>
Ref<Unit> FindIn(const std::map<std::string, Ref<Unit>>& cache, const std::string& name) {
  auto it = cache.find(name);
  return it == cache.end() ? Ref<Unit>() : it->second;
}

// Returns the unit for the name, adding a new one when there is none. The unit enters the table
// before its load is requested, so a second request for the name reaches the same unit.
template <class Unit>
Ref<Unit> FindOrAdd(std::map<std::string, Ref<Unit>>& cache, const std::string& name) {
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  auto unit = System::MakeRef<Unit>(name);
  cache.emplace(name, unit);
  return unit;
}

// Every entry with force set or a use count below 1 forgets its item and leaves the table.
template <class Unit>
void DropUnused(std::map<std::string, Ref<Unit>>& cache, bool force) {
  for (auto it = cache.begin(); it != cache.end();) {
    if (force || it->second->useNum < 1) {
      // Done before the erase because a Ref taken through Find can keep the unit alive after it
      // has left the table.
      it->second->Dispose();
      // erase gives the following entry; incrementing the erased iterator would be invalid.
      it = cache.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

GameObjectFactory& GameObjectFactory::Instance() {
  // This Ref keeps its own reference to the singleton, so Refs made elsewhere from its address
  // never drop the last one.
  static Ref<GameObjectFactory> instance(new GameObjectFactory());
  return *instance;
}

Ref<GameObjectFactoryUnit> GameObjectFactory::Find(const std::string& name) const { return FindIn(_cache, name); }

Ref<SceneObject> GameObjectFactory::GetGameObject(const std::string& name, Callback callback) {
  return FindOrAdd(_cache, name)->GetGameObject(std::move(callback));
}

void GameObjectFactory::GetGameObjects(
    const std::vector<std::string>& names,
    std::function<void(const std::map<std::string, Ref<SceneObject>>&)> callback) {
  if (names.empty()) {
    if (callback) callback({});
    return;
  }
  struct State {
    std::vector<std::string> names;
    std::map<std::string, Ref<SceneObject>> result;
    size_t n;
    std::function<void(const std::map<std::string, Ref<SceneObject>>&)> callback;
  };
  // Shared with the callbacks, since a load may finish after this method has returned.
  auto state = std::make_shared<State>(State{names, {}, names.size(), std::move(callback)});
  auto step = std::make_shared<std::function<void()>>();
  // The function is stored in step, so a strong capture would make it own itself and never be
  // freed.
  std::weak_ptr<std::function<void()>> weakStep = step;
  *step = [this, state, weakStep] {
    // n counts the loads still to finish: with three names the indexes run 2, 1, 0.
    size_t index = state->n - 1;
    // The pending callback carries this strong reference, which keeps the chain alive once the
    // local step is gone.
    auto next = weakStep.lock();
    GetGameObject(state->names[index], [state, index, next](const Ref<SceneObject>& item) {
      // A name listed twice is requested twice but ends as one entry in the map.
      state->result[state->names[index]] = item;
      if (--state->n == 0) {
        if (state->callback) state->callback(state->result);
      } else if (next) {
        (*next)();
      }
    });
  };
  (*step)();
}

// Counts a use only for a name already in the table; an unknown name gives false and adds no
// entry.
bool GameObjectFactory::Hold(const std::string& name) {
  Ref<GameObjectFactoryUnit> unit = Find(name);
  if (!unit) return false;
  unit->AddUseNum();
  return true;
}

// Lowers the count but removes nothing; the entry stays in the table until a later cleanup.
bool GameObjectFactory::Release(const std::string& name) {
  Ref<GameObjectFactoryUnit> unit = Find(name);
  if (!unit) return false;
  unit->DelUseNum();
  return true;
}

void GameObjectFactory::Dispose(bool force) {
  DumpCache("Dispose-A");
  DropUnused(_cache, force);
  DumpCache("Dispose-B");
}

// Takes out one entry whatever its use count, so a held template goes too.
void GameObjectFactory::RemovePreloadGameObject(const std::string& name) {
  auto it = _cache.find(name);
  if (it == _cache.end()) return;
  it->second->Dispose();
  _cache.erase(it);
}

void GameObjectFactory::DumpCache(const std::string& tag) const {
  Log::Debug("GameObject cache: " + tag + " (" + std::to_string(_cache.size()) + ")\n");
}

MaterialFactory& MaterialFactory::Instance() {
  static Ref<MaterialFactory> instance(new MaterialFactory());
  return *instance;
}

Ref<Material> MaterialFactory::LoadMaterial(const std::string& name, Callback callback) {
  return FindOrAdd(_cache, name)->GetSkeletonDataAsset(std::move(callback));
}

Ref<Material> MaterialFactory::GetLoadedMaterial(const std::string& name) const {
  Ref<MaterialFactoryUnit> unit = FindIn(_cache, name);
  return unit ? unit->Data() : Ref<Material>();
}

bool MaterialFactory::Hold(const std::string& name) {
  Ref<MaterialFactoryUnit> unit = FindIn(_cache, name);
  if (!unit) return false;
  unit->AddUseNum();
  return true;
}

bool MaterialFactory::Release(const std::string& name) {
  Ref<MaterialFactoryUnit> unit = FindIn(_cache, name);
  if (!unit) return false;
  unit->DelUseNum();
  return true;
}

void MaterialFactory::Dispose(bool force) {
  DumpCache("Dispose-A");
  DropUnused(_cache, force);
  DumpCache("Dispose-B");
}

// Lists the entries with their use counts, so the dumps before and after Dispose show what was
// dropped.
void MaterialFactory::DumpCache(const std::string& tag) const {
  std::string text = "Material cache: " + tag + " (" + std::to_string(_cache.size()) + ")\n";
  for (const auto& [key, unit] : _cache) text += "\t=> " + key + " " + std::to_string(unit->useNum) + "\n";
  Log::Debug(text);
}

}  // namespace gameObjectFactory
