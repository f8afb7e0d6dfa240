// The operation SendWebRequest returns: done when its web request is.
#pragma once

#include "platform/engine/AsyncOperation.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {

// Ties an asynchronous operation to the web request it reports on. The request drives it as a
// friend, through private calls for progress and completion, so other code cannot finish it.
class EngineWebRequest;

class WebRequestAsyncOperation final : public AsyncOperation {
  DRUNE_CLASS("HalvaneEngine", WebRequestAsyncOperation, AsyncOperation);

public:
  explicit WebRequestAsyncOperation(System::Ref<EngineWebRequest> request);
  ~WebRequestAsyncOperation() override;

  const System::Ref<EngineWebRequest>& webRequest() const { return _request; }

private:
  friend class EngineWebRequest;
  void Advance(float progress) { SetProgress(progress); }
  void Finish() { Complete(); }

  // Keeps the request and its result readable for as long as the operation is held.
  System::Ref<EngineWebRequest> _request;
};

}  // namespace HalvaneEngine
