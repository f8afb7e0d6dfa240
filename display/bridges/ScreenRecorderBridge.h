// The screen-recording and broadcasting bridge: every recorder operation inert on this platform, and one
// persistent component that passes the recorder's notifications to callbacks.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/FrameBehaviour.h"

// The instance lives on the scene object "ScreenRecorderBridge", which survives scene loads; a further bridge
// added while the instance exists removes its own object when it wakes.
class ScreenRecorderBridge : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", ScreenRecorderBridge, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char kObjectName[] = "ScreenRecorderBridge";

  ScreenRecorderBridge() = default;

  static ScreenRecorderBridge* Instance();

  static void StartRecording() {}
  static void CancelRecording() {}
  static void StopRecording() {}
  static bool PresentPreviewView() { return false; }
  static void DismissPreviewView() {}
  static bool IsScreenRecorderAvailable() { return false; }
  static bool IsRecording() { return false; }
  static bool IsCameraEnabled() { return false; }
  static void set_IsCameraEnabled(bool) {}
  static bool IsMicrophoneEnabled() { return false; }
  static void set_IsMicrophoneEnabled(bool) {}
  static bool IsBroadcastingApiAvailable() { return false; }
  static void StartBroadcasting() {}
  static void StopBroadcasting() {}
  static bool IsBroadcasting() { return false; }

  // Each runs its callback when one is set.
  void OnStartRecording();
  void OnCancelRecording();
  void OnStopRecording();
  void OnStopRecordingWithError(const std::string& error);
  void OnFinishPreview(const std::string& activityType);
  void OnStartBroadcasting(const std::string& error);
  void OnStopBroadcasting(const std::string& error);

  void Awake() override;

  std::function<void()> onStartRecordingCallback;
  std::function<void()> onCancelRecordingCallback;
  std::function<void()> onStopRecordingCallback;
  std::function<void(const std::string&)> onStopRecordingWithErrorCallback;
  std::function<void(const std::string&)> onFinishPreviewCallback;
  std::function<void(const std::string&)> onStartBroadcastingCallback;
  std::function<void(const std::string&)> onStopBroadcastingCallback;

  // For tests: forgets the instance.
  static void ResetStatics();
};
