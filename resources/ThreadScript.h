// ThreadScript: runs each job on a thread of its own and calls the job's callback on the main thread once the
// thread has ended.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"

namespace Quick {

class ThreadScript final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", ThreadScript, HalvaneEngine::FrameBehaviour);

public:
  using Job = std::function<void()>;
  using DataJob = std::function<void(const System::Ref<System::Object>& data)>;
  using Callback = std::function<void()>;

  ThreadScript() = default;
  ~ThreadScript() override;

  // The runner, on the hidden object "ThreadScriptGameObject"; made again when its component has gone.
  static System::Ref<ThreadScript> Instance();

  // Main thread only. A job that throws ends its thread; its callback runs all the same.
  void Add(DataJob job, System::Ref<System::Object> data, Callback callback);
  void Add(Job job, Callback callback);

  // Jobs whose callbacks have not run yet.
  size_t pending() const { return _checkList.size(); }
  // Jobs whose threads have not ended yet (their callbacks run in the first frame after).
  size_t running() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void JoinAll();

  std::vector<Callback> _callBackList;
  std::vector<Worker> _checkList;
  std::vector<Callback> _tmpCallBackList;
  int32_t _poller = 0;
};

}  // namespace Quick
