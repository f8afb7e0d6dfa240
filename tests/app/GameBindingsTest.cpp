// Quick.Game and Quick.CrelwinUtils driven by real scripts over the frame loop: member order, scheduling,
// the hand-written message handler, argument checks and the crash-report functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CrelwinService.h"
#include "app/CrelwinUtils.h"
#include "app/Game.h"
#include "binding/ExportDump.h"
#include "bindings/JsBindingExport.h"
#include "bindings/manual/JsBindingManualCrelwinUtils.h"
#include "bindings/manual/JsBindingManualFixAutoGame.h"
#include "bindings/manual/JsBindingManualStoreHelper.h"
#include "tests/app/GameFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace AppTest {
namespace {

// Scripts reach the native Game and CrelwinUtils through the bindings selected here, and the tests
// check both the exported shape and the effects on the native side. The fixture starts a runtime
// and exports these two tables into its context, after which script text is evaluated and frames
// are ticked by hand. Results come back through the script's log array, through the message of a
// caught error, or from the native services' own state. Nothing scheduled runs until a test ticks
// the loop.
const Quick::JsBindingEntry kClasses[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("Quick.Game"),
};
// The first exporter is named directly, while the other two are looked up in the registration
// table, so these tests run the registered functions.
const Quick::JsBindingManualEntry kManual[] = {
    {"JsBindingManualFixAutoGame", &Quick::JsBindingManualFixAutoGame::Export},
    RegistrationTable::Exporter("JsBindingManualCrelwinUtils"),
    RegistrationTable::Exporter("JsBindingManualStoreHelper"),
};

class GameBindings : public AppFixture {
protected:
  // The order matters: the base clears the engine state, StartRuntime creates the context, and the
  // export then writes into that context.
  void SetUp() override {
    AppFixture::SetUp();
    StartRuntime();
    Quick::JsBindingExport::Export(ctx, kClasses, kManual);
  }
  // Runs one statement and returns the message of what it threw, or 'no error' when it completed.
  // The function wrapper permits the return statements and keeps the statement's variables out of
  // the global scope. Text that does not parse never reaches the catch and yields Text's
  // "<exception>".
  std::string Raised(const std::string& statement) {
    return Text("(function () { try { " + statement + "; return 'no error'; } catch (e) { return e.message; } })()");
  }
};

// Needs no runtime, as it reads just the table. Comparing the exporters' addresses catches a name
// that is paired with another class's function.
TEST(GameBindingTable, GameAndItsExportersAreRegistered) {
  EXPECT_NE(RegistrationTable::Row("Quick.Game").create, nullptr);
  EXPECT_EQ(RegistrationTable::Exporter("JsBindingManualCrelwinUtils").exportTo,
            &Quick::JsBindingManualCrelwinUtils::Export);
  EXPECT_EQ(RegistrationTable::Exporter("JsBindingManualStoreHelper").exportTo,
            &Quick::JsBindingManualStoreHelper::Export);
}

TEST_F(GameBindings, MembersKeepTheirExportOrder) {
  Quick::ExportDump::Class game = Quick::ExportDump::Find(ctx, "Quick.Game");
  // The whole list is compared, so a moved, added or dropped member fails as well as a renamed
  // one. Functions end in a number, as in ScheduleUpdate 2, which takes a function and its `this`;
  // accessors have none.
  EXPECT_EQ(game.members,
            (std::vector<std::string>{
                "static function TypeOf 0", "static get AndroidActivity", "static get Instance", "static function Init 1",
                "static function StartJs 1", "static function ResetJsModules 0", "get TimerManager", "get SoundManager",
                "get httpManager", "get advertisingId", "function Exit 0", "function Restart 0",
                "function ScheduleUpdate 2", "function UnScheduleUpdate 1", "function ScheduleFixedUpdate 2",
                "function UnScheduleFixedUpdate 1", "function NextFrameCall 1",
                "function SetAndroid2HalvaneMessageHandler 1", "function ReceiveAndroid2HalvaneMessage 1",
                "function ReceiveAndroid2HalvanePermissionMessage 1", "function ReceiveAndroid2HalvaneResumeMessage 1",
                "function OpenAndroidApplicationDetailsSetting 0", "function RunOnMainThread 1",
                "function SetApplicationPauseHandler 1", "function SetApplicationFocusHandler 1",
                "function CaptureScreen 1"}));
}

TEST_F(GameBindings, ScriptsScheduleOnTheComponentOnceItIsAwake) {
  // Before a component is awake the getter yields null, so scripts can test for it.
  EXPECT_EQ(Text("String(Quick.Game.Instance)"), "null");
  MakeGame();
  // The strict function shows that an undefined target arrives unchanged; a sloppy one would see
  // the global object instead. Unscheduling a function that was never scheduled and queuing null
  // are both expected to do nothing.
  Run("var game = Quick.Game.Instance;"
      "var target = { name: 'target' };"
      "function onUpdate() { log.push('u:' + this.name); }"
      "game.ScheduleUpdate(onUpdate, target);"
      "game.ScheduleUpdate(function () { 'use strict'; log.push('u:' + typeof this); }, undefined);"
      "game.UnScheduleUpdate(function () {});"
      "game.NextFrameCall(null);"
      "game.NextFrameCall(function () { log.push('next'); game.NextFrameCall(function () { log.push('later'); }); });");
  EXPECT_EQ(Text("game instanceof Quick.Game"), "true");
  Ticks(1);
  // Updates run in the order they were scheduled, then the next-frame calls. The call queued from
  // inside "next" is held for the following frame, so "later" is absent here.
  EXPECT_EQ(Log(), "u:target,u:undefined,next");
  // Unscheduling finds the entry by its function alone; the target is not passed again.
  Run("log.length = 0; game.UnScheduleUpdate(onUpdate);");
  Ticks(1);
  EXPECT_EQ(Log(), "u:undefined,later");
}

TEST_F(GameBindings, ArgumentsAreCheckedBeforeAnythingRuns) {
  MakeGame();
  // An omitted argument is refused even though an explicit undefined is accepted for the same
  // parameter: the number of arguments is what counts. Exit(1) below shows that a surplus one is
  // refused too.
  EXPECT_EQ(Raised("Quick.Game.Instance.ScheduleUpdate(function () {})"), "arguments not match.");
  EXPECT_EQ(Raised("Quick.Game.Instance.Exit(1)"), "arguments not match.");
  EXPECT_EQ(Raised("Quick.Game.Init()"), "arguments not match.");
  EXPECT_EQ(Raised("new Quick.Game(1)"), "arguments not match.");
  // The prototype is not backed by a Game, so its getter must raise an error instead of reading a
  // native object. The wording is left open.
  EXPECT_NE(Raised("Quick.Game.prototype.TimerManager"), "no error");
  // Only a host routine passes: a script function, null and other host objects are refused before the call.
  for (const char* argument : {"function () {}", "null", "undefined", "Quick.Game.Instance", "{}"}) {
    EXPECT_EQ(Raised("Quick.Game.Instance.RunOnMainThread(" + std::string(argument) + ")"), "arguments not match.")
        << argument;
  }
  // Proves that the refused Exit(1) above never reached the native method. The valid call below
  // then shows that the flag does change.
  EXPECT_FALSE(HalvaneEngine::Application::IsQuitRequested());
  EXPECT_EQ(Raised("Quick.Game.Instance.Exit()"), "no error");
  EXPECT_TRUE(HalvaneEngine::Application::IsQuitRequested());
}

TEST_F(GameBindings, TheHandWrittenMessageHandlerHearsTheHost) {
  MakeGame();
  // The surplus 'extra' is accepted here, whereas the members in the argument test refuse one.
  Run("Quick.Game.Instance.SetAndroid2HalvaneMessageHandler(function (m) { log.push('got:' + m); }, 'extra');");
  EXPECT_TRUE(Quick::Game::SendHostMessage("APIGame", "ReceiveAndroid2HalvaneMessage", "hello"));
  // Called with no argument, it removes the handler.
  Run("Quick.Game.Instance.SetAndroid2HalvaneMessageHandler();");
  // Still true with no handler set: the result reports that the object took the message, not that
  // a script heard it.
  EXPECT_TRUE(Quick::Game::SendHostMessage("APIGame", "ReceiveAndroid2HalvaneMessage", "unheard"));
  EXPECT_EQ(Log(), "got:hello");
}

TEST_F(GameBindings, CrelwinUtilsReportsScriptErrorsWhileEnabled) {
  // Scripts can read a function's length, so the declared argument counts are part of the exported
  // interface.
  EXPECT_EQ(Text("[Quick.CrelwinUtils.SetEnabled.length, Quick.CrelwinUtils.SetUserInfo.length,"
                 " Quick.CrelwinUtils.SendJsException.length, Quick.CrelwinUtils.SendEvent.length].join()"),
            "2,1,1,1");
  Run("Quick.CrelwinUtils.SendJsException(new Error('too early'));");
  // An exception sent before reporting is enabled is dropped, not kept for later, which is why a
  // single error is expected further down.
  EXPECT_TRUE(Quick::CrelwinService::Errors().empty());
  // Of the two values sent as exceptions just the RangeError is recorded, since a string is not an
  // error object. The user info is set first so that it is in place when the report is made.
  Run("Quick.CrelwinUtils.SetEnabled(true);"
      "Quick.CrelwinUtils.SetUserInfo(JSON.stringify({ user: 'ann', level: 3 }));"
      "Quick.CrelwinUtils.SendJsException('a string is no error');"
      "Quick.CrelwinUtils.SendJsException(new RangeError('reported'));"
      "Quick.CrelwinUtils.SendEvent('shop_open');");
  EXPECT_FALSE(Quick::CrelwinService::AttachmentsCallbackEnabled()) << "a missing flag reads as false";
  auto errors = Quick::CrelwinService::Errors();
  // Stops the test here on a wrong count, because the lines below index the first element.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("RangeError"), std::string::npos);
  ASSERT_TRUE(errors[0].properties);
  // The script passed the number 3, but user info is kept as text, so the report carries "3".
  EXPECT_EQ(errors[0].properties->at("level"), "3");
  EXPECT_EQ(Quick::CrelwinService::Events(), std::vector<std::string>{"shop_open"});
  Run("Quick.CrelwinUtils.SetEnabled(false, false);");
  // Disabling also withdraws the callback that supplies user info to the reports.
  EXPECT_FALSE(Quick::CrelwinService::HasUserInfoProvider());
  EXPECT_NE(Raised("Quick.CrelwinUtils.SetUserInfo(null)"), "no error");
}

TEST_F(GameBindings, DeepUserInfoFromAScriptIsRefusedWithoutHarm) {
  // Text nested 100,000 deep: refused and logged, the script goes on and the earlier info is replaced by none.
  EXPECT_EQ(Text("Quick.CrelwinUtils.SetUserInfo('{\"a\":'.repeat(100000) + '1' + '}'.repeat(100000)); 'alive'"),
            "alive");
  // Refused info leaves an empty map, not a null one, so the pointer is checked before it is read.
  ASSERT_TRUE(Quick::CrelwinUtils::UserInfo());
  EXPECT_TRUE(Quick::CrelwinUtils::UserInfo()->empty());
  // The fixture's TearDown does not clear the user info, so it is done here for tests that do not
  // start from the fixture.
  Quick::CrelwinUtils::Reset();
}

}  // namespace
}  // namespace AppTest
