// The worker-thread runner: one new thread per job, callbacks handed back in the frame that finds it ended.
#include "resources/ThreadScript.h"

#include <chrono>
#include <exception>

#include "host/util/Log.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/system/Exception.h"
#include "resources/HiddenService.h"

namespace Quick {

namespace {
System::Ref<ThreadScript>& Current() {
  static System::Ref<ThreadScript> current;
  return current;
}
}  // namespace

ThreadScript::~ThreadScript() { JoinAll(); }

System::Ref<ThreadScript> ThreadScript::Instance() { return HiddenComponent(Current(), "ThreadScriptGameObject"); }

void ThreadScript::Awake() {
  // A virtual frame waits (up to its interval) for running jobs, so their results land in the next frame.
  _poller = HalvaneEngine::PlayerLoop::AddFramePoller(
      [this] {
        for (const Worker& w : _checkList)
          if (!w.done->load()) return true;
        return false;
      },
      [this](double waitSeconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
        while (std::chrono::steady_clock::now() < until) {
          for (const Worker& w : _checkList)
            if (w.done->load()) return;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
}

void ThreadScript::OnDestroy() {
  if (_poller != 0) HalvaneEngine::PlayerLoop::RemoveFramePoller(_poller);
  _poller = 0;
  JoinAll();
}

void ThreadScript::JoinAll() {
  for (Worker& w : _checkList)
    if (w.thread.joinable()) w.thread.join();
  _checkList.clear();
  _callBackList.clear();
}

size_t ThreadScript::running() const {
  size_t n = 0;
  for (const Worker& w : _checkList) n += w.done->load() ? 0 : 1;
  return n;
}

void ThreadScript::Add(DataJob job, System::Ref<System::Object> data, Callback callback) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  _callBackList.push_back(std::move(callback));
  std::thread thread([job = std::move(job), data = std::move(data), done]() mutable {
    try {
      if (job) job(data);
    } catch (...) {
      // The error stays inside the thread; the callback still runs.
    }
    data = nullptr;
    done->store(true);
  });
  _checkList.push_back(Worker{std::move(thread), done});
}

void ThreadScript::Add(Job job, Callback callback) {
  Add([job = std::move(job)](const System::Ref<System::Object>&) {
        if (job) job();
      },
      nullptr, std::move(callback));
}

void ThreadScript::Update() {
  if (_checkList.empty()) return;
  for (size_t i = _checkList.size(); i-- > 0;) {
    if (!_checkList[i].done->load()) continue;
    _checkList[i].thread.join();
    _tmpCallBackList.push_back(std::move(_callBackList[i]));
    _callBackList.erase(_callBackList.begin() + static_cast<std::ptrdiff_t>(i));
    _checkList.erase(_checkList.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The list is emptied before the calls, so a callback that throws (or adds a job) leaves nothing half done.
  std::vector<Callback> collected;
  collected.swap(_tmpCallBackList);
  for (Callback& callback : collected) {
    if (!callback) continue;
    try {
      callback();
    } catch (const System::Exception& e) {
      Log::Error("[ThreadScript] callback failed:", e.ToString());
    } catch (const std::exception& e) {
      Log::Error("[ThreadScript] callback failed:", e.what());
    }
  }
}

}  // namespace Quick
