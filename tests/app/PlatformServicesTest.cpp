// The application's platform wrappers over their recording stand-ins: customer support, notifications, the iOS
// bridge, the web view, log capture, the frame-rate label, the platform helpers and the TCP client.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "app/Fps.h"
#include "app/HalvaneLogRecording.h"
#include "app/HalvaneUtils.h"
#include "app/HalvaneWebView.h"
#include "app/Notifications.h"
#include "app/PalvoIos.h"
#include "app/SuperClient.h"
#include "app/TovaMerle.h"
#include "host/services/Loom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JniObject.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/services/IosNative.h"
#include "platform/services/NotificationPlugin.h"
#include "platform/services/NotificationService.h"
#include "platform/services/SupportSdk.h"
#include "platform/services/WebViewHost.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "resources/UIComponents.h"
#include "tests/app/GameFixture.h"
#include "tests/peers/HttpPeer.h"

namespace AppTest {
namespace {

using HalvaneEngine::JniRegistry;
using HalvaneEngine::SceneObject;
using Platform::Services::SupportSdk;
using System::Any;

// Calls the platform wrappers as the game would, then checks the recorded calls, the log and the
// values that script callbacks collected. Much of the wrappers' state is static, so this base
// fixture resets it on both sides of a test. Work handed over from another thread or a socket
// shows up only when Ticks runs frames, which is why many checks come in pairs, before and after a
// tick. The web view and TCP fixtures build on this one, adding a scene tree and a component with
// recorded callbacks. The TCP tests use real loopback sockets.
class Services : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    Reset();
  }
  // The statics can hold functions made by the test's script, so they are dropped before the base
  // fixture is torn down.
  void TearDown() override {
    Reset();
    AppFixture::TearDown();
  }
  // A wrapper with static state that is left out here would carry its callbacks, counts or
  // installed settings into the next test.
  static void Reset() {
    SupportSdk::Instance().Reset();
    Quick::TovaMerleScript::ResetStatics();
    Quick::TovaMerleUtils::ResetStatics();
    Quick::PalvoIos::ResetStatics();
    Quick::HalvaneWebView::ResetStatics();
    Quick::HalvaneLogRecording::ResetStatics();
    Quick::HalvaneUtils::ResetStatics();
    Platform::Services::NotificationService::Reset();
    Platform::Services::IosNative::Reset();
    Quick::Loom::Reset();
  }
  // Must run before Init, which takes the key and domain from this packaged file and throws when
  // it is absent.
  void SupportSettings() {
    Packaged("TovaMerleSettings.json",
             R"({"apiKey":"0123456789abcdef0123456789abcdef","domain":"support.example.test","platformId":"game_platform_20240101000000000-0123456789abcde"})");
  }
};

// ---- Customer support ----

TEST_F(Services, SupportInstallsFromPackagedSettingsAndNeverLogsThem) {
  SupportSettings();
  auto host = System::MakeRef<SceneObject>("TovaMerle");
  StartRuntime();
  Run("var counts = [];");
  Quick::TovaMerleUtils::SetDidReceiveUnreadMessageCountCallBack(Function("function (c) { counts.push(c); }"));
  Quick::TovaMerleUtils::Init("de", R"({"enableInAppNotification":"yes"})");
  // The second Init changes the language and also leaves a second component and a second callback
  // link, so the checks below expect two count requests and two pushes for one message.
  Quick::TovaMerleUtils::Init("fr", R"({"enableInAppNotification":"yes"})");
  SupportSdk& sdk = SupportSdk::Instance();
  EXPECT_EQ(sdk.InstalledApiKey(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(sdk.InstalledDomain(), "support.example.test");
  // Only the first 16 of the key's 32 characters are searched for, so a log line with a shortened
  // key fails as well.
  EXPECT_FALSE(log.Contains("0123456789abcdef")) << "the key is never logged";
  EXPECT_FALSE(log.Contains("support.example.test"));
  auto languages = sdk.CallsOf("setSDKLanguage");
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages[1].args[0], "fr");

  Ticks(1);  // the first frame registers the receiver and asks for the count
  ASSERT_NE(sdk.Receiver(), nullptr);
  EXPECT_EQ(sdk.CallsOf("requestUnreadMessagesCount").size(), 2u) << "one per component";
  EXPECT_TRUE(sdk.CallReceiver("didReceiveUnreadMessagesCount", "2"));
  EXPECT_EQ(Text("counts.join()"), "2,2") << "each Init adds one more link";
  EXPECT_EQ(Quick::TovaMerleUtils::count(), "2");
  // The upper-case scheme shows that the address reaches the log as it came, with no normalising
  // on the way.
  EXPECT_TRUE(sdk.CallReceiver("displayAttachmentFile", "CONTENT://files/1"));
  EXPECT_TRUE(log.Contains("Tovamerle downloaded attachment with Uri : CONTENT://files/1"));
  EXPECT_TRUE(sdk.CallReceiver("userClickOnAction", R"({"type":"link","data":"https://x.test"})"));
  EXPECT_TRUE(log.Contains("User clicked on action: Type: link, Data: https://x.test"));
  // The survey callback expects a JSON object; an array raises a cast error that passes through
  // CallReceiver to its caller. An unknown callback name, by contrast, only returns false.
  EXPECT_THROW(sdk.CallReceiver("userCompletedCustomerSatisfactionSurvey", "[1]"), System::InvalidCastException);
  EXPECT_FALSE(sdk.CallReceiver("noSuchCallback", ""));
  Run("var ended = 0;");
  Quick::TovaMerleUtils::SetTovamerleSessionEndedCallBack(Function("function () { ended++; }"));
  sdk.CallReceiver("tovamerleSessionEnded", "");
  EXPECT_EQ(Text("ended"), "1");
}

// Click reads the stored count: "0" and "many" lead to the FAQs, while "3" opens the conversation
// and sets the count back to "0". That reset is reported to the callback too, which is why the
// script sees many,3,0. With a single Init there is one link, so each value arrives once.
TEST_F(Services, SupportClickChoosesByCountAndTagsBecomeAList) {
  SupportSettings();
  auto host = System::MakeRef<SceneObject>("TovaMerle");
  StartRuntime();
  Run("var counts = [];");
  Quick::TovaMerleUtils::SetDidReceiveUnreadMessageCountCallBack(Function("function (c) { counts.push(c); }"));
  Quick::TovaMerleUtils::Init("en", "{}");
  SupportSdk& sdk = SupportSdk::Instance();
  Quick::TovaMerleUtils::Click();
  EXPECT_EQ(sdk.CallsOf("showFAQs").size(), 1u) << "count \"0\"";
  Quick::TovaMerleUtils::ReceiveCount("many");
  Quick::TovaMerleUtils::Click();
  EXPECT_EQ(sdk.CallsOf("showFAQs").size(), 2u) << "a count that is no number";
  Quick::TovaMerleUtils::ReceiveCount("3");
  Quick::TovaMerleUtils::Click();
  EXPECT_EQ(Quick::TovaMerleUtils::count(), "0");
  EXPECT_EQ(Text("counts.join()"), "many,3,0");
  auto conversation = sdk.CallsOf("showConversation");
  ASSERT_EQ(conversation.size(), 1u);
  EXPECT_EQ(conversation[0].args[0].begin().key(), "enableContactUs") << "the options keep their order";
  EXPECT_EQ(conversation[0].args[0]["showConversationInfoScreen"], "yes");

  Quick::TovaMerleUtils::AddMetaData("support-tags", "vip");
  Quick::TovaMerleUtils::AddMetaData("level", "12");
  auto meta = sdk.CallsOf("updateMetaData");
  ASSERT_EQ(meta.size(), 2u);
  // Metadata accumulates: the second call sends the earlier entry again along with the new one.
  // The value under support-tags is wrapped in a list, while other values stay plain strings.
  EXPECT_EQ(meta[1].args[0].dump(), R"({"support-tags":["vip"],"level":"12"})");
  Quick::TovaMerleUtils::UpdateMetaData("[1]");
  EXPECT_TRUE(sdk.CallsOf("updateMetaData").back().args[0].is_null()) << "not an object: none";
  Quick::TovaMerleUtils::ShowFAQSectionClick(42);
  EXPECT_EQ(sdk.CallsOf("showFAQSection")[0].args[0], "42");
  Quick::TovaMerleUtils::Login("u1", "Ann");
  // Two arguments become three for the SDK: the id, an empty string in the middle, then the name.
  EXPECT_EQ(sdk.CallsOf("login")[0].args.dump(), R"(["u1","","Ann"])");
}

// A failed install surfaces as an exception from Init and leaves the SDK uninstalled, so later
// calls such as ShowFAQs throw as well instead of doing nothing.
TEST_F(Services, SupportInitWithoutAnObjectConfigFails) {
  SupportSettings();
  auto host = System::MakeRef<SceneObject>("TovaMerle");
  EXPECT_THROW(Quick::TovaMerleUtils::Init("en", "[]"), System::NullReferenceException);
  EXPECT_TRUE(log.Contains("Init TovaMerle failed! Install config not found."));
  EXPECT_FALSE(SupportSdk::Instance().IsInstalled());
  EXPECT_THROW(Quick::TovaMerleUtils::ShowFAQs(), System::NullReferenceException);
  // Settings missing: no install either, and no built-in values.
  Quick::TovaMerleScript::ResetStatics();
  std::filesystem::remove(root / "package/Resources/TovaMerleSettings.json");
  HalvaneEngine::Resources::Refresh();
  // The config is a valid object this time, so the failure comes from the missing settings file
  // alone.
  EXPECT_THROW(Quick::TovaMerleUtils::Init("en", "{}"), System::NullReferenceException);
  EXPECT_FALSE(SupportSdk::Instance().IsInstalled());
}

// ---- Notifications ----

TEST_F(Services, JavaPluginCallsKeepTheirArgumentOrder) {
  HalvaneEngine::Application::SetIdentifier("com.example.game");
  // The colour is sent as a 24-bit number, red first: 255, 128, 0 gives 0xFF8000. The alpha of 7
  // is there to show that it is dropped.
  const HalvaneEngine::Color32 orange(255, 128, 0, 7);
  System::TimeSpan almostTwo = System::TimeSpan::FromMilliseconds(1900);
  EXPECT_EQ(Quick::LocalNotification::SendNotification(5, almostTwo, 2, "T", "M", orange, true, false, true, "big",
                                                       "snd", 3, "resume"),
            5);
  auto calls = JniRegistry::CallsOf("SetNotification");
  ASSERT_EQ(calls.size(), 1u);
  const auto& a = calls[0].args;
  ASSERT_EQ(a.size(), 16u);
  EXPECT_EQ(calls[0].className, Platform::Services::NotificationPlugin::kClassName);
  EXPECT_EQ(a[0].As<int32_t>(), 5);
  EXPECT_EQ(a[1].As<int64_t>(), 1000) << "whole seconds of 1.9 s";
  EXPECT_EQ(a[4].As<std::string>(), "M");
  EXPECT_EQ(a[5].As<std::string>(), "M") << "the ticker text";
  EXPECT_EQ(a[6].As<int32_t>(), 1);
  EXPECT_EQ(a[7].As<int32_t>(), 0);
  EXPECT_EQ(a[10].As<std::string>(), "notify_icon_small");
  EXPECT_EQ(a[11].As<int32_t>(), 0xFF8000);
  EXPECT_EQ(a[12].As<std::string>(), "com.example.game");
  EXPECT_EQ(a[14].As<std::string>(), "") << "the span form passes no resume text";
  EXPECT_EQ(a[15].As<int32_t>(), 3);

  // This form takes no id and returns one of its own, so it is called twenty times to give a
  // negative id a chance to appear.
  for (int i = 0; i < 20; ++i) {
    int32_t id = Quick::LocalNotification::SendRepeatingNotification(
        System::TimeSpan::FromDays(30), System::TimeSpan::FromDays(1), 1, "t", "m", orange, false, false, false, "",
        "s", "r");
    EXPECT_GE(id, 0);
  }
  auto repeating = JniRegistry::CallsOf("SetRepeatingNotification");
  ASSERT_EQ(repeating.size(), 20u);
  // The repeat interval sits at index 2, so this form has one argument more than the one-off call
  // and the last one moves from index 15 to 16.
  EXPECT_EQ(repeating[0].args.size(), 17u);
  // Thirty days are 2,592,000,000 ms, above the 32-bit maximum of 2,147,483,647; arithmetic in
  // int32_t anywhere on the way would break this.
  EXPECT_EQ(repeating[0].args[1].As<int64_t>(), int64_t{30} * 86400 * 1000) << "64-bit, past 24.8 days";
  EXPECT_EQ(repeating[0].args[2].As<int64_t>(), int64_t{86400} * 1000);
  EXPECT_EQ(repeating[0].args[16].As<int32_t>(), 0);
  Quick::LocalNotification::CancelNotification(5);
  Quick::LocalNotification::ClearCount();
  Quick::LocalNotification::CancelAllNotification();
  EXPECT_EQ(JniRegistry::CallsOf("CancelNotification")[0].args[0].As<int32_t>(), 5);
  EXPECT_EQ(JniRegistry::CallsOf("ClearCount").size(), 1u);
}

// Follows a notification from scheduled to shown. The two lists are separate: showing a repeating
// entry puts it among the shown ones and keeps one scheduled, and each Remove call is checked
// against its own list.
TEST_F(Services, EngineNotificationsAreScheduledShownAndCancelled) {
  using Platform::Services::NotificationService;
  Quick::HalvaneNotification::RegisterNotificationChannel("daily", "Daily", "Rewards");
  ASSERT_EQ(NotificationService::Channels().size(), 1u);
  EXPECT_EQ(NotificationService::Channels()[0].importance, Platform::Services::NotificationImportance::Default);
  // The first number is the fire time in milliseconds since 1970: 86400000 is exactly one day,
  // hence 1970-01-02 00:00:00. The second is the repeat interval, here one hour.
  Quick::HalvaneNotification::SendNotification("daily", "Come back", "Chest ready", 86400000, 3600000, "small",
                                               "large", HalvaneEngine::Color(1, 0, 0, 1));
  auto scheduled = NotificationService::Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(scheduled[0].channelId, "daily");
  EXPECT_EQ(scheduled[0].notification.fireTime.ToString("yyyy-MM-dd HH:mm:ss"), "1970-01-02 00:00:00");
  EXPECT_TRUE(log.Contains("1970-01-02 00:00:00"));
  EXPECT_TRUE(log.Contains(R"("Title":"Come back")"));
  // The time given equals the fire time to the millisecond, so an entry counts as due at that
  // moment and not only after it.
  EXPECT_EQ(NotificationService::ShowDue(System::DateTime(1970, 1, 2, 0, 0, 0, 0, System::DateTimeKind::Utc)), 1);
  EXPECT_EQ(NotificationService::Shown().size(), 1u);
  ASSERT_EQ(NotificationService::Scheduled().size(), 1u) << "the repeating one comes again";
  Quick::HalvaneNotification::RemoveAllDeliveredNotifications();
  EXPECT_TRUE(NotificationService::Shown().empty());
  Quick::HalvaneNotification::RemoveAllScheduledNotifications();
  EXPECT_TRUE(NotificationService::Scheduled().empty());
}

// ---- iOS bridge ----

TEST_F(Services, IosMessagesFromAnotherThreadRunOnTheMainThread) {
  StartRuntime();
  Quick::PalvoIos::Init();
  // The thread is joined before the tick, so the message is certain to be queued when the frame
  // runs.
  std::thread([] { Quick::PalvoIos::PalvoIosCallback("before"); }).join();
  Ticks(1);  // no handler yet: logged, then dropped
  EXPECT_TRUE(log.Contains("Received PalvoIos message:    before"));
  Run("var got = []; var mainThread = true;");
  Quick::PalvoIos::SetiOS2HalvaneMessageHandler(Function("function (m) { got.push(m); }"));
  std::thread([] { Quick::PalvoIos::PalvoIosCallback("hello"); }).join();
  // The sending thread has finished by now, so a count of 0 proves that the message waits for a
  // frame instead of calling the script from that thread.
  EXPECT_EQ(Text("got.length"), "0") << "not on the host's thread";
  Ticks(1);
  EXPECT_EQ(Text("got.join()"), "hello");

  Run("var answers = [];");
  Quick::PalvoIos::ShowAlert("t", "m", "ok", "cancel", Function("function (i) { answers.push(i); }"));
  // The first answer uses up the callback; the second finds none and must be ignored without an
  // error.
  Quick::PalvoIos::OnAlertHandler(1);
  Quick::PalvoIos::OnAlertHandler(0);
  EXPECT_EQ(Text("answers.join()"), "1") << "one answer per alert";
  EXPECT_EQ(Quick::PalvoIos::GetIDFA(), "");
  EXPECT_FALSE(Quick::PalvoIos::CheckCameraPermission());
  Quick::PAMessage ok;
  ok.action = "pay";
  // Code "0" means success and prints true; another code prints the message instead. A code that
  // is no number, such as "x" below, reads as -1 and so counts as a failure.
  ok.code = "0";
  EXPECT_EQ(ok.ToString(), "action: pay, true");
  Quick::PAMessage bad;
  bad.action = "pay";
  bad.code = "x";
  bad.message = "declined";
  EXPECT_EQ(bad.errorCode(), -1);
  EXPECT_EQ(bad.ToString(), "action: pay, declined");
}

// ---- Web view ----

class WebView : public Services {
protected:
  // Builds a canvas with a panel, a close button inside the panel and the element list through
  // which the web view finds its place.
  void SetUp() override {
    Services::SetUp();
    canvas = System::MakeRef<SceneObject>("WebViewCanvas");
    panel = System::MakeRef<SceneObject>("Panel");
    panel->transform()->SetParent(canvas->transform());
    panel->AddComponent<HalvaneEngine::RectTransform>();
    auto image = panel->AddComponent<HalvaneEngine::UI::Image>();
    // A decoy first in the tree: the web view goes where the element list's first image is.
    auto decoy = System::MakeRef<SceneObject>("Decoy");
    decoy->transform()->SetParent(canvas->transform());
    decoy->transform()->SetAsFirstSibling();
    decoy->AddComponent<HalvaneEngine::UI::Image>();
    // Only the panel's image is in this list. Choosing by tree order would pick the decoy, and the
    // check on the view's sceneObject would fail.
    canvas->AddComponent<UIComponents>()->images.emplace({image});
    closer = System::MakeRef<SceneObject>("Close");
    closer->transform()->SetParent(panel->transform());
    closer->AddComponent<HalvaneEngine::RectTransform>();
    button = closer->AddComponent<HalvaneEngine::UI::Button>();
    // Starts hidden, so that the later activeSelf check can only pass if ShowWebView activated the
    // panel.
    panel->SetActive(false);
  }
  System::Ref<SceneObject> canvas, panel, closer;
  System::Ref<HalvaneEngine::UI::Button> button;
};

System::Ref<System::Delegate> Recorder(std::vector<std::string>& into) {
  return System::Delegate::FromCallback([&into](std::span<const Any> args) {
    into.push_back(args.empty() ? std::string("<none>") : args[0].As<std::string>());
    return Any();
  });
}

// Shows the view, loads a page and then sends messages from several origins. A message is passed
// on only when its origin matches the loaded page or the packaged allow list.
TEST_F(WebView, ShowLoadsMarginsAndOnlyTheLoadedOriginTalks) {
  std::vector<std::string> calls;
  EXPECT_TRUE(Quick::HalvaneWebView::ShowWebView(0, 0, 0, 0));
  auto* view = Quick::HalvaneWebView::webView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->sceneObject(), panel.get());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(view->margins(), (Platform::Services::WebViewHost::Margins{0, 120, 0, 0})) << "a 120-unit band on top";
  EXPECT_TRUE(view->visibility());
  EXPECT_TRUE(Quick::HalvaneWebView::ShowWebView(1, 2, 3, 4));
  EXPECT_EQ(Quick::HalvaneWebView::webView(), view) << "a second call keeps the view";
  // Only the top margin gets the band, 2 + 120 = 122; the other three sides are used as passed.
  // The margins are applied again although the view already exists.
  EXPECT_EQ(view->margins(), (Platform::Services::WebViewHost::Margins{1, 122, 3, 4}));

  // Both callbacks write into one vector, so the comparison below also checks that the page load
  // is reported before the message.
  Quick::HalvaneWebView::OnJsCall() = Recorder(calls);
  Quick::HalvaneWebView::OnPageLoaded() = Recorder(calls);
  view->LoadURL("https://Pay.Example.test:443/checkout?x=1");
  view->RaisePageLoaded("https://pay.example.test/checkout");
  ASSERT_EQ(view->EvaluatedScripts().size(), 1u) << "the page bridge after each load";
  EXPECT_NE(view->EvaluatedScripts()[0].find("halvaneControl"), std::string::npos);
  view->RaiseMessage("paid", "https://pay.example.test");
  view->RaiseMessage("steal", "https://evil.example.test");
  view->RaiseMessage("frame", "http://pay.example.test");
  EXPECT_EQ(calls, (std::vector<std::string>{"https://pay.example.test/checkout", "paid"}));
  EXPECT_TRUE(log.Contains("https://evil.example.test"));
  // An origin the game allows in its settings passes too.
  Packaged("WebViewSettings.json", R"({"allowedOrigins":["https://cdn.example.test/"]})");
  // The allowed entry ends in a slash and the message's origin does not, so both sides have to be
  // normalised before they are compared. The setting also takes effect although the view was
  // opened before the file existed.
  view->RaiseMessage("from cdn", "https://cdn.example.test");
  EXPECT_EQ(calls.back(), "from cdn");
}

// The origin check reads addresses with the one URI parser, so it agrees with System.Uri on every host.
TEST(WebViewOrigin, OriginsAreWhatTheUriParserReads) {
  // An empty origin means that the address yields none.
  struct Row {
    std::string url;
    std::string origin;
  };
  // Ports 80 and 443 vanish for their own schemes, other ports stay, and user information is
  // dropped. Port 99999 is above 65535 and so gives no origin. The null-byte row passes its
  // length, 31, because a plain literal would end after 24 bytes. The split literal keeps the c of
  // "cher" from being read as part of the hex escape.
  const Row rows[] = {
      {"https://Pay.Example.test:443/checkout?x=1", "https://pay.example.test"},
      {"http://a.test:80", "http://a.test"},
      {"http://a.test:", "http://a.test"},
      {"http://a.test:8080/x", "http://a.test:8080"},
      {"custom://Host:99/x", "custom://host:99"},
      {"https://user:pw@pay.example.test/", "https://pay.example.test"},
      {"https://[0:0:0:0:0:0:0:1]:8443/", "https://[::1]:8443"},
      // A backslash ends the host of a web address, as it does in the page.
      {"https://evil.test\\@pay.example.test/", "https://evil.test"},
      {"https://pay.example.test\\x", "https://pay.example.test"},
      // A non-ASCII name and its punycode spelling are one origin.
      {"https://b\xc3\xbc" "cher.test/", "https://xn--bcher-kva.test"},
      {"https://XN--BCHER-KVA.test/", "https://xn--bcher-kva.test"},
      // Control bytes and spaces make no host.
      {std::string("https://pay.example.test\x01/"), ""},
      {std::string("https://pay.example.test\0.evil/", 31), ""},
      {"https://pay.exa mple.test/", ""},
      {"https://", ""},
      {"https://a.test:99999/", ""},
      {"mailto:a@pay.example.test", ""},
      {"file:///etc/passwd", ""},
      {"not a url", ""},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(Quick::HalvaneWebView::OriginOf(row.url), row.origin) << row.url;
}

// Pressing the button runs the whole closing path: the view is destroyed, the panel hidden,
// OnClose called once and the callbacks cleared. Destroying again without a view only clears them.
TEST_F(WebView, TheCloseButtonDestroysOnceAndCallsOnClose) {
  std::vector<std::string> closes;
  int formerListener = 0;
  // Added before ShowWebView on purpose: showing the view replaces the listeners already on the
  // button, so this counter must stay at 0.
  button->onClick()->AddListener([&] { ++formerListener; });
  Quick::HalvaneWebView::ShowWebView(0, 0, 0, 0);
  Quick::HalvaneWebView::OnClose() = Recorder(closes);
  button->onClick()->Invoke();
  EXPECT_EQ(formerListener, 0) << "the button's former listeners are gone";
  EXPECT_EQ(closes.size(), 1u);
  EXPECT_EQ(Quick::HalvaneWebView::webView(), nullptr);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(Quick::HalvaneWebView::OnClose()) << "callbacks are cleared";
  Quick::HalvaneWebView::OnClose() = Recorder(closes);
  Quick::HalvaneWebView::DestroyWebView();
  EXPECT_EQ(closes.size(), 1u) << "no view: callbacks cleared, OnClose not called";
  EXPECT_FALSE(Quick::HalvaneWebView::OnClose());
}

// Uses the base fixture, not WebView, so no canvas object exists. The failure must be an exception
// with a readable message.
TEST_F(Services, WebViewNeedsItsCanvas) {
  try {
    Quick::HalvaneWebView::ShowWebView(0, 0, 0, 0);
    FAIL() << "no canvas";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "WebViewCanvas not found.");
  }
}

// ---- Log capture ----

TEST_F(Services, LogRecordingKeepsLinesAndErrorStacksFromTwoThreads) {
  EXPECT_EQ(Quick::HalvaneLogRecording::GetRecordLog(), "");
  Quick::HalvaneLogRecording::StartLogRecording();
  EXPECT_TRUE(Quick::HalvaneLogRecording::isRecordLog());
  // Starting twice is tolerated and is not counted: the single stop at the end still switches
  // recording off.
  Quick::HalvaneLogRecording::StartLogRecording();
  EXPECT_TRUE(log.Contains("The log has started recording."));
  HalvaneEngine::Debug::LogWarning("careful");
  HalvaneEngine::Debug::LogError("broken");
  // Both threads log at the same time to show that lines are not torn or lost. The join comes
  // before the text is read, so all 400 lines are in by then.
  std::thread other([] {
    for (int i = 0; i < 200; ++i) HalvaneEngine::Debug::Log("other " + std::to_string(i));
  });
  for (int i = 0; i < 200; ++i) HalvaneEngine::Debug::Log("main " + std::to_string(i));
  other.join();
  std::string text = Quick::HalvaneLogRecording::GetRecordLog();
  EXPECT_NE(text.find("careful\n"), std::string::npos);
  size_t error = text.find("broken\n");
  ASSERT_NE(error, std::string::npos);
  // The 7 skips "broken" and its line break; the 8 used for the warning below does the same for
  // "careful".
  EXPECT_NE(text.substr(error + 7, 4), "main") << "the error's stack trace follows it";
  size_t warning = text.find("careful\n");
  EXPECT_EQ(text.substr(warning + 8, 6), "broken") << "no stack for a warning";
  for (int i = 0; i < 200; ++i) {
    // The line breaks on both sides make the match exact: "other 1" cannot be satisfied by "other
    // 10", nor by a line that has another one mixed into it.
    EXPECT_NE(text.find("\nother " + std::to_string(i) + "\n"), std::string::npos) << "whole lines";
    EXPECT_NE(text.find("\nmain " + std::to_string(i) + "\n"), std::string::npos);
  }
  Quick::HalvaneLogRecording::StopLogRecording();
  EXPECT_FALSE(Quick::HalvaneLogRecording::isRecordLog());
  // Stopping also discards the text, so a caller has to fetch it before the stop.
  EXPECT_EQ(Quick::HalvaneLogRecording::GetRecordLog(), "");
}

// ---- Frame rate and the platform helpers ----

TEST_F(Services, FpsShowsThirtyAtThirtyFramesASecond) {
  HalvaneEngine::PlayerLoop::SetFrameRate(30);
  auto object = System::MakeRef<SceneObject>("fps");
  auto fps = object->AddComponent<Quick::Fps>();
  // At 30 frames a second, 32 frames are about 1.07 seconds, so a full second has been counted
  // before the label is read.
  Ticks(32);
  EXPECT_EQ(fps->LabelText().substr(0, 6), "FPS:30");
  std::string info = fps->GetSystemInfo();
  // rfind with position 0 is a prefix test. The Chinese labels end in a full-width colon, while
  // the one after Title is ASCII, and both must match byte for byte.
  EXPECT_EQ(info.rfind("Title:当前系统基础信息：\n设备模型：", 0), 0u);
  EXPECT_NE(info.find("\nsupportsShadows：True"), std::string::npos);
  EXPECT_NE(info.find("\n内存大小："), std::string::npos);
}

TEST_F(Services, PlatformHelpersCallTheJavaBridgeAndThePaths) {
  MakeGame();
  EXPECT_EQ(Quick::HalvaneUtils::ADID(), JniRegistry::kDefaultAndroidId);
  Quick::HalvaneUtils::ShowNativeToast("saved");
  auto made = JniRegistry::CallsOf("makeText");
  ASSERT_EQ(made.size(), 1u);
  // Android's makeText takes the context first, so the text is at index 1 and the duration at
  // index 2.
  EXPECT_EQ(made[0].args[1].As<std::string>(), "saved");
  EXPECT_EQ(made[0].args[2].As<int32_t>(), 0);
  EXPECT_EQ(JniRegistry::CallsOf("show").size(), 1u);

  EXPECT_EQ(Quick::HalvaneUtils::AbsoluteAssetPath("Assets/x/y.txt"), (root / "package/x/y.txt").string());
  // The path's first seven characters, the length of "Assets/", are cut without looking at them:
  // "1234567z" leaves "z". "short" has only five, so the cut is out of range and throws.
  EXPECT_EQ(Quick::HalvaneUtils::AbsoluteAssetPath("1234567z"), (root / "package/z").string());
  EXPECT_THROW(Quick::HalvaneUtils::AbsoluteAssetPath("short"), System::ArgumentOutOfRangeException);
  Packaged("cfg/table.txt", "a,b");
  // The resource is named without its .txt extension, though the packaged file has one.
  Quick::HalvaneUtils::CopyTextAssetResourceToPersistentPath("cfg/table", "copy.txt");
  EXPECT_EQ(ReadPersistent("copy.txt"), "a,b");
  try {
    Quick::HalvaneUtils::CopyTextAssetResourceToPersistentPath("missing", "x");
    ADD_FAILURE();
  } catch (const System::FileNotFoundException& e) {
    EXPECT_EQ(e.Message(), "Asset not found in Resources: missing");
  }
  EXPECT_EQ(Quick::HalvaneUtils::ReadAllFile((root / "data/copy.txt").string()), "a,b");
  EXPECT_THROW(Quick::HalvaneUtils::ReadAllFile((root / "data/none").string()), System::IOException);

  auto a = System::MakeRef<SceneObject>("a");
  auto b = System::MakeRef<SceneObject>("b");
  b->transform()->set_position(HalvaneEngine::Vector3(0, 3, 4));
  // The offset (0, 3, 4) has length 5, which gives (0, 0.6, 0.8).
  EXPECT_EQ(Quick::HalvaneUtils::Direction(a->transform(), b->transform()), HalvaneEngine::Vector3(0, 0.6f, 0.8f));
  // Two equal positions give an offset of length 0, and dividing by it yields NaN, not a zero
  // vector; callers must expect that.
  EXPECT_TRUE(std::isnan(Quick::HalvaneUtils::Direction(a->transform(), a->transform()).x));
  EXPECT_EQ(Quick::HalvaneUtils::rectTransform(a->transform()), nullptr);
  auto ui = System::MakeRef<SceneObject>("ui");
  ui->AddComponent<HalvaneEngine::RectTransform>();
  EXPECT_NE(Quick::HalvaneUtils::rectTransform(ui->transform()), nullptr);

  Quick::HalvaneUtils::DisableGC();
  EXPECT_FALSE(Quick::HalvaneUtils::GCEnabled());
  Quick::HalvaneUtils::EnableGC();
  EXPECT_TRUE(Quick::HalvaneUtils::GCEnabled());
  // A disable followed by an enable accounts for exactly one full collection.
  EXPECT_EQ(Quick::HalvaneUtils::FullCollections(), 1);
}

// ---- TCP client against a loopback listener ----

class Listener {
public:
  // The port stays 0 in the address, so the system picks a free one and getsockname reads it back;
  // fixed ports could clash between runs. Passing false leaves the socket bound only, so that a
  // test can call listen with its own queue length.
  explicit Listener(bool listen = true) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    if (listen) ::listen(_fd, 1);
  }
  ~Listener() {
    if (_peer >= 0) ::close(_peer);
    ::close(_fd);
  }
  // Blocks until a client connects. The descriptor is kept so that the destructor can close it.
  int Accept() { return _peer = ::accept(_fd, nullptr, nullptr); }
  void ClosePeer() {
    ::close(_peer);
    // Without this the destructor would close the same number again, which by then may belong to
    // another open descriptor.
    _peer = -1;
  }
  int port() const { return _port; }
  int peer() const { return _peer; }
  friend int FdOf(const Listener& l) { return l._fd; }

private:
  int _fd = -1, _peer = -1, _port = 0;
};

class TcpClient : public Services {
protected:
  void SetUp() override {
    Services::SetUp();
    object = System::MakeRef<SceneObject>("tcp");
    client = object->AddComponent<SuperClient>();
  }
  // Routes the client's three callbacks into the fields below. A finished attempt is stored as one
  // string, the success flag and then the text, so success with no text reads "true:".
  void Open(int port, int timeout = 5) {
    client->Open("127.0.0.1", port, timeout, [this](const std::vector<uint8_t>& d) { data.emplace_back(d.begin(), d.end()); },
                 [this] { ++disconnects; },
                 [this](bool ok, const std::string& text) { overs.push_back((ok ? "true:" : "false:") + text); });
  }
  // Frames until the condition holds; a bounded wait that fails.
  template <class F>
  void TickUntil(F done) {
    // The limit is wall-clock time because the sockets run in real time; the short sleep in each
    // round lets them make progress between frames. On giving up, the test is marked as failed but
    // goes on, so later checks still run.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "never happened";
        return;
      }
      Ticks(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  System::Ref<SceneObject> object;
  System::Ref<SuperClient> client;
  std::vector<std::string> data, overs;
  int disconnects = 0;
};

// Covers one connection from start to end. The connect begins inside Open, so the listener can
// accept before a single frame has run, but the client reports success only through a tick.
TEST_F(TcpClient, ConnectsReceivesEveryByteInOrderAndSeesThePeerClose) {
  Listener listener;
  Open(listener.port());
  EXPECT_EQ(client->connectStatus(), CONNECT_STATUS::CONNECTING);
  ASSERT_GE(listener.Accept(), 0);
  TickUntil([&] { return !overs.empty(); });
  EXPECT_EQ(overs, (std::vector<std::string>{"true:"}));
  client->Send({'p', 'i', 'n', 'g'});
  char got[4] = {};
  // MSG_WAITALL waits for all 4 bytes, since TCP may hand them over in pieces.
  ASSERT_EQ(::recv(listener.peer(), got, 4, MSG_WAITALL), 4);
  EXPECT_EQ(std::string(got, 4), "ping");
  ::send(listener.peer(), "abc", 3, 0);
  ::send(listener.peer(), "def", 3, 0);
  // The pieces may arrive in one frame or two; what counts is every byte, in order.
  auto received = [&] {
    std::string all;
    for (const std::string& d : data) all += d;
    return all;
  };
  TickUntil([&] { return received().size() >= 6; });
  EXPECT_EQ(received(), "abcdef");
  const size_t deliveries = data.size();
  listener.ClosePeer();
  TickUntil([&] { return disconnects > 0; });
  // Further frames give a second disconnect report or late data the chance to show up before the
  // counts are checked.
  Ticks(3);
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(data.size(), deliveries) << "no data after the close";
  EXPECT_EQ(client->connectStatus(), CONNECT_STATUS::CLOSED);
}

// A failed connect is not reported from inside Open, so callers can finish their own setup first.
// Only the prefix of the text is compared, as the rest depends on the system's error.
TEST_F(TcpClient, ARefusedPortReportsAnErrorInTheNextFrame) {
  Open(DruneTest::ClosedPort());
  EXPECT_TRUE(overs.empty()) << "not at once";
  TickUntil([&] { return !overs.empty(); });
  ASSERT_EQ(overs.size(), 1u);
  EXPECT_EQ(overs[0].rfind("false:error:", 0), 0u) << overs[0];
  EXPECT_EQ(client->connectStatus(), CONNECT_STATUS::CLOSED);
}

TEST_F(TcpClient, AListenerThatNeverAcceptsTimesOutAndAnUnresolvableHostRaises) {
  // A listener with a full queue that never accepts: the kernel drops the handshake, so the connect stays pending.
  Listener silent(false);
  ASSERT_EQ(::listen(FdOf(silent), 0), 0);
  int filler = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(silent.port()));
  // This connection fills the queue of length 0. It has to be made before the client opens and
  // stay open until the timeout has been checked.
  ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  Open(silent.port(), 1);
  // The timeout follows game time, so frames alone bring it about: 10 of them stay within the
  // second, 40 in all go past it.
  Ticks(10);
  EXPECT_TRUE(overs.empty()) << "still connecting";
  Ticks(30);  // past one second of game time
  EXPECT_EQ(overs, (std::vector<std::string>{"false:timeout"}));
  EXPECT_EQ(client->connectStatus(), CONNECT_STATUS::CLOSED);
  ::close(filler);
  // A name that does not resolve throws from Open itself and never reaches the callbacks, so they
  // may be null here. The .invalid domain is reserved and never resolves.
  EXPECT_THROW(client->Open("no-such-host.invalid", 1, 1, nullptr, nullptr, nullptr), System::Exception);
}

}  // namespace
}  // namespace AppTest
