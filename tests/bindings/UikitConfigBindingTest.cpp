// Lumerel.WidgetConfig from scripts: its place and chain, the settings on the class object in single precision and
// as the host's own fields, enum and colour settings, setDefaultValue's forms, the preload list by copy and null.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/uikit/WidgetConfig.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/UikitStartupFixture.h"

namespace {

using Lumerel::WidgetConfig;
using UikitStartupTest::UikitStartupFixture;

// Checks the toolkit's global settings from both sides: scripts write through the class object and
// the host reads the static fields, then the other way round. Further tests cover resetting a
// setting by its key, the preload list of a component instance, and what that component does on
// its first frame. The settings are static, so cases in a table build on the writes before them,
// and a test that expects a default relies on the fixture having restored it.
class UikitConfigBindingTest : public UikitStartupFixture {};

// Needs no runtime, only the registration table.
TEST(UikitConfigTable, IsRegistered) {
  EXPECT_NE(RegistrationTable::Row("Lumerel.WidgetConfig").create, nullptr);
}

// Settings belong to the class object, so an instance has none of them. undefined and null both
// join as empty text, so four missing values give '|||'; the `in` case after it then proves that
// the names are truly absent.
TEST_F(UikitConfigBindingTest, ClassShapeAndChain) {
  const Case cases[] = {
      {"Object.getPrototypeOf(L.WidgetConfig.prototype) === H.FrameBehaviour.prototype", "true"},
      {"L.WidgetConfig.TypeOf().FullName", "Lumerel.WidgetConfig"},
      {"L.WidgetConfig.setDefaultValue.length + ',' + L.WidgetConfig.clearResourceRefs.length + ',' + "
       "L.WidgetConfig.prototype.load.length", "2,0,0"},
      {"new L.WidgetConfig() instanceof H.FrameBehaviour", "true"},
      {"new L.WidgetConfig().sceneObject", "null"},
      {"new L.WidgetConfig(1)", "error: arguments not match."},
      // Settings live on the class object only; what is not bound reads as undefined.
      {"new L.WidgetConfig().defaultFont", "undefined"},
      {"[L.WidgetConfig.renderingTextBrighterOnDesktop, L.WidgetConfig.richTextRowVerticalAlign, "
       "L.WidgetConfig.soundLoader, new L.WidgetConfig().Items].join('|')", "|||"},
      {"'renderingTextBrighterOnDesktop' in L.WidgetConfig || 'Items' in new L.WidgetConfig()", "false"},
  };
  Check(cases);
}

// Values take the precision of the host field on the way in. 0.1 comes back as the nearest float,
// 1/3 likewise, and 1e39 is beyond the float range and becomes Infinity. The integer setting drops
// the fraction, so 7.9 reads as 7.
TEST_F(UikitConfigBindingTest, SettingsAreTheHostFieldsInTheirOwnPrecision) {
  // The colour cases run in sequence: red is stored, a change to the green of a copy is lost, and
  // the two wrong types fail. The last case then still reads 1 for both reds.
  const Case cases[] = {
      {"L.WidgetConfig.defaultFont", ""},
      {"L.WidgetConfig.defaultFont = 'Serif', L.WidgetConfig.defaultFont", "Serif"},
      {"L.WidgetConfig.popupMenu", "null"},
      {"L.WidgetConfig.popupMenu = 'ui://Basic/Menu', L.WidgetConfig.popupMenu", "ui://Basic/Menu"},
      {"L.WidgetConfig.popupMenu = null, L.WidgetConfig.popupMenu", "null"},
      // Floats are single precision both ways.
      {"L.WidgetConfig.buttonSoundVolumeScale = 0.1, L.WidgetConfig.buttonSoundVolumeScale", "0.10000000149011612"},
      {"L.WidgetConfig.defaultScrollDecelerationRate", "0.9670000076293945"},
      {"L.WidgetConfig.frameTimeForAsyncUIConstruction = 1/3, L.WidgetConfig.frameTimeForAsyncUIConstruction",
       "0.3333333432674408"},
      {"L.WidgetConfig.inputCaretSize = 1e39, L.WidgetConfig.inputCaretSize", "Infinity"},
      {"L.WidgetConfig.clickDragSensitivity = 7.9, L.WidgetConfig.clickDragSensitivity", "7"},
      {"L.WidgetConfig.bringWindowToFrontOnClick = false, L.WidgetConfig.bringWindowToFrontOnClick", "false"},
      // The enum setting keeps any number.
      {"L.WidgetConfig.defaultScrollBarDisplay = 7, L.WidgetConfig.defaultScrollBarDisplay", "7"},
      // Colours by copy; a number in their place fails and changes nothing.
      {"L.WidgetConfig.modalLayerColor.a", "0.4000000059604645"},
      {"L.WidgetConfig.modalLayerColor = new H.Color(1, 0, 0, 1), L.WidgetConfig.modalLayerColor.r", "1"},
      {"(function () { const c = L.WidgetConfig.modalLayerColor; c.g = 1; return L.WidgetConfig.modalLayerColor.g; "
       "})()", "0"},
      {"L.WidgetConfig.modalLayerColor = 3", "error: *"},
      {"L.WidgetConfig.inputHighlightColor = 'red'", "error: *"},
      {"L.WidgetConfig.modalLayerColor.r + ',' + L.WidgetConfig.inputHighlightColor.r", "1,1"},
  };
  Check(cases);
  // Reads the static fields directly, which shows that the script writes went to the host's own
  // storage and not to properties on the class object.
  EXPECT_EQ(WidgetConfig::defaultFont, "Serif");
  EXPECT_EQ(WidgetConfig::buttonSoundVolumeScale, 0.1f);
  EXPECT_EQ(WidgetConfig::clickDragSensitivity, 7);
  EXPECT_EQ(static_cast<int32_t>(WidgetConfig::defaultScrollBarDisplay), 7);
  EXPECT_EQ(WidgetConfig::modalLayerColor, HalvaneEngine::Color(1, 0, 0, 1));
  // And the host's writes are what scripts read.
  WidgetConfig::touchDragSensitivity = 33;
  // Written as a float, so the script sees 0.20000000298023224, the same value widened to a
  // double, and not 0.2.
  WidgetConfig::defaultScrollStep = 0.2f;
  const Case back[] = {
      {"L.WidgetConfig.touchDragSensitivity", "33"},
      {"L.WidgetConfig.defaultScrollStep", "0.20000000298023224"},
  };
  Check(back);
}

// The clip read back is the same script object that was stored. clearResourceRefs drops the
// reference, so the setting returns to null.
TEST_F(UikitConfigBindingTest, ButtonSoundAndClearResourceRefs) {
  const Case cases[] = {
      {"L.WidgetConfig.buttonSound", "null"},
      {"globalThis.clip = new L.WidgetAudioClip(null), L.WidgetConfig.buttonSound = clip, "
       "L.WidgetConfig.buttonSound === clip", "true"},
      {"L.WidgetConfig.clearResourceRefs(), L.WidgetConfig.buttonSound", "null"},
      {"L.WidgetConfig.clearResourceRefs(1)", "error: arguments not match."},
  };
  Check(cases);
}

// The key has to be a number and the record null, undefined or an object of the right kind; other
// forms are refused before the host is reached. Null or undefined restores the default: key 0 is
// the font, which returns to empty, and key 18 the touch scroll sensitivity, which goes from 1
// back to 20. The key 500 passes the argument test and is turned down by the host instead.
TEST_F(UikitConfigBindingTest, SetDefaultValueForms) {
  const Case cases[] = {
      {"L.WidgetConfig.setDefaultValue(0)", "error: arguments not match."},
      {"L.WidgetConfig.setDefaultValue('0', null)", "error: arguments not match."},
      {"L.WidgetConfig.setDefaultValue(0, 1)", "error: arguments not match."},
      {"L.WidgetConfig.setDefaultValue(0, new L.WidgetAudioClip(null))", "error: arguments not match."},
      // A number key with a null record reaches the host: the setting goes back to its default.
      {"L.WidgetConfig.defaultFont = 'Serif', L.WidgetConfig.setDefaultValue(0, null), L.WidgetConfig.defaultFont",
       ""},
      {"L.WidgetConfig.touchScrollSensitivity = 1, L.WidgetConfig.setDefaultValue(18, undefined), "
       "L.WidgetConfig.touchScrollSensitivity", "20"},
      {"L.WidgetConfig.setDefaultValue(500, null)", "error: ArgumentOutOfRangeException: No setting has the key 500.*"},
      // A plain object passes the test but holds no record.
      {"L.WidgetConfig.setDefaultValue(0, {})", "error: Exception: [quick_class] Zero pointer exception.*"},
  };
  Check(cases);
}

// The list belongs to an instance, and `cfg` is shared by all the cases. Pushing onto a read copy
// leaves the stored length at 2, so a script has to assign the whole array to change it. Null is
// kept as null and is not the same as an empty list. The last case asks only that both calls
// return without an error.
TEST_F(UikitConfigBindingTest, PreloadPackagesCrossByCopyAndNull) {
  Run("globalThis.cfg = new L.WidgetConfig();");
  const Case cases[] = {
      {"Array.isArray(cfg.PreloadPackages) && cfg.PreloadPackages.length", "0"},
      {"cfg.PreloadPackages = ['ui/Basic', 'ui/Main'], cfg.PreloadPackages.join()", "ui/Basic,ui/Main"},
      {"cfg.PreloadPackages.push('ui/Other'), cfg.PreloadPackages.length", "2"},
      {"cfg.PreloadPackages === cfg.PreloadPackages", "false"},
      {"cfg.PreloadPackages = null, cfg.PreloadPackages", "null"},
      {"cfg.PreloadPackages = [], cfg.PreloadPackages.length", "0"},
      {"cfg.load(), cfg.applyModifiedProperties(), 'ok'", "ok"},
  };
  Check(cases);
}

// The path that fails is listed first, so finding the second package proves that loading went on
// past the failure.
TEST_F(UikitConfigBindingTest, StartAddsThePreloadedPackagesAndGoesOnPastOneThatFails) {
  const char* source = std::getenv("DRUNE_SOURCE_DIR");
  // Takes the source tree from the environment if that is set and not empty. Otherwise it goes up
  // three levels from this file: tests/bindings, then tests, then the root.
  std::filesystem::path root = source && *source ? std::filesystem::path(source)
                                                 : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  std::string demo = (std::filesystem::absolute(root) / "examples/demo/Resources/ui/Demo.bytes").string();
  // Registered before the script runs, because the script adds the component by its type.
  HalvaneEngine::ComponentRegistry::Register<WidgetConfig>();
  Run("globalThis.holder = new H.SceneObject('config'); globalThis.cfg = holder.AddComponent(L.WidgetConfig.TypeOf());"
      "cfg.PreloadPackages = ['/no/such/package.zip', '" + demo + "'];");
  // Adding the component and filling its list loads nothing yet. The loading happens in the frame
  // that follows, so the list must be set before that frame.
  EXPECT_EQ(Value("L.WidgetPackage.getByName('Demo')"), "null");
  Frames(1);
  const Case cases[] = {
      {"cfg instanceof L.WidgetConfig", "true"},
      {"L.WidgetPackage.getByName('Demo') !== null", "true"},
  };
  Check(cases);
  // Exactly one line is logged for the missing package: the failure is reported once and not
  // passed on to the script.
  EXPECT_EQ(LinesWith("[WidgetConfig] PackageLoadException: UI package '/no/such/package.zip'").size(), 1u);
}

}  // namespace
