// AsyncOperation: completion and its handlers.
#include "platform/engine/AsyncOperation.h"

#include "platform/engine/CallbackGuard.h"

namespace HalvaneEngine {

AsyncOperation::~AsyncOperation() = default;

int32_t AsyncOperation::AddCompleted(std::function<void(AsyncOperation*)> handler) {
  if (_isDone) {
    CallbackGuard::Run([&] { handler(this); });
    return 0;
  }
  return _completed.Add(std::move(handler));
}

void AsyncOperation::Complete() {
  if (_isDone) return;
  _isDone = true;
  _progress = 1.0f;
  // Handlers may drop the last other reference to this operation.
  System::Ref<AsyncOperation> self(this);
  _completed.Invoke(this);
  _completed.Clear();
}

}  // namespace HalvaneEngine
