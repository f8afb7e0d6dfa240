// The bridge's one instance, its wake-up rule and the notification hand-off.
#include "display/bridges/ScreenRecorderBridge.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"

namespace {

// Keeps one persistent component that forwards the recorder's notifications to optional callbacks.
// Instance() makes the scene object and its component when no live one is stored, and Awake uses
// the same stored reference to decide whether a waking bridge stays or removes its object. The
// notification methods share Run, which passes over an unset callback, so a notification may
// arrive before anyone has subscribed.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<ScreenRecorderBridge>(), true);

// A function-local static is built on first use, so it does not depend on the order in which other
// files' statics are initialised.
System::Ref<ScreenRecorderBridge>& StoredInstance() {
  static System::Ref<ScreenRecorderBridge> instance;
  return instance;
}

template <class F, class... A>
void Run(const F& callback, const A&... args) {
  // Calling an empty std::function throws std::bad_function_call, hence the test.
  if (callback) callback(args...);
}

}  // namespace

ScreenRecorderBridge* ScreenRecorderBridge::Instance() {
  System::Ref<ScreenRecorderBridge>& stored = StoredInstance();
  // Liveness is tested, not just null, so a stored instance that is no longer alive is replaced by
  // a new one.
  if (!HalvaneEngine::IsAlive(stored)) {
    auto go = System::MakeRef<HalvaneEngine::SceneObject>(kObjectName);
    // The wake-up runs while no live instance is stored, so this one is kept and made persistent.
    stored = go->AddComponent<ScreenRecorderBridge>();
  }
  return stored.get();
}

void ScreenRecorderBridge::ResetStatics() { StoredInstance() = nullptr; }

void ScreenRecorderBridge::Awake() {
  if (HalvaneEngine::IsAlive(StoredInstance())) {
    // The whole scene object goes, with whatever other components sit on it.
    HalvaneEngine::EngineObject::Destroy(sceneObject());
    return;
  }
  HalvaneEngine::EngineObject::DontDestroyOnLoad(sceneObject());
}

void ScreenRecorderBridge::OnStartRecording() { Run(onStartRecordingCallback); }
void ScreenRecorderBridge::OnCancelRecording() { Run(onCancelRecordingCallback); }
void ScreenRecorderBridge::OnStopRecording() { Run(onStopRecordingCallback); }
void ScreenRecorderBridge::OnStopRecordingWithError(const std::string& error) {
  Run(onStopRecordingWithErrorCallback, error);
}
void ScreenRecorderBridge::OnFinishPreview(const std::string& activityType) {
  Run(onFinishPreviewCallback, activityType);
}
void ScreenRecorderBridge::OnStartBroadcasting(const std::string& error) { Run(onStartBroadcastingCallback, error); }
void ScreenRecorderBridge::OnStopBroadcasting(const std::string& error) { Run(onStopBroadcastingCallback, error); }
