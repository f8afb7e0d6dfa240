// The garbage-collection helper: frees host memory, starts the engine's unloading of unused assets and calls
// back one frame later.
#pragma once

#include <functional>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Ref.h"

namespace Quick {

class JsFunction;

// Routines live on this component: destroying or deactivating its scene object stops them, and their actions
// are then never called.
class GC : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", GC, HalvaneEngine::FrameBehaviour);

public:
  GC() = default;

  // One pass: the host heap's free memory handed back, the engine's unload of unreferenced assets started, and
  // the action (if any) called in the next frame, whether or not the unloading has finished by then.
  void UnloadUnusedAssets(std::function<void()> action);
  // Two passes in a row, then the script function (if any) with no arguments, two frames after the call; a
  // script error is logged under "Call".
  void UnloadUnusedAssets(System::Ref<JsFunction> function);

private:
  // The waiting routine: one step that yields the operation's done flag, then the action.
  HalvaneEngine::LambdaRoutine::Step WaitUnloadFinish(System::Ref<HalvaneEngine::AsyncOperation> operation,
                                                      std::function<void()> action);
};

}  // namespace Quick
