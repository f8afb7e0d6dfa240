// CrelwinUtils over the recording service: switching on, user-info properties, script errors and events.
#include <gtest/gtest.h>

#include "app/CrelwinService.h"
#include "app/CrelwinUtils.h"
#include "tests/app/GameFixture.h"

namespace AppTest {
namespace {

using Quick::CrelwinService;
using Quick::CrelwinUtils;

// Starts the script runtime on top of the app fixture so that each test can build real JS error
// values. The tests check exact error and event counts, so they need the recording to begin empty.
class CrashReport : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    StartRuntime();
  }
  // The source is an expression that yields an Error object rather than throwing it, so the result
  // goes straight to the reporter. The value is owned here and must be freed after sending.
  void SendScriptError(const std::string& source) {
    Quick::JSValue error = rt->EvalString(source);
    CrelwinUtils::SendJsException(ctx, error);
    Quick::QuickJs::JS_FreeValue(ctx, error);
  }
};

TEST_F(CrashReport, ScriptErrorsAreReportedOnlyWhileUnhandledReportingIsOn) {
  SendScriptError("new Error('before')");
  EXPECT_TRUE(CrelwinService::Errors().empty());
  CrelwinUtils::SetEnabled(false, true);
  EXPECT_TRUE(CrelwinService::IsStarted()) << "the service is switched on either way";
  EXPECT_FALSE(CrelwinService::HasUserInfoProvider());
  SendScriptError("new Error('disabled')");
  EXPECT_TRUE(CrelwinService::Errors().empty());

  // Only the third error is counted below: the two sent earlier were dropped, not queued until
  // reporting came on.
  CrelwinUtils::SetEnabled(true, false);
  EXPECT_TRUE(CrelwinService::HasUserInfoProvider());
  SendScriptError("new TypeError('bad thing')");
  auto errors = CrelwinService::Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].typeName, "JsException");
  EXPECT_NE(errors[0].message.find("TypeError"), std::string::npos);
  EXPECT_NE(errors[0].message.find("bad thing"), std::string::npos);
  EXPECT_TRUE(errors[0].handled);
  // Properties stay unset until SetUserInfo is called, which differs from the present but empty
  // map that bad input leaves.
  EXPECT_FALSE(errors[0].properties) << "no user info yet";
  EXPECT_EQ(errors[0].attachments, 0u);
}

TEST_F(CrashReport, UserInfoTakesTheMembersOfAJsonObjectAsText) {
  CrelwinUtils::SetEnabled(true, false);
  // Numbers and booleans are turned into text, with booleans capitalised: 12 becomes "12" and true
  // becomes "True".
  CrelwinUtils::SetUserInfo(R"({"user":"ann","level":12,"ratio":1.5,"vip":true,"off":false})");
  auto info = CrelwinUtils::UserInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(*info, (std::map<std::string, std::string>{
                       {"user", "ann"}, {"level", "12"}, {"ratio", "1.5"}, {"vip", "True"}, {"off", "False"}}));
  CrelwinUtils::SendEvent("level_up");
  EXPECT_EQ(CrelwinService::Events(), std::vector<std::string>{"level_up"});
  // The unhandled errors the service picks up from the log carry the properties through the provider.
  CrelwinService::ReportUnhandledFromLog("NullReferenceException");
  auto errors = CrelwinService::Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(errors[0].handled);
  ASSERT_TRUE(errors[0].properties);
  EXPECT_EQ(errors[0].properties->at("user"), "ann");
}

TEST_F(CrashReport, ASecondCallReplacesAndAnythingButAnObjectEmpties) {
  // SetEnabled is not called here, as user info is stored whether or not reporting is on.
  CrelwinUtils::SetUserInfo(R"({"a":"1","b":"2"})");
  CrelwinUtils::SetUserInfo(R"({"c":"3"})");
  EXPECT_EQ(*CrelwinUtils::UserInfo(), (std::map<std::string, std::string>{{"c", "3"}}));
  for (const char* text : {"[1,2]", "\"text\"", "not json", ""}) {
    // Clearing first makes the count below cover this one call, showing that even unparsable text
    // is accepted silently.
    log.Clear();
    CrelwinUtils::SetUserInfo(text);
    ASSERT_TRUE(CrelwinUtils::UserInfo()) << text;
    EXPECT_TRUE(CrelwinUtils::UserInfo()->empty()) << text;
    EXPECT_EQ(log.Count(), 0u) << text;
  }
}

TEST_F(CrashReport, ANullMemberLogsAndKeepsTheMembersBeforeIt) {
  // Members are taken in order until the null: "a" is kept, "b" fails and "c" is never stored.
  CrelwinUtils::SetUserInfo(R"({"a":"1","b":null,"c":"3"})");
  EXPECT_EQ(*CrelwinUtils::UserInfo(), (std::map<std::string, std::string>{{"a", "1"}}));
  EXPECT_TRUE(log.Contains("set Crelwin user info failed."));
}

}  // namespace
}  // namespace AppTest
