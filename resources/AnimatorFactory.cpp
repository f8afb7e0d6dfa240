// The path-keyed material and animator controller caches.
#include "resources/AnimatorFactory.h"

#include <nlohmann/json.hpp>

#include "host/util/Log.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/anim/AnimJson.h"
#include "platform/system/Exception.h"
#include "resources/AssetManager.h"
#include "resources/TextureFactory.h"

namespace materialFactory {

using HalvaneEngine::Material;
using System::Ref;

// Built on the first call and held by the static reference until the program exits; the private
// constructor leaves this as the way to get one.
MaterialFactory& MaterialFactory::Instance() {
  static Ref<MaterialFactory> instance(new MaterialFactory());
  return *instance;
}

// Chains GetMaterial calls so that each load starts from the callback of the one before. For three
// paths, n is 3 and index 2 loads first, then 1, then 0.
void MaterialFactory::GetMaterials(const std::vector<std::string>& paths,
                                   std::function<void(const std::vector<Ref<Material>>&)> callback) {
  if (paths.empty()) {
    if (callback) callback({});
    return;
  }
  struct State {
    std::vector<std::string> paths;
    std::vector<Ref<Material>> result;
    size_t n;
    std::function<void(const std::vector<Ref<Material>>&)> callback;
  };
  // The paths are copied because the loads may outlast the caller's list. The result is sized up
  // front, so each item goes to its own index although they arrive last to first.
  auto state = std::make_shared<State>(State{paths, std::vector<Ref<Material>>(paths.size()), paths.size(), std::move(callback)});
  auto step = std::make_shared<std::function<void()>>();
  // The function holds itself only weakly, since a strong reference would be a cycle that never
  // frees. The pending load's callback holds the strong one, which keeps the chain alive between
  // loads.
  std::weak_ptr<std::function<void()>> weakStep = step;
  *step = [this, state, weakStep] {
    size_t index = state->n - 1;
    auto next = weakStep.lock();
    GetMaterial(state->paths[index], [state, index, next](const Ref<Material>& item) {
      state->result[index] = item;
      // The count drops before the next step runs, as that step takes its index from it. A null
      // item is stored and counted like the others, so it leaves a gap in the result but does not
      // stop the chain.
      if (--state->n == 0) {
        if (state->callback) state->callback(state->result);
      } else if (next) {
        (*next)();
      }
    });
  };
  (*step)();
}

void MaterialFactory::Dispose(bool force) {
  // The cache picks the entries and erases each one after this call, so its own reference still
  // holds the item during the unload.
  _cache.Dispose(force, [](HalvaneEngine::EngineObject* item) { Quick::UnloadEngineAsset(item); });
}

}  // namespace materialFactory

namespace animatorFactoty {

using HalvaneEngine::RuntimeAnimatorController;
using System::Ref;

AnimatorFactory& AnimatorFactory::Instance() {
  static Ref<AnimatorFactory> instance(new AnimatorFactory());
  return *instance;
}

Ref<RuntimeAnimatorController> AnimatorFactory::GetAnimator(const std::string& path, Callback callback) {
  // The path is captured by value for a delivery after this call returns. A null controller skips
  // the naming but still reaches the callback.
  return _cache.Get(path, [path, callback](const Ref<RuntimeAnimatorController>& controller) {
    if (controller) controller->set_name(path);
    if (callback) callback(controller);
  });
}

void AnimatorFactory::Dispose(bool force) {
  _cache.Dispose(force, [](HalvaneEngine::EngineObject* item) { Quick::UnloadEngineAsset(item); });
}

namespace {

// Returned by reference so that LoadOK and ResetStatics can replace the table that Instance reads.
Ref<AnimatorControllerManager>& TableInstance() {
  static Ref<AnimatorControllerManager> instance;
  return instance;
}

}  // namespace

// The pointer is borrowed: a later LoadOK or ResetStatics drops the reference behind it.
AnimatorControllerManager* AnimatorControllerManager::Instance() { return TableInstance().get(); }

void AnimatorControllerManager::ResetStatics() { TableInstance() = nullptr; }

void AnimatorControllerManager::Init(std::function<void()> callback) {
  std::string path = std::string(PATH) + "/" + FILE_NAME;
  Quick::AssetManager::Instance().GetAsset<HalvaneEngine::TextAsset>(
      path, [path, callback](const Ref<HalvaneEngine::TextAsset>& text) {
        Ref<AnimatorControllerManager> table;
        if (!text) {
          Quick::Log::Error("[AnimatorControllerManager] The animator table is missing:", path);
        } else {
          try {
            table = FromJson(text->text());
          } catch (const System::FormatException& e) {
            Quick::Log::Error("[AnimatorControllerManager] The animator table cannot be read:", path + ": " + e.Message());
          }
        }
        // Without a table LoadOK is skipped, so the current instance stays as it was, yet the
        // callback still runs and the waiting code goes on.
        if (table) {
          LoadOK(table, callback);
        } else if (callback) {
          callback();
        }
      });
}

void AnimatorControllerManager::LoadOK(const Ref<AnimatorControllerManager>& asset, const std::function<void()>& callback) {
  // The lookup is built before the table becomes the instance, and the callback comes last, so it
  // can already find animators by name. A null asset clears the instance.
  if (asset) asset->InitDic();
  TableInstance() = asset;
  if (callback) callback();
}

Ref<AnimatorControllerManager> AnimatorControllerManager::FromJson(std::string_view json) {
  nlohmann::json j = HalvaneEngine::ParseBounded(json);
  // Checked from the outside in: indexing a non-object would raise the JSON library's own error,
  // which Init does not catch.
  if (!j.is_object()) throw System::FormatException("the table is a JSON object");
  if (!j.contains("names") || !j["names"].is_array() || !j.contains("animators") || !j["animators"].is_array())
    throw System::FormatException("'names' and 'animators' are arrays");
  if (j["names"].size() != j["animators"].size())
    throw System::FormatException("'names' and 'animators' differ in length");
  auto table = System::MakeRef<AnimatorControllerManager>();
  table->set_name(FILE_NAME);
  for (size_t i = 0; i < j["names"].size(); ++i) {
    const auto& n = j["names"][i];
    if (!n.is_string()) throw System::FormatException("names[" + std::to_string(i) + "]: a string is expected");
    // Adds the index to a controller's error, as in "animators[2]: ...". One bad entry rejects the
    // whole table.
    try {
      table->names.push_back(n.get<std::string>());
      table->animators.push_back(RuntimeAnimatorController::FromJson(n.get<std::string>(), j["animators"][i].dump()));
    } catch (const System::FormatException& e) {
      throw System::FormatException("animators[" + std::to_string(i) + "]: " + e.Message());
    }
  }
  // The lookup is still empty here; GetAnimator finds nothing until InitDic has run.
  return table;
}

Ref<RuntimeAnimatorController> AnimatorControllerManager::GetAnimator(const std::string& name) const {
  auto it = dic.find(name);
  return it == dic.end() ? nullptr : it->second;
}

// Leaves the lookup alone, so GetAnimator answers from the old arrays until InitDic runs again.
void AnimatorControllerManager::Save(std::vector<std::string> _names, std::vector<Ref<RuntimeAnimatorController>> _animators) {
  names = std::move(_names);
  animators = std::move(_animators);
}

void AnimatorControllerManager::InitDic() {
  dic.clear();
  // Stops at the shorter array, since Save does not compare the lengths.
  for (size_t i = 0; i < names.size() && i < animators.size(); ++i) {
    // Skipped before the insert, so a null animator does not claim its name: for names a, a with
    // animators null, X, the name a gives X and no error is logged.
    if (!animators[i]) continue;
    if (!dic.emplace(names[i], animators[i]).second)
      Quick::Log::Error("[AnimatorControllerManager] The animator name is there twice:", names[i]);
  }
}

}  // namespace animatorFactoty
