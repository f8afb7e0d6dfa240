// CS.ScreenRecorderBridge: the inert recorder's state and commands on the class, the notifications on objects.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "display/bridges/ScreenRecorderBridge.h"

namespace Quick {

// Splits the recorder between the script class and its objects. State and commands are static
// entries, reached as CS.ScreenRecorderBridge members, while the On... notifications are instance
// methods and need an object to be called on. The host class lives in the global namespace, hence
// the leading ::, and "CS" is just the name scripts see.
DRUNE_JS_BINDING(ScreenRecorderBridgeJsBinding, ::ScreenRecorderBridge);

void ScreenRecorderBridgeJsBinding::Export() {
  using B = ::ScreenRecorderBridge;
  ClassBuilder<B> c(*this, "CS");
  c.constructors<Ctor<>>();
  c.static_property("IsScreenRecorderAvailable", &B::IsScreenRecorderAvailable);
  c.static_property("IsRecording", &B::IsRecording);
  // The camera and microphone switches are the two properties here registered with a setter
  // function, so script writes to them go through host code.
  c.static_property("IsCameraEnabled", &B::IsCameraEnabled, &B::set_IsCameraEnabled);
  c.static_property("IsMicrophoneEnabled", &B::IsMicrophoneEnabled, &B::set_IsMicrophoneEnabled);
  c.static_property("IsBroadcastingApiAvailable", &B::IsBroadcastingApiAvailable);
  c.static_property("IsBroadcasting", &B::IsBroadcasting);
  c.static_property("Instance", &B::Instance);
  c.static_method("StartRecording", &B::StartRecording);
  c.static_method("CancelRecording", &B::CancelRecording);
  c.static_method("StopRecording", &B::StopRecording);
  c.static_method("PresentPreviewView", &B::PresentPreviewView);
  c.static_method("DismissPreviewView", &B::DismissPreviewView);
  c.static_method("StartBroadcasting", &B::StartBroadcasting);
  c.static_method("StopBroadcasting", &B::StopBroadcasting);
  // From here on the entries use method and not static_method, because these functions act on one
  // recorder object.
  c.method("OnStartRecording", &B::OnStartRecording);
  c.method("OnCancelRecording", &B::OnCancelRecording);
  c.method("OnStopRecording", &B::OnStopRecording);
  c.method("OnStopRecordingWithError", &B::OnStopRecordingWithError);
  c.method("OnFinishPreview", &B::OnFinishPreview);
  c.method("OnStartBroadcasting", &B::OnStartBroadcasting);
  c.method("OnStopBroadcasting", &B::OnStopBroadcasting);
}

}  // namespace Quick
