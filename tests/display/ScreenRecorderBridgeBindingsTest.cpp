// The inert screen-recording bridge: its one instance and wake-up rule, and the script class CS.ScreenRecorderBridge.
#include <gtest/gtest.h>

#include <string>

#include "display/bridges/ScreenRecorderBridge.h"
#include "platform/engine/SceneObject.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace {

using namespace HalvaneEngine;

// SetUp calls HostFixture::SetUp directly, so it resets the player loop and exports the bindings
// itself before the script aliases H and B can be defined. The bridge's statics are reset on both
// sides of a test, because an instance left over would make the next test's bridges remove
// themselves.
class ScreenRecorderBridgeBindingsTest : public EngineBindingTest::EngineBindingFixture {
protected:
  void SetUp() override {
    HostTest::HostFixture::SetUp();
    PlayerLoop::Reset();
    ScreenRecorderBridge::ResetStatics();
    Quick::JsBindingExport::Export(ctx);
    Run("globalThis.H = HalvaneEngine; globalThis.B = CS.ScreenRecorderBridge;");
    firstErrorLine = true;
  }
  void TearDown() override {
    ScreenRecorderBridge::ResetStatics();
    EngineBindingFixture::TearDown();
  }
};

TEST_F(ScreenRecorderBridgeBindingsTest, OneInstanceAndFurtherBridgesRemoveThemselves) {
  // This bridge is added before any instance exists, so it stays, but Instance() still makes its
  // own object instead of adopting it.
  auto early = System::MakeRef<SceneObject>("Early");
  auto earlyBridge = early->AddComponent<ScreenRecorderBridge>();
  ScreenRecorderBridge* bridge = ScreenRecorderBridge::Instance();
  EXPECT_NE(bridge, earlyBridge.get()) << "a bridge the scene brought is not the instance";
  EXPECT_EQ(ScreenRecorderBridge::Instance(), bridge);
  EXPECT_EQ(bridge->sceneObject()->name(), "ScreenRecorderBridge");

  auto late = System::MakeRef<SceneObject>("Late");
  late->AddComponent<ScreenRecorderBridge>();
  // The late object's removal is checked after a full frame, not straight after AddComponent.
  PlayerLoop::Tick();
  EXPECT_FALSE(IsAlive(late)) << "a bridge added while the instance exists removes its object";
  EXPECT_TRUE(IsAlive(early));

  EngineObject::DestroyImmediate(bridge->sceneObject());
  // With its object destroyed, the old instance no longer counts and a live one has to be
  // returned.
  ScreenRecorderBridge* again = ScreenRecorderBridge::Instance();
  EXPECT_TRUE(IsAlive(again));

  std::string got;
  // Without a callback the message must pass quietly; the second call then shows that the text
  // reaches the callback unchanged.
  again->OnFinishPreview("none");
  again->onFinishPreviewCallback = [&](const std::string& s) { got = s; };
  again->OnFinishPreview("shared");
  EXPECT_EQ(got, "shared");
}

TEST_F(ScreenRecorderBridgeBindingsTest, ScriptsSeeAnInertRecorder) {
  // The comma expressions run their calls first and yield the last value, so the first case shows
  // that writing true to the switches still reads back false. The argument cases pin the type
  // check: OnFinishPreview takes a string and refuses both a missing argument and a number.
  const HostTest::ScriptCase cases[] = {
      {"(B.IsCameraEnabled = true, B.IsMicrophoneEnabled = true, B.IsCameraEnabled + ',' + B.IsMicrophoneEnabled)",
       "false,false"},
      {"(B.StartRecording(), B.IsRecording + ',' + B.PresentPreviewView())", "false,false"},
      {"[B.IsScreenRecorderAvailable, B.IsBroadcastingApiAvailable, B.IsBroadcasting].join(',')",
       "false,false,false"},
      {"(B.StartBroadcasting(), B.StopBroadcasting(), B.CancelRecording(), B.StopRecording(),"
       " B.DismissPreviewView(), 'done')", "done"},
      {"B.Instance === B.Instance && B.Instance instanceof H.FrameBehaviour", "true"},
      {"B.Instance.OnFinishPreview()", "error: arguments not match."},
      {"B.Instance.OnFinishPreview(3)", "error: arguments not match."},
      {"B.Instance.OnFinishPreview('mail')", "undefined"},
      {"B.Instance.OnStartRecording(1)", "error: arguments not match."},
      {"B.StartRecording(1)", "error: arguments not match."},
      {"String(B.Instance.OnStopRecording())", "undefined"},
      {"new B() instanceof B", "true"},
      {"B.length + ',' + B.prototype.OnStopBroadcasting.length + ',' + B.PresentPreviewView.length", "0,1,0"},
      {"Object.getPrototypeOf(B.prototype) === H.FrameBehaviour.prototype", "true"},
  };
  Check(cases);
}

}  // namespace
