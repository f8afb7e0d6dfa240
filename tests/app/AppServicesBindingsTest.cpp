// The script classes of the platform helpers, file, gzip, colour and frame-rate utilities, the iOS bridge,
// customer support, notifications, the web view and log recording, driven by real scripts over the full table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GZipHelper.h"
#include "app/HalvaneLogRecording.h"
#include "app/HalvaneUtils.h"
#include "app/HalvaneWebView.h"
#include "app/PalvoIos.h"
#include "app/TovaMerle.h"
#include "app/Utils.h"
#include "display/ui/SuperGraphicRaycast.h"
#include "display/ui/UIParticle.h"
#include "binding/ExportDump.h"
#include "bindings/JsBindingExport.h"
#include "bindings/manual/JsBindingManualHttpManager.h"
#include "host/services/Loom.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/services/NotificationService.h"
#include "platform/services/SupportSdk.h"
#include "platform/services/WebViewHost.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "resources/UIComponents.h"
#include "tests/app/GameFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace AppTest {
namespace {

using HalvaneEngine::JniRegistry;

// Runs as a plain TEST without the fixture: it needs no runtime or script context, because it
// reads the registration table directly. A name without a create function fails, and streaming the
// name into the message shows which one it was.
TEST(AppServicesBindingTable, ClassesAreRegistered) {
  for (const char* name : {"Quick.HalvaneWebView", "Quick.Fps", "Quick.FileUtils", "Quick.HalvaneUtils",
                           "Quick.GZipUtils", "Quick.ColorUtils", "Quick.HalvaneLogRecording", "Quick.PalvoIos",
                           "Quick.TovaMerleUtils", "Quick.LocalNotification", "Quick.HalvaneNotification"}) {
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
}

// One script expression with the text it must produce. Both pointers are borrowed, so a row may
// point into a temporary string as long as that string lives until the Check call returns. An
// expected text that really ends in '*' cannot be compared exactly, since the star is taken as the
// prefix mark.
struct Row {
  const char* expression;
  const char* expected;  // "error: <message>" for what it raises; a trailing '*' compares a prefix
};

// Fixture for the script tests. The classes under test keep their state in statics shared by the
// whole process, so it is cleared on both sides of a test; otherwise callbacks or counts from one
// test would show up in the next.
class AppServicesBindings : public AppFixture {
protected:
  // The order matters: the base fixture comes up first, the statics are cleared before scripts can
  // touch them, the runtime then starts, and the classes are exported into its context last,
  // because the aliases below need them to exist.
  void SetUp() override {
    AppFixture::SetUp();
    Platform::Services::SupportSdk::Instance().Reset();
    Quick::TovaMerleScript::ResetStatics();
    Quick::TovaMerleUtils::ResetStatics();
    Quick::PalvoIos::ResetStatics();
    Quick::HalvaneWebView::ResetStatics();
    Quick::HalvaneLogRecording::ResetStatics();
    Platform::Services::NotificationService::Reset();
    Quick::Loom::Reset();
    StartRuntime();
    Quick::JsBindingExport::Export(ctx);
    // Rows are evaluated at global scope, so these aliases have to be globals too; nearly all rows
    // reach the classes through Q or H.
    Run("var Q = Quick, H = HalvaneEngine;");
  }
  // Statics such as the web view's message handler can hold functions that came from a script, so
  // they are dropped while the base fixture is still up. The support SDK and the notification
  // service are not cleared here; the next SetUp does that.
  void TearDown() override {
    Quick::TovaMerleScript::ResetStatics();
    Quick::TovaMerleUtils::ResetStatics();
    Quick::PalvoIos::ResetStatics();
    Quick::HalvaneWebView::ResetStatics();
    Quick::HalvaneLogRecording::ResetStatics();
    Quick::Loom::Reset();
    AppFixture::TearDown();
  }
  // Evaluates one expression and returns its result as text. String() turns null, undefined and
  // booleans into the words the rows compare with, and an exception becomes "error: " plus the
  // first line of its message, so stack lines after it don't matter. With several statements the
  // value is that of the last expression: "var t = f(); t.width" gives the width, while a lone var
  // statement gives "undefined".
  std::string Value(const std::string& expression) {
    // Indirect eval: the expression runs at global scope, so its var declarations last for later rows.
    return Text("(function () { try { return String((0, eval)(" + nlohmann::json(expression).dump() +
                ")); } catch (e) { return 'error: ' + String(e.message).split('\\n')[0]; } })()");
  }
  // Runs the rows in order in one shared global scope, so a row may rely on variables and side
  // effects of the rows before it; reordering them can change results. The checks are EXPECTs, so
  // a failing row is reported by its expression and the rest still run.
  void Check(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
      std::string expected = row.expected;
      std::string got = Value(row.expression);
      // With "error: FormatException: *" the star is dropped and that many leading characters of
      // the result are compared. A result shorter than the prefix is taken whole and simply fails
      // to match.
      if (!expected.empty() && expected.back() == '*') {
        EXPECT_EQ(got.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << row.expression;
      } else {
        EXPECT_EQ(got, expected) << row.expression;
      }
    }
  }
};

// The dump lists members in registration order, as "static get Name" or "static function Name N".
// Checking by index means that a member inserted, removed or moved ahead of a checked one shifts
// the positions and fails the test.
TEST_F(AppServicesBindings, MemberTablesKeepTheirOrder) {
  auto utils = Quick::ExportDump::Find(ctx, "Quick.HalvaneUtils");
  EXPECT_EQ(utils.base, "System.Object");
  ASSERT_GE(utils.members.size(), 22u);
  EXPECT_EQ(utils.members[0], "static function TypeOf 0");
  EXPECT_EQ(utils.members[1], "static get IsEditor");
  EXPECT_EQ(utils.members[5], "static get ADID");
  EXPECT_EQ(utils.members[6], "static function GetPlatformName 0");
  EXPECT_EQ(utils.members[14], "static function MouseScreenPointToLocalPoint 3");
  EXPECT_EQ(std::vector<std::string>(utils.members.begin() + 20, utils.members.begin() + 29),
            (std::vector<std::string>{"static function FixUIParticle 1", "static function GetAnimationClipLength 2",
                                      "static function GetFirstAnimationClipLength 1",
                                      "static function SetGraphicRaycastFilter 1",
                                      "static function AddGraphicRaycastFilterTag 1",
                                      "static function RemoveGraphicRaycastFilterTag 1",
                                      "static function SetGameObjectTag 2", "static function ClearGameObjectTag 1",
                                      "static function SetGameObjectLayer 2"}));
  // Pins the end of the table, so a member appended after SnapshotTexture2D is noticed although
  // the middle entries keep their places.
  EXPECT_EQ(utils.members.back(), "static function SnapshotTexture2D 3");
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "Quick.Fps").base, "HalvaneEngine.FrameBehaviour");
  // Here the whole list is compared, so an extra, lost or reordered member fails at once.
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "Quick.FileUtils").members,
            (std::vector<std::string>{"static function TypeOf 0", "static get FreeSpace", "static function FileList 3",
                                      "static function DeleteDirectoryIfExists 1",
                                      "static function CopyAndReplaceDirectory 2", "static function CopyFiles 2",
                                      "static function DeleteFileIfExists 1", "static function SaveFile 3",
                                      "static function SavePNG 3"}));
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "Quick.HalvaneLogRecording").members,
            (std::vector<std::string>{"static function TypeOf 0", "static get isRecordLog",
                                      "static function StartLogRecording 0", "static function StopLogRecording 0",
                                      "static function GetRecordLog 0"}));
}

// Two kinds of class are told apart. FileUtils and ColorUtils refuse construction whether or not
// an argument is given, while the others accept an empty argument list and reject an extra
// argument as a mismatch. GetPlatformName is undefined on an instance because static members sit
// on the constructor itself.
TEST_F(AppServicesBindings, ConstructorsAndCounts) {
  Check({
      {"new Q.FileUtils()", "error: FileUtils cannot be instantiated."},
      {"new Q.FileUtils(1)", "error: FileUtils cannot be instantiated."},
      {"new Q.ColorUtils()", "error: ColorUtils cannot be instantiated."},
      {"typeof new Q.HalvaneUtils()", "object"},
      {"new Q.HalvaneUtils().GetPlatformName", "undefined"},
      {"new Q.HalvaneUtils(1)", "error: arguments not match."},
      {"new Q.GZipUtils(1)", "error: arguments not match."},
      {"new Q.PalvoIos(1)", "error: arguments not match."},
      {"new Q.TovaMerleUtils('x')", "error: arguments not match."},
      {"new Q.LocalNotification(1)", "error: arguments not match."},
      {"typeof new Q.HalvaneNotification()", "object"},
      {"new Q.HalvaneWebView(1)", "error: arguments not match."},
      {"new Q.HalvaneLogRecording() instanceof System.Object", "true"},
      {"Q.HalvaneUtils.TypeOf().FullName", "Quick.HalvaneUtils"},
      {"Q.GZipUtils.TypeOf().FullName", "Quick.GZipUtils"},
  });
}

TEST_F(AppServicesBindings, PlatformHelpersFromScripts) {
  MakeGame();
  // This local hides the root directory that the file tests use under the same name. Scripts find
  // the object by its name, "Root", not through this variable.
  auto root = System::MakeRef<HalvaneEngine::SceneObject>("Root");
  auto child = System::MakeRef<HalvaneEngine::SceneObject>("Child");
  child->transform()->SetParent(root->transform());
  Run("var root = H.SceneObject.Find('Root');");
  // Errors come from two layers. "arguments not match." means that the binding found no form for
  // the given count and types; a message starting with an exception name was raised by the helper
  // after the arguments were accepted. FindChild also tests the transform it starts from, which is
  // why 'Root' finds the root itself, and it gives null when no name matches. rectTransform gives
  // null for an object that has a plain transform.
  Check({
      {"Q.HalvaneUtils.GetPlatformName()", "android"},
      {"Q.HalvaneUtils.IsPlayInstant", "false"},
      {"Q.HalvaneUtils.IsEditor", "false"},
      {"Q.HalvaneUtils.ADID", JniRegistry::kDefaultAndroidId},
      {"Q.HalvaneUtils.AbsoluteAssetPath('Assets/a/b.txt') === H.Application.dataPath + '/a/b.txt'", "true"},
      {"Q.HalvaneUtils.AbsoluteAssetPath('abc')", "error: ArgumentOutOfRangeException: *"},
      {"Q.HalvaneUtils.PersistentFileFullName('x.db') === H.Application.persistentDataPath + '/x.db'", "true"},
      {"Q.HalvaneUtils.FindChild(root.transform, 'Root') === root.transform", "true"},
      {"Q.HalvaneUtils.FindChild(root.transform, 'Child') === root.transform.GetChild(0)", "true"},
      {"Q.HalvaneUtils.FindChild(root.transform, 'none')", "null"},
      {"Q.HalvaneUtils.FindChild(1, 'x')", "error: arguments not match."},
      {"Q.HalvaneUtils.FindChild(root.transform)", "error: arguments not match."},
      {"Q.HalvaneUtils.rectTransform(root.transform)", "null"},
      {"Q.HalvaneUtils.ReadAllFile(H.Application.persistentDataPath + '/none.txt')", "error: FileNotFoundException: *"},
      {"Q.HalvaneUtils.CopyTextAssetResourceToPersistentPath('missing', 'x')",
       "error: FileNotFoundException: Asset not found in Resources: missing"},
      {"Q.HalvaneUtils.ShowNativeToast('hi')", "undefined"},
      {"Q.HalvaneUtils.ShowNativeToast(1)", "error: arguments not match."},
      {"Q.HalvaneUtils.GenerateMaterial('no such shader', 'm', null)", "error: ArgumentNullException: *"},
  });
  Run("var cam = new H.SceneObject('Cam').AddComponent(H.Camera.TypeOf());");
  // A width of -1 makes the snapshot take the screen's size for both sides, so the height of 4 is
  // ignored. The expected text is built from temporaries, which live until the whole Check
  // statement ends. The direction from a point to itself has zero length, so normalising it yields
  // NaN rather than an error.
  Check({
      {"var t = Q.HalvaneUtils.SnapshotTexture2D(cam, -1, 4); t.width + 'x' + t.height",
       (std::to_string(HalvaneEngine::Screen::width()) + "x" + std::to_string(HalvaneEngine::Screen::height())).c_str()},
      {"Q.HalvaneUtils.SnapshotTexture2D(new H.Texture2D(2, 2), 4, 1)", "error: arguments not match."},
      {"var d = Q.HalvaneUtils.Direction(root.transform, root.transform); isNaN(d.x)", "true"},
  });
}

TEST_F(AppServicesBindings, ClipLengthsRaycastFilterTagsAndLayersFromScripts) {
  using namespace HalvaneEngine;
  auto clips = System::MakeRef<SceneObject>("Clips");
  // Two clips share the name "run" with different lengths, 0.75 and 2, to show that the lookup by
  // name stops at the first match. "idle" stands first, so it supplies the 1.5 of
  // GetFirstAnimationClipLength.
  clips->AddComponent<Animator>()->set_runtimeAnimatorController(System::MakeRef<RuntimeAnimatorController>(
      "c", std::vector<AnimatorLayer>{}, std::vector<System::Ref<AnimatorControllerParameter>>{},
      std::vector<System::Ref<AnimationClip>>{System::MakeRef<AnimationClip>("idle", 1.5f),
                                              System::MakeRef<AnimationClip>("run", 0.75f),
                                              System::MakeRef<AnimationClip>("run", 2.0f)}));
  // A controller with an empty clip list: both length functions must answer 0 for it instead of
  // reading a first element that isn't there.
  auto none = System::MakeRef<SceneObject>("NoClips");
  none->AddComponent<Animator>()->set_runtimeAnimatorController(System::MakeRef<RuntimeAnimatorController>(
      "e", std::vector<AnimatorLayer>{}, std::vector<System::Ref<AnimatorControllerParameter>>{},
      std::vector<System::Ref<AnimationClip>>{}));
  auto root = System::MakeRef<SceneObject>("Tree");
  auto child = System::MakeRef<SceneObject>("Leaf");
  auto grandchild = System::MakeRef<SceneObject>("Deep");
  child->transform()->SetParent(root->transform());
  grandchild->transform()->SetParent(child->transform());
  // The deepest object is inactive, so the later checks show that tags and layers also reach
  // inactive descendants.
  grandchild->SetActive(false);
  Run("var ac = H.SceneObject.Find('Clips').GetComponent(H.Animator.TypeOf()).runtimeAnimatorController;"
      "var empty = H.SceneObject.Find('NoClips').GetComponent(H.Animator.TypeOf()).runtimeAnimatorController;"
      "var tree = H.SceneObject.Find('Tree');");
  // Clip names are matched with case, so 'Run' gives 0, the same answer as for a name that isn't
  // there. The tag rows leave a known state behind: 'a' is added twice, 'b' is added and removed,
  // and removing an unknown tag is no error.
  Check({
      {"Q.HalvaneUtils.GetAnimationClipLength(ac, 'run')", "0.75"},
      {"Q.HalvaneUtils.GetAnimationClipLength(ac, 'Run')", "0"},
      {"Q.HalvaneUtils.GetAnimationClipLength(empty, 'run')", "0"},
      {"Q.HalvaneUtils.GetFirstAnimationClipLength(ac)", "1.5"},
      {"Q.HalvaneUtils.GetFirstAnimationClipLength(empty)", "0"},
      {"Q.HalvaneUtils.GetAnimationClipLength(ac)", "error: arguments not match."},
      {"Q.HalvaneUtils.GetAnimationClipLength(tree, 'run')", "error: arguments not match."},
      {"Q.HalvaneUtils.GetFirstAnimationClipLength(null)", "error: NullReferenceException: *"},
      {"Q.HalvaneUtils.SetGraphicRaycastFilter(true)", "undefined"},
      {"Q.HalvaneUtils.AddGraphicRaycastFilterTag('a'); Q.HalvaneUtils.AddGraphicRaycastFilterTag('a')", "undefined"},
      {"Q.HalvaneUtils.AddGraphicRaycastFilterTag('b'); Q.HalvaneUtils.RemoveGraphicRaycastFilterTag('b')",
       "undefined"},
      {"Q.HalvaneUtils.RemoveGraphicRaycastFilterTag('never added')", "undefined"},
      {"Q.HalvaneUtils.AddGraphicRaycastFilterTag(1)", "error: arguments not match."},
      {"Q.HalvaneUtils.SetGameObjectTag(tree, 'Player')", "undefined"},
  });
  // The filter calls return undefined to the script, so their effect is read from the native
  // singleton.
  auto* raycast = superGraphicRaycast::SuperGraphicRaycastScript::Instance();
  EXPECT_TRUE(raycast->filter);
  // One entry is left: the second 'a' made no duplicate, 'b' is gone, and neither the unknown tag
  // nor the refused number left a trace.
  EXPECT_EQ(raycast->tagDic, (std::map<std::string, bool>{{"a", true}}));
  for (SceneObject* o : {root.get(), child.get(), grandchild.get()}) EXPECT_EQ(o->tag(), "Player") << o->name();
  // The refused layer and tag calls come after the good ones, so the checks that follow also prove
  // that a mismatch changes nothing: the layer stays 5 and the tag stays cleared.
  Check({
      {"Q.HalvaneUtils.SetGraphicRaycastFilter(false)", "undefined"},
      {"Q.HalvaneUtils.SetGameObjectLayer(tree, 5)", "undefined"},
      {"Q.HalvaneUtils.ClearGameObjectTag(tree)", "undefined"},
      {"Q.HalvaneUtils.SetGameObjectLayer(tree, 'x')", "error: arguments not match."},
      {"Q.HalvaneUtils.SetGameObjectTag(tree)", "error: arguments not match."},
      {"Q.HalvaneUtils.ClearGameObjectTag(null)", "error: ArgumentNullException: *"},
  });
  EXPECT_FALSE(raycast->filter);
  // Clearing puts the tag back to "Untagged", not to an empty text, on the whole tree.
  for (SceneObject* o : {root.get(), child.get(), grandchild.get()}) {
    EXPECT_EQ(o->tag(), "Untagged") << o->name();
    EXPECT_EQ(o->layer(), 5) << o->name();
  }
}

TEST_F(AppServicesBindings, FixUIParticleScalesToTheMainCanvasHeight) {
  using namespace HalvaneEngine;
  // One scene set-up and the factor it must produce. The factor is 1125 divided by the canvas
  // height, applied when both canvas and scaler are present and the match is 0: 1125 / 562.5 = 2.
  struct Case {
    const char* name;
    bool canvas;       // a canvas on "MainUICanvas"
    bool scaler;       // a canvas scaler beside it
    float match;       // its width-or-height match
    float height;      // the canvas rectangle's height
    float factor;      // what x and y of each particle's scale become multiplied by
  };
  const Case cases[] = {
      {"half the design height doubles", true, true, 0, 562.5f, 2},
      {"the design height changes nothing", true, true, 0, 1125, 1},
      {"matching height changes nothing", true, true, 1, 562.5f, 1},
      {"no canvas changes nothing", false, false, 0, 562.5f, 1},
      {"no scaler changes nothing", true, false, 0, 562.5f, 1},
  };
  // Each case builds its scene afresh, since a particle scaled by one case would pass its changed
  // scale on to the next.
  for (const Case& c : cases) {
    auto main = System::MakeRef<SceneObject>("MainUICanvas");
    auto* rect = static_cast<RectTransform*>(main->AddComponent<RectTransform>().get());
    rect->set_sizeDelta(Vector2(800, c.height));
    if (c.canvas) main->AddComponent<Canvas>()->set_renderMode(RenderMode::WorldSpace);
    if (c.scaler) main->AddComponent<UI::CanvasScaler>()->set_matchWidthOrHeight(c.match);
    auto effects = System::MakeRef<SceneObject>("Effects");
    auto shown = System::MakeRef<SceneObject>("Shown");
    auto hidden = System::MakeRef<SceneObject>("Hidden");
    shown->transform()->SetParent(effects->transform());
    hidden->transform()->SetParent(effects->transform());
    shown->AddComponent<UIParticle>();
    hidden->AddComponent<UIParticle>();
    // Deactivated after the particle is added, so the case covers effects that are hidden when the
    // fix runs; they are expected to be scaled like visible ones.
    hidden->SetActive(false);
    // The three components differ so that a mixed-up axis shows. With a factor of 2, (1, 2, 3)
    // becomes (2, 4, 3) and (0.5, 1, 4) becomes (1, 2, 4): z is left alone.
    shown->transform()->set_localScale(Vector3(1, 2, 3));
    hidden->transform()->set_localScale(Vector3(0.5f, 1, 4));
    EXPECT_EQ(Value("Q.HalvaneUtils.FixUIParticle(H.SceneObject.Find('Effects'))"), "undefined") << c.name;
    EXPECT_EQ(shown->transform()->localScale(), Vector3(c.factor, 2 * c.factor, 3)) << c.name;
    EXPECT_EQ(hidden->transform()->localScale(), Vector3(0.5f * c.factor, c.factor, 4)) << c.name;
    // The objects are looked up by name, so this case's canvas has to be gone before the next one
    // creates another with the same name. An immediate destroy does that without running a frame.
    SceneObject::DestroyImmediate(main.get());
    SceneObject::DestroyImmediate(effects.get());
  }
  // Without a main canvas the engine's null-reference error reaches the script.
  Check({
      {"Q.HalvaneUtils.FixUIParticle(H.SceneObject.Find('Effects'))", "error: NullReferenceException: *"},
      {"Q.HalvaneUtils.FixUIParticle(1)", "error: arguments not match."},
  });
}

// C interfaces read a text up to its first zero character: every text that becomes a path, a URL, a header, a
// form field or SQL is refused whole instead of acting as its first part, and nothing is written or sent.
TEST_F(AppServicesBindings, ZeroCharactersAreRefusedWhereTextsBecomePathsUrlsOrSql) {
  // The empty function fills the callback places so that a call passes the argument check and
  // reaches the text check. The database is opened on a valid path, which lets the SQL rows fail
  // on their text alone.
  Run("var dir = H.Application.persistentDataPath; var none = function () {};"
      "var db = new Ledgrin.DataService(dir + '/z.db', 6);");
  // Each refusal names the kind of text it found, so a row also proves which check caught it. When
  // adding rows, don't put a digit straight after \0: a script reads that as an octal escape, not
  // as a zero character followed by a digit. In the last rows the cast to a blob makes the length
  // count bytes: a, zero and b give 3.
  Check({
      {"CS.File.writeAllText(dir + '/f\\0y', 'a')", "error: ArgumentException: Null character in path."},
      {"require('m\\0x')", "error: ArgumentException: Null character in module id."},
      {"Q.FileUtils.SaveFile([1], dir, 's\\0.bin')", "error: ArgumentException: Null character in path."},
      {"Q.FileUtils.SaveFile([1], dir + '\\0x', 's.bin')", "error: ArgumentException: Null character in path."},
      {"Q.HttpManager.Download('http://127.0.0.1:9/d', dir + '/x\\0y', none, none, none)",
       "error: ArgumentException: Null character in path."},
      {"Q.HttpManager.Download('http://127.0.0.1:9/d\\0x', dir + '/d.bin', none, none, none)",
       "error: ArgumentException: Null character in URL."},
      {"Q.HttpManager.GET('http://127.0.0.1:9/g\\0x', none)", "error: ArgumentException: Null character in URL."},
      {"Q.HttpManager.POST('http://127.0.0.1:9/p\\0x', {k: 'v'}, none)",
       "error: ArgumentException: Null character in URL."},
      {"Q.HttpManager.POST('http://127.0.0.1:9/p', 'body', none, 5, {'X-A': 'v\\0w'})",
       "error: ArgumentException: Null character in header."},
      {"Q.HttpManager.POST('http://127.0.0.1:9/p', 'body', none, 5, {'X-A\\0B': 'v'})",
       "error: ArgumentException: Null character in header."},
      {"Q.HttpManager.POST('http://127.0.0.1:9/p', {'k\\0x': 'v'}, none)",
       "error: ArgumentException: Null character in form field."},
      {"Q.HttpManager.POST('http://127.0.0.1:9/p', {k: 'v\\0w'}, none)",
       "error: ArgumentException: Null character in form field."},
      {"new Ledgrin.DataService(dir + '/b.db\\0zzz', 6)", "error: ArgumentException: Null character in path."},
      {"db.ExecuteNonQuery('CREATE TABLE t(x)\\0; DROP TABLE t')",
       "error: ArgumentException: Null character in SQL text."},
      {"db.ExecuteNonQuery('CREATE TABLE t(x)\\0', [])", "error: ArgumentException: Null character in SQL text."},
      {"db.QueryIterator('SELECT 1\\0')", "error: ArgumentException: Null character in SQL text."},
      {"db.ExecuteNonQueryAsync('CREATE TABLE t(x)\\0')", "error: ArgumentException: Null character in SQL text."},
      // A bound value is data: its zero characters are stored with it.
      {"db.ExecuteNonQuery('CREATE TABLE v(x)'); db.ExecuteNonQuery('INSERT INTO v VALUES (?)', ['a\\0b'])", "1"},
      {"var it = db.QueryIterator('SELECT length(CAST(x AS BLOB)), x FROM v'); it.Next(); it.Current.GetString(0)",
       "3"},
      {"it.Current.GetString(1) === 'a\\0b'", "true"},
  });
  // The refusals happen before a request is queued; a pending count above 0 would mean that one
  // had slipped through.
  EXPECT_EQ(Quick::JsBindingManualHttpManager::httpManager().PendingCount(), 0u);
  // These are the names that cutting at the zero would have produced: "f" from 'f\0y', "s" from
  // 's\0.bin', "x" from 'x\0y' and "b.db" from 'b.db\0zzz'. "d.bin" is the valid target of the
  // download whose URL was refused.
  for (const char* name : {"f", "s", "x", "b.db", "d.bin"}) EXPECT_FALSE(fs::exists(root / "data" / name)) << name;
}

// A lone surrogate has no UTF-8 form: a text holding one is refused wherever it becomes a path, and nothing is
// written or sent.
TEST_F(AppServicesBindings, LoneSurrogatesAreRefusedWhereTextsBecomePaths) {
  Run("var dir = H.Application.persistentDataPath; var none = function () {};");
  // Covers both halves of a pair, the high ones D800 and DBFF and the low one DC00, and four
  // places where a text becomes a path: file name, folder, download target and database.
  Check({
      {"Q.FileUtils.SaveFile([1], dir, 's\\uD800.bin')", "error: ArgumentException: Unpaired surrogate in path."},
      {"Q.FileUtils.SaveFile([1], dir + '/\\uDC00', 's.bin')", "error: ArgumentException: Unpaired surrogate in path."},
      {"Q.HttpManager.Download('http://127.0.0.1:9/d', dir + '/x\\uD800', none, none, none)",
       "error: ArgumentException: Unpaired surrogate in path."},
      {"new Ledgrin.DataService(dir + '/b\\uDBFF.db', 6)", "error: ArgumentException: Unpaired surrogate in path."},
  });
  EXPECT_EQ(Quick::JsBindingManualHttpManager::httpManager().PendingCount(), 0u);
  // Encoding a surrogate anyway would give three bytes starting with 0xED, for example ED A0 80
  // for D800, so that byte is searched for in the names on disk. Some Korean characters start with
  // the same byte, so a test file with such a name would trip this check.
  for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
    EXPECT_EQ(entry.path().string().find('\xED'), std::string::npos) << entry.path();
  }
}

// A few megabytes of gzip may not become gigabytes in memory: past the cap the read stops with an error.
TEST_F(AppServicesBindings, GzipBombStopsAtTheCap) {
  // Two mebibytes of zeros, 2097152 bytes, compress extremely well; the check below makes sure
  // that the input really is tiny compared with what it inflates to.
  std::vector<uint8_t> zipped = Quick::GZipHelper::CompressBuffer(std::vector<uint8_t>(2 << 20, 0));
  ASSERT_LT(zipped.size(), 16u * 1024);
  // Base64 uses letters, digits, '+', '/' and '=', none of which needs escaping inside the quoted
  // script literal.
  Run("var bomb = '" + Quick::Utils::Base64Encode(std::string(zipped.begin(), zipped.end())) + "';");
  // Half of the real size, so the limit is hit in the middle of the stream.
  Quick::GZipHelper::SetMaxUncompressedBytes(1 << 20);
  Check({{"Q.GZipUtils.DecompressString(bomb)",
          "error: InvalidDataException: The gzip stream inflates to more than 1048576 bytes."}});
  // Now the cap equals the real size exactly. The text must come back whole, which shows that the
  // limit is inclusive: 2097152 bytes pass under a cap of 2097152.
  Quick::GZipHelper::SetMaxUncompressedBytes(2 << 20);
  Check({{"Q.GZipUtils.DecompressString(bomb).length", "2097152"}});
  // Zero stands for the default, not for a cap of nothing. The cap is static, so it is put back
  // for the tests that run later.
  Quick::GZipHelper::SetMaxUncompressedBytes(0);
  EXPECT_EQ(Quick::GZipHelper::MaxUncompressedBytes(), Quick::GZipHelper::kDefaultMaxUncompressedBytes);
}

// SaveFile writes into its folder: a rooted name or one that climbs out is refused and writes nothing.
TEST_F(AppServicesBindings, SaveFileNamesStayInTheirFolder) {
  // The folder has to exist first, because SaveFile raises an error for a missing folder instead
  // of creating it.
  fs::create_directories(root / "data/in");
  Run("var dir = H.Application.persistentDataPath + '/in';");
  // What counts is where the name leads, not which characters it holds. 'sub/../../up2.bin' starts
  // inside but resolves to one level above and is refused, while 'a..b.bin' is accepted because
  // its two dots are part of a name and not a path segment of their own.
  Check({
      {"Q.FileUtils.SaveFile([1], dir, H.Application.persistentDataPath + '/abs.bin')",
       "error: ArgumentException: The file name '*"},
      {"Q.FileUtils.SaveFile([1], dir, '../up.bin')", "error: ArgumentException: *"},
      {"Q.FileUtils.SaveFile([1], dir, 'sub/../../up2.bin')", "error: ArgumentException: *"},
      {"Q.FileUtils.SaveFile([1], dir, '..')", "error: ArgumentException: *"},
      {"Q.FileUtils.SaveFile([65], dir, 'a..b.bin')", "undefined"},
      {"Q.FileUtils.SaveFile([66], dir, './here.bin')", "undefined"},
  });
  // The three files are looked for in the parent folder, where the refused names would have
  // landed.
  EXPECT_FALSE(fs::exists(root / "data/abs.bin"));
  EXPECT_FALSE(fs::exists(root / "data/up.bin"));
  EXPECT_FALSE(fs::exists(root / "data/up2.bin"));
  // The bytes 65 and 66 are the letters A and B, so the contents also show which call wrote which
  // file.
  EXPECT_EQ(ReadPersistent("in/a..b.bin"), "A");
  EXPECT_EQ(ReadPersistent("in/here.bin"), "B");
}

TEST_F(AppServicesBindings, FilesGzipAndColoursFromScripts) {
  // One file at the top and one in a subfolder: listing without recursion must find 1, with
  // recursion 2.
  Persistent("list/a.png", "a");
  Persistent("list/sub/b.png", "b");
  Run("var dir = H.Application.persistentDataPath;");
  // Missing folders are treated differently: FileList answers with an empty array and CopyFiles
  // does nothing, but SaveFile raises an error. ColorToHex leaves out a full alpha and writes out
  // another one, so opaque red is FF0000 and fully transparent red FF000000. ColorToUint puts red
  // in the highest byte and alpha in the lowest: 0xFF0000FF is 4278190335, too large for a signed
  // 32-bit number.
  Check({
      {"Q.FileUtils.FileList(dir + '/none', true, '*').length", "0"},
      {"Array.isArray(Q.FileUtils.FileList(dir + '/list', false, '*'))", "true"},
      {"Q.FileUtils.FileList(dir + '/list', false, '*').length", "1"},
      {"Q.FileUtils.FileList(dir + '/list', true, '.png').length", "2"},
      {"Q.FileUtils.FileList(dir + '/list', 'yes', '*')", "error: arguments not match."},
      {"var all = []; for (var i = 0; i < 256; i++) all.push(i); Q.FileUtils.SaveFile(all, dir, 'all.bin')",
       "undefined"},
      {"Q.FileUtils.SaveFile('abc', dir, 'x.bin')", "error: arguments not match."},
      {"Q.FileUtils.SaveFile([1], dir + '/missing', 'x.bin')", "error: DirectoryNotFoundException: *"},
      {"Q.FileUtils.SaveFile([1], '', 'x.bin')", "error: ArgumentNullException: *"},
      {"Q.FileUtils.SavePNG(null, dir, 'x.png')", "error: ArgumentNullException: *"},
      {"Q.FileUtils.SavePNG(new H.Texture2D(2, 2), dir, 'x.png')", "undefined"},
      {"Q.FileUtils.CopyFiles(dir + '/none', dir + '/to')", "undefined"},
      {"typeof Q.FileUtils.FreeSpace", "number"},
      {"Q.GZipUtils.DecompressString(Q.GZipUtils.CompressString('héllo'))", "héllo"},
      {"typeof Q.GZipUtils.Compress([104, 105])", "string"},
      {"Q.GZipUtils.Decompress(Q.GZipUtils.Compress([104, 105]))", "error: arguments not match."},
      {"Q.GZipUtils.DecompressString('!!')", "error: FormatException: *"},
      {"Q.GZipUtils.Decompress([1, 2, 3])", "error: InvalidDataException: *"},
      {"Q.ColorUtils.ColorToHex(new H.Color(1, 0, 0, 1))", "FF0000"},
      {"Q.ColorUtils.ColorToHex(new H.Color(1, 0, 0, 0))", "FF000000"},
      {"Q.ColorUtils.HexToColor('FF0000FF').Equals(new H.Color(1, 0, 0, 1))", "true"},
      // An unsigned result crosses boxed, as every unsigned host value does.
      {"Q.ColorUtils.ColorToUint(new H.Color(1, 0, 0, 1)).ToString()", "4278190335"},
      {"Q.ColorUtils.UintToColor(4278190335).Equals(new H.Color(1, 0, 0, 1))", "true"},
      {"Q.ColorUtils.ColorToHex(1)", "error: arguments not match."},
      {"new Q.Fps().GetSystemInfo().split('\\n')[0]", "Title:当前系统基础信息："},
  });
  // Compressed bytes reach Decompress only as an array of numbers.
  std::string codes;
  // Each byte is followed by a comma, also the last one; a script array literal ignores a single
  // trailing comma, so no extra element appears.
  for (uint8_t b : Quick::GZipHelper::CompressString("hi")) codes += std::to_string(b) + ",";
  EXPECT_EQ(Value("Q.GZipUtils.Decompress([" + codes + "])"), "hi");
  // The file must hold one byte for each value from 0 to 255. A zero, a line break or a byte above
  // 127 that was treated as text would change the size.
  EXPECT_EQ(ReadPersistent("all.bin").size(), 256u);
  // The cast is needed where char is signed: the last byte would otherwise read as -1 and not
  // equal 255.
  EXPECT_EQ(static_cast<uint8_t>(ReadPersistent("all.bin")[255]), 255);
}

TEST_F(AppServicesBindings, IosBridgeFromScripts) {
  // The tests run as Android, so the bridge answers with neutral values: empty texts, false or
  // undefined. ShowAlert has two forms, three texts or four texts and a function, and nothing in
  // between. A method with several forms reports a length of 0, while one with a single form
  // reports its argument count.
  Check({
      {"Q.PalvoIos.CheckAndClearResumeData()", ""},
      {"Q.PalvoIos.GetIDFA()", ""},
      {"Q.PalvoIos.CheckCameraPermission()", "false"},
      {"Q.PalvoIos.Init()", "undefined"},
      {"Q.PalvoIos.ExitApplication()", "undefined"},
      {"Q.PalvoIos.EnableNSLog(true)", "undefined"},
      {"Q.PalvoIos.EnableNSLog()", "error: arguments not match."},
      {"Q.PalvoIos.EnableNSLog(true, false)", "error: arguments not match."},
      {"Q.PalvoIos.NSLog('x')", "undefined"},
      {"Q.PalvoIos.SendHalvane2iOSMessage('a', 'b')", "undefined"},
      {"Q.PalvoIos.ShowAlert('t', 'c', 'b')", "undefined"},
      {"Q.PalvoIos.ShowAlert('t', 'm', 'a', 'b')", "error: arguments not match."},
      {"Q.PalvoIos.ShowAlert('t', 'm', 'a', 'b', 5)", "error: arguments not match."},
      {"var answers = []; Q.PalvoIos.ShowAlert('t', 'm', 'a', 'b', function (i) { answers.push(i); })", "undefined"},
      {"Q.PalvoIos.ShowAlert.length", "0"},
      {"Q.PalvoIos.SendHalvane2iOSMessage.length", "2"},
      {"Q.PalvoIos.SetiOS2HalvaneMessageHandler.length", "1"},
      {"Q.PalvoIos.RequestReview('')", "undefined"},
      {"var got = []; Q.PalvoIos.SetiOS2HalvaneMessageHandler(function (m) { got.push(m); })", "undefined"},
  });
  EXPECT_TRUE(log.Contains(">>>>iOS引导评分"));
  // The alert is answered twice, but the script must see one answer: the handler is used up by the
  // first call and the second finds nothing to run.
  Quick::PalvoIos::OnAlertHandler(1);
  Quick::PalvoIos::OnAlertHandler(1);
  EXPECT_EQ(Text("answers.join()"), "1");
  Quick::PalvoIos::PalvoIosCallback("from host");
  // A frame is run before the result is read, so that a message handed over to the main loop has
  // had its turn.
  Ticks(1);
  EXPECT_EQ(Text("got.join()"), "from host");
}

TEST_F(AppServicesBindings, CustomerSupportFromScripts) {
  Packaged("TovaMerleSettings.json", R"({"apiKey":"k","domain":"d.test","platformId":"p"})");
  // There is no "TovaMerle" scene object yet, so Init and ShowFAQs raise an error instead of
  // passing silently. The count callback can already be set, and it stays in place for the later
  // steps.
  Check({
      {"Q.TovaMerleUtils.count", "0"},
      {"var counts = []; Q.TovaMerleUtils.SetDidReceiveUnreadMessageCountCallBack(function (c) { counts.push(c); })",
       "undefined"},
      {"Q.TovaMerleUtils.ShowFAQs()", "error: NullReferenceException: *"},
      {"Q.TovaMerleUtils.ShowFAQSectionClick('x')", "error: arguments not match."},
      {"Q.TovaMerleUtils.Login('a')", "error: arguments not match."},
      {"Q.TovaMerleUtils.Init('en', '{}')", "error: NullReferenceException: *"},
  });
  // The object's name is what matters: once it exists, the same Init call that failed above
  // succeeds.
  auto host = System::MakeRef<HalvaneEngine::SceneObject>("TovaMerle");
  // count has no setter that scripts can use, so assigning '7' is ignored and it still reads 0.
  // With no unread messages Click opens the FAQ, which is the one showFAQs call counted below.
  Check({
      {"Q.TovaMerleUtils.Init('en', '{}')", "undefined"},
      {"Q.TovaMerleUtils.count = '7'; Q.TovaMerleUtils.count", "0"},
      {"Q.TovaMerleUtils.Click()", "undefined"},
      {"Q.TovaMerleUtils.AddMetaData('support-tags', 'vip')", "undefined"},
      {"Q.TovaMerleUtils.RegisterDeviceToken('tok')", "undefined"},
      {"Q.TovaMerleUtils.Init.length", "2"},
  });
  auto& sdk = Platform::Services::SupportSdk::Instance();
  EXPECT_EQ(sdk.CallsOf("showFAQs").size(), 1u);
  // A single tag text is sent on as a list, 'vip' becoming ["vip"].
  EXPECT_EQ(sdk.CallsOf("updateMetaData")[0].args[0].dump(), R"({"support-tags":["vip"]})");
  Ticks(1);
  // The SDK reports the count as text, and the script callback gets it as 3. With messages unread,
  // the next Click opens the conversation and sets the count back to 0, which calls the callback
  // again: hence "3,0".
  sdk.CallReceiver("didReceiveUnreadMessagesCount", "3");
  Check({{"Q.TovaMerleUtils.Click()", "undefined"}, {"counts.join()", "3,0"}});
  EXPECT_EQ(sdk.CallsOf("showConversation").size(), 1u);
}

TEST_F(AppServicesBindings, NotificationsFromScripts) {
  // The 1.9 seconds are chosen to show rounding: the span form keeps whole seconds, so 1000
  // milliseconds are sent, not 1900.
  Run("var orange = new H.Color32(255, 128, 0, 255); var span = System.TimeSpan.FromSeconds(1.9);");
  // The form is picked by argument count and types. A single notification takes 13 arguments with
  // an id and 12 without, where the call chooses an id of its own. The repeating one takes 13 with
  // spans but 14 with milliseconds, so spans with the extra argument are refused. An accepted call
  // with an id returns that id.
  Check({
      {"Q.LocalNotification.SendNotification(7, span, 1, 't', 'm', orange, true, true, true, 'b', 's', 0, 'r')", "7"},
      {"Q.LocalNotification.SendNotification(8, 2500, 1, 't', 'm', orange, true, true, true, 'b', 's', 0, 'r')", "8"},
      {"Q.LocalNotification.SendNotification(span, 1, 't', 'm', orange, true, true, true, 'b', 's', 0, 'r') >= 0",
       "true"},
      {"Q.LocalNotification.SendNotification(span, 1, 't', 'm', orange, true, true, true, 'b', 's', 0)",
       "error: arguments not match."},
      {"Q.LocalNotification.SendNotification(1, 2, span, 1, 't', 'm', orange, true, true, true, 'b', 's', 0, 'r')",
       "error: arguments not match."},
      {"Q.LocalNotification.SendRepeatingNotification(3, span, span, 1, 't', 'm', orange, true, true, true, 'b', 's',"
       " 'r', 0)",
       "error: arguments not match."},
      {"Q.LocalNotification.SendRepeatingNotification(3, 1000, 60000, 1, 't', 'm', orange, true, true, true, 'b', 's',"
       " 'r', 0)",
       "3"},
      {"Q.LocalNotification.SendRepeatingNotification(4, span, span, 1, 't', 'm', orange, true, true, true, 'b', 's',"
       " 'r')",
       "4"},
      {"Q.LocalNotification.SendRepeatingNotification(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11)",
       "error: arguments not match."},
      {"Q.LocalNotification.SendNotification.length", "0"},
      {"Q.LocalNotification.SendRepeatingNotification.length", "0"},
      {"Q.LocalNotification.CancelAllNotification()", "undefined"},
      {"Q.HalvaneNotification.SendNotification.length", "8"},
      {"Q.HalvaneNotification.RegisterNotificationChannel('c', 'n', 'd')", "undefined"},
      {"Q.HalvaneNotification.SendNotification('c', 't', 'x', 0, 0, 's', 'l', new H.Color(1, 1, 1, 1))", "undefined"},
  });
  auto sent = JniRegistry::CallsOf("SetNotification");
  // Three single notifications were accepted; the refused calls and the repeating ones are not
  // among them. This is an ASSERT because the next checks index into the list.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].args[1].As<int64_t>(), 1000) << "the span form";
  EXPECT_EQ(sent[1].args[1].As<int64_t>(), 2500) << "the millisecond form";
  // The colour crosses as red, green and blue without alpha: 255, 128 and 0 give 0xFF8000.
  EXPECT_EQ(sent[0].args[11].As<int32_t>(), 0xFF8000);
  // The notification sent through HalvaneNotification comes after CancelAllNotification, so it is
  // the one still scheduled.
  EXPECT_EQ(Platform::Services::NotificationService::Scheduled().size(), 1u);
}

TEST_F(AppServicesBindings, WebViewAndLogRecordingFromScripts) {
  // Without the canvas the view can't be shown, but handlers can be set. Reading OnJsCall gives a
  // delegate wrapped around the script function, not the function itself, so the identity test is
  // false. DestroyWebView also drops the handler when no view is open, which is why the next table
  // sets it again.
  Check({
      {"Q.HalvaneWebView.isSupportedWebView", "true"},
      {"Q.HalvaneWebView.webView", "null"},
      {"Q.HalvaneWebView.WebViewGameObject", "error: Exception: WebViewCanvas not found."},
      {"Q.HalvaneWebView.ShowWebView(0, 0, 0, 0)", "error: Exception: WebViewCanvas not found."},
      {"Q.HalvaneWebView.ShowWebView(0, 0, 0)", "error: arguments not match."},
      {"Q.HalvaneWebView.ShowWebView(0, 'a', 0, 0)", "error: arguments not match."},
      {"var msgs = []; var f = function (m) { msgs.push(m); }; Q.HalvaneWebView.OnJsCall = f;"
       " Q.HalvaneWebView.OnJsCall === f",
       "false"},
      {"Q.HalvaneWebView.OnJsCall instanceof System.Delegate", "true"},
      {"Q.HalvaneWebView.OnError", "null"},
      {"Q.HalvaneWebView.DestroyWebView(); Q.HalvaneWebView.OnJsCall", "null"},
  });
  auto canvas = System::MakeRef<HalvaneEngine::SceneObject>("WebViewCanvas");
  auto panel = System::MakeRef<HalvaneEngine::SceneObject>("Panel");
  panel->transform()->SetParent(canvas->transform());
  // The canvas's component list names the image whose object hosts the view, so WebViewGameObject
  // must be the panel and not the canvas.
  canvas->AddComponent<UIComponents>()->images.emplace({panel->AddComponent<HalvaneEngine::UI::Image>()});
  // The handler is set before the view is shown and must still be in force afterwards. The last
  // row's odd expected text is the value of the assignment, the function printed as its source.
  Check({
      {"Q.HalvaneWebView.OnJsCall = function (m) { msgs.push(m); }; Q.HalvaneWebView.ShowWebView(0, 0, 0, 0)", "true"},
      {"Q.HalvaneWebView.webView instanceof H.FrameBehaviour", "true"},
      {"Q.HalvaneWebView.WebViewGameObject === H.SceneObject.Find('Panel')", "true"},
      {"var closed = 0; Q.HalvaneWebView.OnClose = function () { closed++; }", "function () { closed++; }"},
  });
  auto* view = Quick::HalvaneWebView::webView();
  ASSERT_NE(view, nullptr);
  // The loaded page settles which origin is accepted: a message from the page's own origin reaches
  // the script, and one from another host is dropped, so msgs holds "hello" alone.
  view->LoadURL("https://game.example.test/page");
  view->RaiseMessage("hello", "https://game.example.test");
  view->RaiseMessage("nope", "https://other.example.test");
  // Destroying the open view calls OnClose once and leaves webView null.
  Check({
      {"msgs.join()", "hello"},
      {"Q.HalvaneWebView.DestroyWebView(); closed", "1"},
      {"Q.HalvaneWebView.webView", "null"},
  });

  // isRecordLog can't be set from a script, so assigning false doesn't stop the recording.
  // Stopping also discards the text: GetRecordLog is empty afterwards, so a script has to read the
  // log before it stops.
  Check({
      {"Q.HalvaneLogRecording.GetRecordLog()", ""},
      {"Q.HalvaneLogRecording.isRecordLog", "false"},
      {"Q.HalvaneLogRecording.StartLogRecording(); Q.HalvaneLogRecording.isRecordLog", "true"},
      {"Q.HalvaneLogRecording.isRecordLog = false; Q.HalvaneLogRecording.isRecordLog", "true"},
      {"console.log('line one'); Q.HalvaneLogRecording.GetRecordLog().indexOf('line one\\n') >= 0", "true"},
      {"Q.HalvaneLogRecording.StartLogRecording(1)", "error: arguments not match."},
      {"Q.HalvaneLogRecording.StopLogRecording(); Q.HalvaneLogRecording.GetRecordLog()", ""},
      {"Q.HalvaneLogRecording.isRecordLog", "false"},
  });
}

// A flood of messages while recording keeps only the most recent whole lines within the cap.
TEST_F(AppServicesBindings, LogRecordingKeepsTheRecentLinesWithinItsCap) {
  Quick::HalvaneLogRecording::SetMaxRecordBytes(1000);
  // "warning number 4999" and its line break take 20 bytes, so at most 50 such lines fit into 1000
  // and nothing older than 4950 can remain; 4000 must be gone. The lower bound of 900 catches
  // trimming that throws away too much. The closing 0 gives the first row a fixed value.
  Check({
      {"Q.HalvaneLogRecording.StartLogRecording();"
       " for (var i = 0; i < 5000; i++) console.log('warning number ' + i); 0",
       "0"},
      {"var rec = Q.HalvaneLogRecording.GetRecordLog(); rec.length <= 1000 && rec.length > 900", "true"},
      // Whole lines only: builds that add a script stack to each line keep fewer entries, never a cut line.
      {"rec.indexOf('warning number 4999') >= 0 && rec[rec.length - 1] === '\\n'", "true"},
      {"rec.indexOf('warning number 4000') >= 0", "false"},
  });
  // A cap smaller than what is kept trims on the next read; 0 brings the default back.
  Quick::HalvaneLogRecording::SetMaxRecordBytes(100);
  EXPECT_LE(Quick::HalvaneLogRecording::GetRecordLog().size(), 100u);
  Quick::HalvaneLogRecording::SetMaxRecordBytes(0);
  EXPECT_EQ(Quick::HalvaneLogRecording::MaxRecordBytes(), Quick::HalvaneLogRecording::kDefaultMaxRecordBytes);
}

}  // namespace
}  // namespace AppTest
