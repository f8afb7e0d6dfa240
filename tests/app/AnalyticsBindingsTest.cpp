// VazizUDI.PalvoDcs and VazizUDI.Settings driven by real scripts: the member tables, what scripts cannot make,
// the hand-written Instance, argument checks, and script numbers as the collector receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/vazizudi/Logger.h"
#include "app/vazizudi/PalvoDcs.h"
#include "binding/ExportDump.h"
#include "bindings/JsBindingExport.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "tests/app/AnalyticsFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace AppTest {
namespace {

using VazizUDI::PalvoDcs;

// Drives the exported analytics classes with script text and compares what comes back as strings.
// The fixture's SetUp prepares the app, starts the runtime and exports the bindings into ctx, in
// that order. A test that needs the client keeps it in the script variable c, which later snippets
// of the same test use again. Raised turns a thrown error into its message. Tests about posted
// numbers start the client through StartFromScript, send from the script, then read the request
// bodies back from the peer's capture route.
TEST(AnalyticsBindingTable, SettingsAndClientAreRegistered) {
  for (const char* name : {"VazizUDI.Settings", "VazizUDI.PalvoDcs"}) {
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
}

class AnalyticsBindings : public AnalyticsFixture {
protected:
  // The export comes last because it fills ctx; before it a script cannot reach VazizUDI at all.
  void SetUp() override {
    AnalyticsFixture::SetUp();
    StartRuntime();
    Quick::JsBindingExport::Export(ctx);
  }
  // Gives the message of the error the statement throws, or 'no error' when it runs through. The
  // statement sits inside a function, so a var declared in it is gone afterwards; a variable that
  // later snippets need has to be made through Run or Text.
  std::string Raised(const std::string& statement) {
    return Text("(function () { try { " + statement + "; return 'no error'; } catch (e) { return e.message; } })()");
  }
  // The client started on this test's collect route from a script.
  void StartFromScript() {
    // StartSDK reads this resource, so it has to be in place first.
    WriteSettings(CollectUrl());
    // The stored id equals the one passed to StartSDK, which keeps an install event from being
    // added to the posts that a test counts.
    HalvaneEngine::PreferenceStore::SetString(PalvoDcs::PF_KEY_DEVICE_ID, "script-device");
    Run("var c = VazizUDI.PalvoDcs.Instance; c.Settings.BackgroundEventUpload = false; c.StartSDK('script-device');");
  }
};

// Whole vectors are compared, so a member that is added, dropped or moved fails here. The number
// after a function is its argument count: SendEvent 4 takes four, as the calls further down do.
TEST_F(AnalyticsBindings, MembersKeepTheirExportOrder) {
  Quick::ExportDump::Class client = Quick::ExportDump::Find(ctx, "VazizUDI.PalvoDcs");
  EXPECT_EQ(client.base, "HalvaneEngine.FrameBehaviour");
  EXPECT_EQ(client.members,
            (std::vector<std::string>{
                "static function TypeOf 0", "static get CurrentTimestamp", "static get EVENT_CATEGORY_INSTALL",
                "static get EVENT_CATEGORY_NORMAL", "static get EVENT_CATEGORY_DESIGN",
                "static get EVENT_CATEGORY_PURCHASE", "static get Instance", "getset Settings",
                "function StartSDK 1", "function StopSDK 0", "function SetCommonEventParams 4",
                "function SetEventParam 2", "function SetEventParamIDFA 1", "function SetEventParamAndroidId 1",
                "function SetEventUserInfo 2", "function SendInstallEvent 0", "function SendPurchaseEvent 4",
                "function SendEvent 4", "function SendCategoryEvent 6"}));
  Quick::ExportDump::Class settings = Quick::ExportDump::Find(ctx, "VazizUDI.Settings");
  EXPECT_EQ(settings.base, "System.Object");
  // Stops the test on another size, since the lines below index up to 22, the last of 23 entries.
  ASSERT_EQ(settings.members.size(), 23u);
  EXPECT_EQ(settings.members[0], "static function TypeOf 0");
  EXPECT_EQ(settings.members[1], "getset OnFirstRunSendNewPlayerEvent");
  EXPECT_EQ(settings.members[4], "getset DebugMode");
  EXPECT_EQ(settings.members[22], "getset HttpRequestConfigurationRetryBackoffFactorSeconds");
}

TEST_F(AnalyticsBindings, ScriptsMakeNeitherClassAndConstantsMakeNoClient) {
  EXPECT_EQ(Raised("new VazizUDI.PalvoDcs()"), "PalvoDcs no constructor available.");
  EXPECT_EQ(Raised("new VazizUDI.PalvoDcs(1, 2)"), "PalvoDcs no constructor available.");
  EXPECT_EQ(Raised("new VazizUDI.Settings()"), "Settings no constructor available.");
  EXPECT_EQ(Text("[VazizUDI.PalvoDcs.EVENT_CATEGORY_INSTALL, VazizUDI.PalvoDcs.EVENT_CATEGORY_NORMAL,"
                 " VazizUDI.PalvoDcs.EVENT_CATEGORY_DESIGN, VazizUDI.PalvoDcs.EVENT_CATEGORY_PURCHASE].join()"),
            "install,normal,design,purchase");
  // The script's reading has to fall between two host readings. A value in seconds would be about
  // a thousand times too small and fail the first comparison.
  const int64_t before = PalvoDcs::CurrentTimestamp();
  const int64_t read = std::stoll(Text("String(VazizUDI.PalvoDcs.CurrentTimestamp)"));
  EXPECT_GE(read, before);
  EXPECT_LE(read, PalvoDcs::CurrentTimestamp()) << "milliseconds, not seconds";
  // Has to run before anything touches Instance, which makes a scene object of this name.
  EXPECT_FALSE(HalvaneEngine::SceneObject::Find("VazizUDI.PalvoDcs")) << "no client yet";
  EXPECT_EQ(Text("VazizUDI.PalvoDcs.TypeOf().FullName"), "VazizUDI.PalvoDcs");
  EXPECT_EQ(Text("VazizUDI.Settings.TypeOf().FullName"), "VazizUDI.Settings");
}

TEST_F(AnalyticsBindings, InstanceIsTheOneClientUntilQuit) {
  EXPECT_EQ(Text("var c = VazizUDI.PalvoDcs.Instance; String(c === VazizUDI.PalvoDcs.Instance)"), "true");
  EXPECT_EQ(Text("String(c instanceof HalvaneEngine.FrameBehaviour)"), "true");
  EXPECT_EQ(Text("String(c.Settings === c.Settings)"), "true");
  // These are the client's own starting values, not those of a bare Settings record, which has
  // DebugMode false, 0 retries and a repeat rate of 60.
  EXPECT_EQ(Text("[c.Settings.DebugMode, c.Settings.HttpRequestMaxRetries, c.Settings.HttpRequestRetryDelaySeconds,"
                 " c.Settings.BackgroundEventUploadRepeatRateSeconds, c.Settings.UseEventStore].join()"),
            "true,5,2,5,true");
  // The assignment has to go through the setter: the logger's level changes with it, which a plain
  // field write would not do.
  Run("c.Settings.DebugMode = false;");
  EXPECT_EQ(VazizUDI::Logger::LogLevel(), VazizUDI::Logger::Level::WARNING);
  EXPECT_EQ(Text("String(c.HasStarted)"), "undefined") << "not part of the script surface";
  Run("c.Settings.HttpRequestMaxRetries = 2;");
  EXPECT_EQ(PalvoDcs::Instance()->settings()->HttpRequestMaxRetries, 2);

  // Once its scene object is destroyed the client is not made anew, and the script sees null
  // rather than undefined.
  HalvaneEngine::EngineObject::DestroyImmediate(PalvoDcs::Instance()->sceneObject());
  EXPECT_EQ(Text("String(VazizUDI.PalvoDcs.Instance)"), "null");
}

TEST_F(AnalyticsBindings, StartErrorsReachTheScript) {
  // rfind with position 0 tests for a prefix only, because more text follows the message after the
  // line break.
  EXPECT_EQ(Raised("VazizUDI.PalvoDcs.Instance.StartSDK(null)").rfind("Exception: VazizUDISettings not found.\n", 0),
            0u);
  Packaged("VazizUDISettings.json", "{broken");
  EXPECT_EQ(Raised("VazizUDI.PalvoDcs.Instance.StartSDK('x')").rfind("Exception: Read VazizUDISettings got error: ", 0),
            0u);
}

TEST_F(AnalyticsBindings, ArgumentsAreCheckedAndScriptNumbersKeepTheirBoxedKind) {
  StartFromScript();
  // One argument too few, then a number where text is expected: both are refused with the same
  // message. The null in the third call passes that check and is refused by SetEventParam itself.
  EXPECT_EQ(Raised("c.SendEvent('a', 'b', 'c')"), "arguments not match.");
  EXPECT_EQ(Raised("c.SendEvent(1, 'b', 'c', 'd')"), "arguments not match.");
  EXPECT_EQ(Raised("c.SetEventParam('k', null)").rfind("NullReferenceException: ", 0), 0u);
  // A whole script number is boxed as an integer and written bare, while 0.5 is boxed as a double
  // and written in quotes. The purchase's 1.5 stays bare because that parameter is a float.
  // 12345678901 does not fit 32 bits and must arrive whole.
  Run("c.SetEventParam('lvl', 3); c.SetEventParam('ratio', 0.5); c.SetEventUserInfo(12345678901, 2);"
      "c.SendEvent('four', 'b', 'c', 'd');"
      "c.SendCategoryEvent('normal', 'n', 3, null, null, null);"
      "c.SendCategoryEvent('normal', 'h', 0.5, null, null, null);"
      "c.SendPurchaseEvent('p', 'name', 'EUR', 1.5);");
  nlohmann::json posts = WaitForPosts(4);
  ASSERT_EQ(posts.size(), 4u);
  std::vector<std::string> bodies;
  for (const auto& post : posts) bodies.push_back(WithoutClientTime(post["body"].get<std::string>()));
  // The common parameters close each event in the order they were first set: lvl, ratio, then the
  // two from SetEventUserInfo.
  const std::string tail = R"("lvl":3,"ratio":"0.5","actorId":12345678901,"serverId":2}])";
  // Counts the bodies that hold the fragment and end with the tail, since posts may arrive in any
  // order. The size test comes first so that the unsigned subtraction cannot wrap on a short body.
  auto has = [&](const std::string& fragment) {
    return std::count_if(bodies.begin(), bodies.end(), [&](const std::string& body) {
      return body.find(fragment) != std::string::npos && body.size() > tail.size() &&
             body.compare(body.size() - tail.size(), tail.size(), tail) == 0;
    });
  };
  EXPECT_EQ(has(R"([{"ext1":"b","ext2":"c","ext3":"d","eventName":"four","eventCategory":"design",)"), 1);
  EXPECT_EQ(has(R"("value":3,"eventName":"n",)"), 1);
  EXPECT_EQ(has(R"("value":"0.5","eventName":"h",)"), 1);
  EXPECT_EQ(has(R"([{"currency":"EUR","revenue":1.5,"ext1":"p","ext2":"name","eventName":"purchase",)"), 1);
}

}  // namespace
}  // namespace AppTest
