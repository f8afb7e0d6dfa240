// The two caches of the same shape that nothing calls yet: materials by path and animator controllers by path.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/engine/render/Material.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "resources/CacheUnit.h"

namespace Quick {

// A path-keyed cache whose Dispose unloads, by the engine, every entry with force set or a use count of exactly 0.
template <class T>
class PathCache {
public:
  using Callback = typename CountedUnit<T>::Callback;

  System::Ref<T> Get(const std::string& path, Callback callback) {
    auto it = dic.find(path);
    System::Ref<CountedUnit<T>> unit;
    if (it == dic.end()) {
      unit = System::Ref<CountedUnit<T>>(new CountedUnit<T>(path));
      dic.emplace(path, unit);
    } else {
      unit = it->second;
    }
    return unit->Request(std::move(callback));
  }
  void AddUseNum(const std::string& path) {
    if (auto it = dic.find(path); it != dic.end()) it->second->AddUseNum();
  }
  void DelUseNum(const std::string& path) {
    if (auto it = dic.find(path); it != dic.end()) it->second->DelUseNum();
  }
  void Dispose(bool force, const std::function<void(HalvaneEngine::EngineObject*)>& unload) {
    for (auto it = dic.begin(); it != dic.end();) {
      if (force || it->second->useNum == 0) {
        unload(it->second->data.get());
        it = dic.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::map<std::string, System::Ref<CountedUnit<T>>> dic;
};

}  // namespace Quick

namespace materialFactory {

class MaterialFactory final : public System::Object {
  DRUNE_CLASS("materialFactory", MaterialFactory, System::Object);

public:
  using Callback = std::function<void(const System::Ref<HalvaneEngine::Material>&)>;
  static MaterialFactory& Instance();

  System::Ref<HalvaneEngine::Material> GetMaterial(const std::string& path, Callback callback) {
    return _cache.Get(path, std::move(callback));
  }
  // One at a time, last to first; the callback gets them in list order (an empty list: at once).
  void GetMaterials(const std::vector<std::string>& paths,
                    std::function<void(const std::vector<System::Ref<HalvaneEngine::Material>>&)> callback);
  void AddUseNum(const std::string& path) { _cache.AddUseNum(path); }
  void DelUseNum(const std::string& path) { _cache.DelUseNum(path); }
  void Dispose(bool force);
  size_t size() const { return _cache.dic.size(); }

private:
  MaterialFactory() = default;
  Quick::PathCache<HalvaneEngine::Material> _cache;
};

}  // namespace materialFactory

namespace animatorFactoty {

class AnimatorFactory final : public System::Object {
  DRUNE_CLASS("animatorFactoty", AnimatorFactory, System::Object);

public:
  using Callback = std::function<void(const System::Ref<HalvaneEngine::RuntimeAnimatorController>&)>;
  static AnimatorFactory& Instance();

  // The delivered controller takes the path as its name.
  System::Ref<HalvaneEngine::RuntimeAnimatorController> GetAnimator(const std::string& path, Callback callback);
  void AddUseNum(const std::string& path) { _cache.AddUseNum(path); }
  void DelUseNum(const std::string& path) { _cache.DelUseNum(path); }
  void Dispose(bool force);
  size_t size() const { return _cache.dic.size(); }

private:
  AnimatorFactory() = default;
  Quick::PathCache<HalvaneEngine::RuntimeAnimatorController> _cache;
};

// The animator table asset: controllers by name, from the text asset at PATH/FILE_NAME (docs/formats.md: a JSON
// object of two parallel arrays, `names` and `animators`, each animator in the controller format).
class AnimatorControllerManager final : public HalvaneEngine::EngineObject {
  DRUNE_CLASS("animatorFactoty", AnimatorControllerManager, HalvaneEngine::EngineObject);

public:
  static constexpr const char* PATH = "Assets/Arts/animation";
  static constexpr const char* FILE_NAME = "animators.asset";

  AnimatorControllerManager() = default;

  // Loads the table through the asset manager; the callback runs when it has arrived (also when it is missing or
  // unreadable, which logs one error and leaves Instance null).
  static void Init(std::function<void()> callback);
  // Builds the table from the loaded asset, makes it the instance, and calls back.
  static void LoadOK(const System::Ref<AnimatorControllerManager>& asset, const std::function<void()>& callback);
  // The loaded table, or null before Init has finished.
  static AnimatorControllerManager* Instance();
  // For tests.
  static void ResetStatics();
  // Reads the table's text; FormatException with the place and the fault.
  static System::Ref<AnimatorControllerManager> FromJson(std::string_view json);

  System::Ref<HalvaneEngine::RuntimeAnimatorController> GetAnimator(const std::string& name) const;
  // Stores the two arrays (the table is built by InitDic).
  void Save(std::vector<std::string> names, std::vector<System::Ref<HalvaneEngine::RuntimeAnimatorController>> animators);
  // The table from the arrays in order: a repeated name is an error (logged; the first stays); a name without an
  // animator is skipped.
  void InitDic();

  std::vector<std::string> names;
  std::vector<System::Ref<HalvaneEngine::RuntimeAnimatorController>> animators;

private:
  std::map<std::string, System::Ref<HalvaneEngine::RuntimeAnimatorController>> dic;
};

}  // namespace animatorFactoty
