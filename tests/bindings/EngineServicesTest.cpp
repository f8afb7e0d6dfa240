// Application, time, screen, device information, input, settings and text assets from scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/PreferenceStore.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace {

using EngineBindingTest::EngineBindingFixture;
using HalvaneEngine::Application;
using HalvaneEngine::PlayerLoop;
using HalvaneEngine::PreferenceStore;
namespace fs = std::filesystem;

using EngineServicesTest = EngineBindingFixture;

// Runs tables of script expressions against the engine's service classes and compares the text
// each one gives with the text expected. Where a test needs native state, such as ticks, injected
// input or a settings folder, it sets that up first and then hands its cases to Check. Engine
// state is static and shared, so a row that writes a setting leaves it changed for the rows after
// it. Many rows check refusals, where a wrong number or kind of arguments must give "arguments not
// match" instead of a converted value.
TEST_F(EngineServicesTest, ApplicationTimeScreenAndSystemInfo) {
  // The clock rows rest on exactly two ticks: frameCount reads 2, and unscaledTime * 30 rounds to
  // 2, so one tick is about 1/30 second. Another tick here would break both rows.
  PlayerLoop::Tick();
  PlayerLoop::Tick();
  // Setters are checked by writing and reading within one expression. SetResolution refuses two
  // arguments; as the third, null reads as false and 'x' is refused, while the number 3 passes
  // when a fourth argument follows. The !== rows show that GetBuildTags and resolutions hand out a
  // new object on each read.
  const Case cases[] = {
      {"typeof H.Application.isPlaying", "boolean"},
      {"new H.Application().isPlaying", "undefined"},
      {"new H.Application() !== new H.Application()", "true"},
      {"new H.Application(1)", "error: arguments not match."},
      {"(H.Application.targetFrameRate = 60, H.Application.targetFrameRate)", "60"},
      {"(H.Application.targetFrameRate = -1, H.Application.runInBackground = true, H.Application.runInBackground)", "true"},
      {"H.Application.GetBuildTags() !== H.Application.GetBuildTags()", "true"},
      {"(H.Application.SetBuildTags(['a', 'b']), H.Application.GetBuildTags().join())", "a,b"},
      {"H.Application.CanStreamedLevelBeLoaded()", "error: arguments not match."},
      {"typeof H.Application.CanStreamedLevelBeLoaded('Main')", "boolean"},
      {"H.Application.SetStackTraceLogType(1)", "error: arguments not match."},
      {"H.Application.GetStackTraceLogType(1, 2)", "error: arguments not match."},
      {"H.Application.Quit.length + ',' + H.Application.CanStreamedLevelBeLoaded.length + ',' + "
       "H.Application.SetStackTraceLogType.length",
       "0,1,2"},
      {"H.Application.Quit('now')", "error: arguments not match."},
      {"H.Application.RequestUserAuthorization(1) instanceof H.AsyncOperation", "true"},
      {"H.Time.frameCount", "2"},
      {"Math.round(H.Time.unscaledTime * 30)", "2"},
      {"new H.Time().deltaTime", "undefined"},
      {"(H.Time.timeScale = 0.5, H.Time.timeScale)", "0.5"},
      {"typeof H.Time.inFixedTimeStep", "boolean"},
      {"typeof H.Screen.width + ',' + typeof H.Screen.dpi", "number,number"},
      {"H.Screen.SetResolution(800, 600)", "error: arguments not match."},
      {"(H.Screen.SetResolution(800, 600, true), H.Screen.width + 'x' + H.Screen.height + ',' + H.Screen.fullScreen)",
       "800x600,true"},
      {"(H.Screen.SetResolution(640, 480, null), H.Screen.width + ',' + H.Screen.fullScreen)", "640,false"},
      {"H.Screen.SetResolution(800, 600, 'x')", "error: arguments not match."},
      {"(H.Screen.SetResolution(1024, 768, 3, 60), H.Screen.width)", "1024"},
      {"H.Screen.resolutions !== H.Screen.resolutions", "true"},
      {"H.Screen.currentResolution instanceof System.Object && H.Screen.currentResolution.width === undefined", "true"},
      {"H.Screen.SetResolution.length", "0"},
      {"H.SystemInfo.unsupportedIdentifier", "n/a"},
      {"typeof H.SystemInfo.IsFormatSupported(1, 2)", "boolean"},
      {"H.SystemInfo.IsFormatSupported(1)", "error: arguments not match."},
      {"H.SystemInfo.SupportsTextureFormat('x')", "error: arguments not match."},
      {"typeof H.SystemInfo.supportsMultisampleAutoResolve", "boolean"},
      {"typeof H.SystemInfo.supportsMultisampledTextures", "number"},
      {"new H.SystemInfo(1)", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(EngineServicesTest, InputFromInjectedEvents) {
  // Both events are injected ahead of the tick, so the frame that the cases read has the key held
  // and the pointer at (5, 6).
  HalvaneEngine::Input::InjectKeyDown(HalvaneEngine::KeyCode::Space);
  HalvaneEngine::Input::InjectMousePosition({5, 6, 0});
  PlayerLoop::Tick();
  // The one injected key is found by its number, 32, and by its name, 'space', but a boolean is
  // not taken for either.
  const Case cases[] = {
      {"H.Input.GetKey(32)", "true"},
      {"H.Input.GetKey('space')", "true"},
      {"H.Input.GetKeyDown('a')", "false"},
      {"H.Input.GetKey(true)", "error: arguments not match."},
      {"H.Input.GetKey()", "error: arguments not match."},
      {"H.Input.GetKey(1, 2)", "error: arguments not match."},
      {"H.Input.mousePosition.x + ',' + H.Input.mousePosition.y", "5,6"},
      {"H.Input.anyKey", "true"},
      {"H.Input.GetAxis(1)", "error: arguments not match."},
      {"H.Input.GetMouseButton('left')", "error: arguments not match."},
      {"H.Input.touchCount + ',' + H.Input.touches.length", "0,0"},
      {"H.Input.compass instanceof System.Object", "true"},
      {"new H.Input().GetKey", "undefined"},
      {"new H.Input(1)", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(EngineServicesTest, SettingsSavedAndReadAfterARestart) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("drune-prefs-script-" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id may have left, since a stale settings file
  // would feed the reads below.
  fs::remove_all(folder);
  fs::create_directories(folder);
  Application::SetPersistentDataPath(folder.string());
  // Comes after the path is set, so the store starts from the empty folder and not from values
  // already in memory.
  PreferenceStore::Reload();
  Run("H.PreferenceStore.SetInt('level', 7); H.PreferenceStore.SetFloat('volume', 0.25);"
      "H.PreferenceStore.SetString('name', 'Ada'); H.PreferenceStore.Save();");
  // A restart: what is in memory is forgotten, the file is read again.
  PreferenceStore::Reload();
  // A missing key gives the caller's default, or 0 or empty text when none is passed. Row order
  // matters: DeleteKey('name') and DeleteAll must follow the rows that read those keys.
  const Case cases[] = {
      {"H.PreferenceStore.GetInt('level')", "7"},
      {"H.PreferenceStore.GetFloat('volume')", "0.25"},
      {"H.PreferenceStore.GetString('name')", "Ada"},
      {"H.PreferenceStore.GetInt('none') + ',' + H.PreferenceStore.GetFloat('none') + ',[' + "
       "H.PreferenceStore.GetString('none') + ']'",
       "0,0,[]"},
      {"H.PreferenceStore.GetInt('none', 3) + ',' + H.PreferenceStore.GetString('none', 'd')", "3,d"},
      {"H.PreferenceStore.GetInt('level', 1, 2)", "error: arguments not match."},
      {"H.PreferenceStore.GetInt()", "error: arguments not match."},
      {"H.PreferenceStore.SetInt('k')", "error: arguments not match."},
      {"H.PreferenceStore.SetInt(5, 5)", "error: arguments not match."},
      {"H.PreferenceStore.HasKey('name')", "true"},
      {"(H.PreferenceStore.DeleteKey('name'), H.PreferenceStore.HasKey('name'))", "false"},
      {"H.PreferenceStore.GetInt.length + ',' + H.PreferenceStore.SetInt.length", "0,2"},
      {"new H.PreferenceStore().GetInt", "undefined"},
      {"new H.PreferenceStore(1)", "error: arguments not match."},
      {"(H.PreferenceStore.DeleteAll(), H.PreferenceStore.HasKey('level'))", "false"},
  };
  Check(cases);
  PreferenceStore::Reload();
  fs::remove_all(folder);
}

TEST_F(EngineServicesTest, TextAssets) {
  // In the bytes row the doubled backslash leaves the escape for the script to decode, while the
  // expected text is decoded by C++, so both sides must arrive at the same encoding of the
  // accented letter. The brackets make an empty text visible.
  const Case cases[] = {
      {"new H.TextAsset('hello').text", "hello"},
      {"new H.TextAsset('hello').ToString()", "hello"},
      {"new H.TextAsset('h\\u00e9').bytes", "h\u00e9"},
      {"'[' + new H.TextAsset().text + ']'", "[]"},
      {"new H.TextAsset(1)", "error: arguments not match."},
      {"new H.TextAsset('a', 'b')", "error: arguments not match."},
      {"new H.TextAsset('x').ToString(1)", "error: arguments not match."},
  };
  Check(cases);
}

}  // namespace
