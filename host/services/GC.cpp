// The collection pass and its one-frame wait.
#include "host/services/GC.h"

#include <malloc.h>

#include "host/handles/JsFunction.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Resources.h"

namespace Quick {

void GC::UnloadUnusedAssets(std::function<void()> action) {
  // Host objects are freed as their last reference goes, so a full collection has nothing left to find; what it
  // would achieve is memory handed back to the system.
  ::malloc_trim(0);
  System::Ref<HalvaneEngine::AsyncOperation> operation = HalvaneEngine::Resources::UnloadUnusedAssets();
  StartCoroutine(WaitUnloadFinish(std::move(operation), std::move(action)));
}

void GC::UnloadUnusedAssets(System::Ref<JsFunction> function) {
  // The routines run only while this component lives.
  UnloadUnusedAssets([this, function = std::move(function)]() {
    UnloadUnusedAssets([function]() {
      if (function) function->Call();
    });
  });
}

HalvaneEngine::LambdaRoutine::Step GC::WaitUnloadFinish(System::Ref<HalvaneEngine::AsyncOperation> operation,
                                                        std::function<void()> action) {
  return
      [step = 0, operation = std::move(operation), action = std::move(action)]() mutable -> std::optional<System::Any> {
        if (step++ == 0) {
          // A plain value resumes the routine in the next frame, whatever the flag says.
          return System::Any(operation->isDone());
        }
        if (action) action();
        return std::nullopt;
      };
}

}  // namespace Quick
