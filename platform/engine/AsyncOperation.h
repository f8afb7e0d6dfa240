// The engine's handle of an operation that completes over later frames (scene loads, requests).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/Event.h"
#include "platform/engine/YieldInstruction.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {

// Progress runs from 0 to 1; isDone turns true once, together with progress 1, and `completed` is raised then.
// A handler added to `completed` after that runs at once. Subclasses (scene loads, web requests) drive it with
// SetProgress and Complete; one made on its own (the scripts' `new AsyncOperation()`) never completes.
//
// allowSceneActivation matters to scene loads only: while it is false, a load stops at progress 0.9.
class AsyncOperation : public YieldInstruction {
  DRUNE_CLASS("HalvaneEngine", AsyncOperation, YieldInstruction);

public:
  AsyncOperation() = default;
  ~AsyncOperation() override;

  bool isDone() const { return _isDone; }
  float progress() const { return _progress; }
  int32_t priority() const { return _priority; }
  void set_priority(int32_t value) { _priority = value; }
  bool allowSceneActivation() const { return _allowSceneActivation; }
  void set_allowSceneActivation(bool value) { _allowSceneActivation = value; }

  // Adds a completion handler (given this operation); returns the id for RemoveCompleted.
  int32_t AddCompleted(std::function<void(AsyncOperation*)> handler);
  void RemoveCompleted(int32_t id) { _completed.Remove(id); }

protected:
  void SetProgress(float value) { _progress = value; }
  // Marks the operation done (progress 1) and raises `completed`; later calls do nothing.
  void Complete();

private:
  Event<AsyncOperation*> _completed;
  float _progress = 0.0f;
  int32_t _priority = 0;
  bool _isDone = false;
  bool _allowSceneActivation = true;
};

}  // namespace HalvaneEngine
