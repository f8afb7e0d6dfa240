// The path-keyed material and animator controller caches.
#include "resources/AnimatorFactory.h"

#include "resources/TextureFactory.h"

namespace materialFactory {

using HalvaneEngine::Material;
using System::Ref;

MaterialFactory& MaterialFactory::Instance() {
  static Ref<MaterialFactory> instance(new MaterialFactory());
  return *instance;
}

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
  auto state = std::make_shared<State>(State{paths, std::vector<Ref<Material>>(paths.size()), paths.size(), std::move(callback)});
  auto step = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakStep = step;
  *step = [this, state, weakStep] {
    size_t index = state->n - 1;
    auto next = weakStep.lock();
    GetMaterial(state->paths[index], [state, index, next](const Ref<Material>& item) {
      state->result[index] = item;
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
  return _cache.Get(path, [path, callback](const Ref<RuntimeAnimatorController>& controller) {
    if (controller) controller->set_name(path);
    if (callback) callback(controller);
  });
}

void AnimatorFactory::Dispose(bool force) {
  _cache.Dispose(force, [](HalvaneEngine::EngineObject* item) { Quick::UnloadEngineAsset(item); });
}

}  // namespace animatorFactoty
