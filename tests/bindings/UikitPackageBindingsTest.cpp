// The package and package item script classes: overloads by argument, the demo package loaded from a file and an
// asset pack, item fields read and written both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bindings/JsBindingTable.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/uikit/WidgetPackage.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/UikitBindingFixture.h"

namespace {

using HalvaneEngine::AssetPackArchive;
using UikitBindingTest::UikitBindingFixture;

// Selects the classes to export: everything in Lumerel, but from System and HalvaneEngine just the
// names listed. A case that uses a further engine class needs its name added here, or scripts will
// not find it.
std::vector<Quick::JsBindingEntry> PackageTable() {
  const std::set<std::string> engine = {"Object", "Type", "EngineObject", "AssetPack", "Texture", "Texture2D",
                                        "Sprite", "Color", "Rect", "Vector2", "Vector3", "AudioClip",
                                        "Component", "Behaviour", "FrameBehaviour", "SceneObject", "Transform",
                                        "Shader", "Material", "Camera"};
  std::vector<Quick::JsBindingEntry> out;
  for (const Quick::JsBindingEntry& e : Quick::JsBindingTable::Classes()) {
    // Entries without a create function are skipped silently. The table test below checks that the
    // two package classes have one, so they cannot drop out unnoticed.
    if (e.create == nullptr) continue;
    std::string ns = e.ns, name = e.className;
    if (ns == "Lumerel" || ((ns == "System" || ns == "HalvaneEngine") && engine.count(name) != 0)) out.push_back(e);
  }
  return out;
}

// Reads the demo package's files into memory as name and content pairs, the form that both archive
// writers in SetUp take.
std::vector<AssetPackArchive::File> DemoFiles() {
  std::vector<AssetPackArchive::File> out;
  // The source directory comes from the environment. Without the variable the path is relative, so
  // the tests must then be started from the source root; a missing directory makes the iterator
  // throw.
  const char* src = std::getenv("DRUNE_SOURCE_DIR");
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(src ? src : ".") / "examples/ui/Demo")) {
    // Binary mode keeps the bytes as they are, which matters for images and sounds as much as for
    // the sizes recorded in an archive.
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Only the file name is kept, without its directory, so entries lie at the top level and a
    // script can ask for 'package.json' directly.
    out.push_back({e.path().filename().string(), ss.str()});
  }
  return out;
}

// The stream is a temporary that is closed at the end of the statement, so the data has been
// flushed by the time the function returns and a script can open the file. Existing content is
// replaced.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test a fresh script context and the same demo files in two containers, a zip archive
// and an asset pack, whose paths scripts read from globals.
class UikitPackageBindingsTest : public UikitBindingFixture {
protected:
  void SetUp() override {
    // Calls HostFixture directly and so passes over any set-up in UikitBindingFixture, because
    // this fixture exports its own class table below. TearDown still goes through
    // UikitBindingFixture.
    HostFixture::SetUp();
    // Toolkit and player loop state outlives a single fixture object, so it is reset before
    // anything is exported. One case expects getPackages to hold exactly 1 package, which a
    // leftover from another test would break.
    HalvaneEngine::PlayerLoop::Reset();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::SetSize(1000, 600);
    // Must come before the script below, which reads the Lumerel and HalvaneEngine globals that
    // the export creates.
    Quick::JsBindingExport::Export(ctx, PackageTable(), UikitBindingTest::Manual);
    // The process id keeps test processes running side by side from overwriting each other's
    // files. Process 4242 would use drune-uipkg-js-4242.zip and drune-uipkg-js-4242.pack in the
    // temporary directory.
    std::string stem = (std::filesystem::temp_directory_path() / ("drune-uipkg-js-" + std::to_string(::getpid()))).string();
    zipPath = stem + ".zip";
    packPath = stem + ".pack";
    WriteFile(zipPath, AssetPackArchive::Write(DemoFiles(), HalvaneEngine::BuildCompression::Uncompressed()));
    // The pack's own name is 'uipack', unlike its file name. The error expected for a missing
    // nothing.json quotes this name.
    WriteFile(packPath, AssetPackArchive::BuildPack("uipack", DemoFiles()));
    Run("globalThis.L = Lumerel; globalThis.H = HalvaneEngine; globalThis.P = L.WidgetPackage;"
        "globalThis.zipPath = " + Quote(zipPath) + "; globalThis.packPath = " + Quote(packPath) + ";");
    firstErrorLine = true;
  }
  // Each test writes both files again, so they go away here even when a case failed. A file that
  // is already missing does not raise an error.
  void TearDown() override {
    std::filesystem::remove(zipPath);
    std::filesystem::remove(packPath);
    UikitBindingFixture::TearDown();
  }
  // Adds the quotes but escapes nothing, so the string must not contain a single quote, a
  // backslash or a line break.
  static std::string Quote(const std::string& s) { return "'" + s + "'"; }
  std::string zipPath, packPath;
};

// Uses no fixture because it looks only at the registration table and needs no script context.
TEST(UikitPackageBindingTable, ClassesAreRegistered) {
  for (const char* name : {"Lumerel.WidgetPackage", "Lumerel.PackageItem"}) {
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
}

TEST_F(UikitPackageBindingsTest, PackageStaticsAndOverloads) {
  const Case cases[] = {
      {"Object.getPrototypeOf(P.prototype) === System.Object.prototype", "true"},
      {"P.URL_PREFIX", "ui://"},
      {"Object.getOwnPropertyDescriptor(P, 'URL_PREFIX').set === undefined", "true"},
      {"new P() instanceof P", "true"},
      {"new P(1)", "error: arguments not match."},
      {"P.addPackage()", "error: arguments not match."},
      {"P.addPackage(1)", "error: arguments not match."},
      // A string reaches the path overload, null the asset-pack one.
      {"P.addPackage('/no/such.zip')", "error: PackageLoadException: UI package '/no/such.zip' cannot be added: "
                                       "there is no such resource or file."},
      {"P.addPackage(null)", "error: ArgumentNullException: An asset pack is needed."},
      {"globalThis.p = P.addPackage(zipPath), p.name + ' ' + p.id", "Demo d3m0pk"},
      {"P.addPackage(zipPath) === p", "true"},
      {"P.getById('d3m0pk') === p && P.getByName('Demo') === p", "true"},
      {"P.getByName('Nope')", "null"},
      {"p.assetPath === zipPath", "true"},
      {"p.resBundle", "null"},
      {"JSON.stringify(p.dependencies)", "[]"},
      {"p.customId = 'mine', p.customId + ' ' + (P.getById('mine') === p)", "mine true"},
      {"globalThis.a = P.getPackages(), globalThis.b = P.getPackages(), a.length + ' ' + (a[0] === b[0]) + ' ' + (a !== b)",
       "1 true true"},
      {"P.getItemURL('Demo', 'icon')", "ui://d3m0pki0"},
      {"P.normalizeURL('ui://Demo/icon') + ' ' + P.normalizeURL('http://x/y') + ' ' + P.normalizeURL(null)",
       "ui://d3m0pki0 http://x/y null"},
      {"P.getItemByURL('ui://Demo/bg') === p.getItem('i1')", "true"},
      {"P.setVar('user', 'Bo'), P.getVar('user') + ' ' + P.getVar('none')", "Bo null"},
      {"P.branch = 'night', P.branch", "night"},
      {"P.branch = '', P.unloadBundleByLumrik = false, P.unloadBundleByLumrik", "false"},
      // Static and prototype overloads of one name stay apart.
      {"P.createObject('Demo', 'Button') instanceof L.ButtonWidget", "true"},
      {"p.createObject('MainWindow') instanceof L.CompositeWidget", "true"},
      {"P.createObject('Button')", "error: arguments not match."},
      {"p.createObject('Demo', 'Button', 1)", "error: arguments not match."},
      {"P.createObject('Demo', 'MainWindow', L.ListWidget.TypeOf()) instanceof L.ListWidget", "true"},
      {"P.createObjectFromURL('ui://Demo/Button').numChildren", "2"},
      {"P.createObjectFromURL('ui://d3m0pkc2', L.LabelWidget.TypeOf()) instanceof L.LabelWidget", "true"},
      {"P.createObject('Demo', 'nothing')", "null"},
      {"P.getItemAsset('icon')", "error: arguments not match."},
      {"P.getItemAsset('Demo', 'icon') instanceof L.WidgetTexture", "true"},
      {"P.getItemAssetByURL('ui://Demo/click') instanceof L.WidgetAudioClip", "true"},
      {"p.getItemAsset('bg').width", "16"},
      {"p.getItemAsset(p.getItem('a0')).width", "64"},
      {"p.getItemAsset(null)", "null"},
      {"p.getItemAsset(3)", "error: arguments not match."},
      {"p.getItemAsset('bg', 1)", "error: arguments not match."},
      {"p.getItemAsset('spin')", "null"},
      {"p.getItems().length", "9"},
      {"p.getItemByName('Button').objectType", "12"},
      {"p.setItemAsset(p.getItem('i1'), null, null)", "error: arguments not match."},
      {"p.setItemAsset(p.getItem('i1'), null, 2), p.getItem('i1').texture", "null"},
      {"p.reloadAssets(), p.getItemAsset('bg').width", "16"},
      {"p.unloadAssets(), p.getItem('i0').texture", "null"},
      {"p.loadAllAssets(), p.getItem('i0').texture.width", "32"},
      {"P.removePackage('Demo'), P.getByName('Demo')", "null"},
      {"P.removePackage('Demo')", "error: ArgumentException: No UI package 'Demo' was added."},
  };
  Check(cases);
}

TEST_F(UikitPackageBindingsTest, PackagesFromAssetPacks) {
  // Passing the pack once, twice, or with 'package.json' leads to the same p. Naming nothing.json
  // fails even though p is already registered, so the requested entry is looked up before the
  // existing package could be returned. A fourth argument matches no overload.
  const Case cases[] = {
      {"globalThis.pack = H.AssetPack.LoadFromFile(packPath), pack instanceof H.AssetPack", "true"},
      {"globalThis.p = P.addPackage(pack, pack, 'package.json'), p.name", "Demo"},
      {"p.resBundle === pack", "true"},
      {"P.addPackage(pack, pack, 'package.json', 1)", "error: arguments not match."},
      {"P.addPackage(pack) === p && P.addPackage(pack, pack) === p", "true"},
      {"p.createObject('MainWindow').getChild('icon').texture.width", "32"},
      {"P.addPackage(pack, pack, 'nothing.json')",
       "error: PackageLoadException: UI package 'uipack' cannot be added: the pack holds no nothing.json."},
      {"p.reloadAssets(pack), p.getItemAsset('bg').width", "16"},
  };
  Check(cases);
}

TEST_F(UikitPackageBindingsTest, ItemFieldsBothWays) {
  // The item i0 is the demo's icon, an image of 32 by 32; the cases below change this one record
  // step by step.
  Run("globalThis.p = P.addPackage(zipPath); globalThis.it = p.getItem('i0');");
  // References and values behave differently. Reading branches gives a new array, so a push is
  // lost until the array is assigned back: i2 alone first, then i2 and i9. The anchor is copied
  // too, so v.x = 9 leaves it at 1, and null stores 0, 0. Width 77 reaches the created widget,
  // while the loaded texture still reports its own 32. Type goes back to 0 before load is called.
  // With branch 'night' and branches ['i2'], getBranch gives i2 instead of the item itself.
  const Case cases[] = {
      {"Object.getPrototypeOf(L.PackageItem.prototype) === System.Object.prototype", "true"},
      {"new L.PackageItem() instanceof L.PackageItem", "true"},
      {"new L.PackageItem(1)", "error: arguments not match."},
      {"it.owner === p && it.id + ' ' + it.name + ' ' + it.type + ' ' + it.objectType", "i0 icon 0 0"},
      {"it.width + 'x' + it.height + ' ' + it.exported + ' ' + JSON.stringify(it.file)", "32x32 true \"\""},
      // Fields are the record's own: the host reads what a script wrote.
      {"it.width = 77, it.width + ' ' + p.getItem('i0').width", "77 77"},
      {"p.createObject('MainWindow').getChild('icon').width", "77"},
      {"p.createObject('MainWindow').getChild('icon').packageItem === it", "true"},
      {"it.type = 3, it.type", "3"},
      {"it.type = 0, JSON.stringify(it.branches)", "[\"i2\"]"},
      {"it.branches.push('x'), JSON.stringify(it.branches)", "[\"i2\"]"},
      {"globalThis.br = it.branches, br.push('i9'), it.branches = br, JSON.stringify(it.branches)", "[\"i2\",\"i9\"]"},
      {"it.branches = null, it.branches", "null"},
      {"it.highResolution", "null"},
      {"it.skeletonAnchor = new H.Vector2(1, 2), globalThis.v = it.skeletonAnchor, v.x = 9, it.skeletonAnchor.x", "1"},
      {"it.skeletonAnchor = null, it.skeletonAnchor.x + ',' + it.skeletonAnchor.y", "0,0"},
      {"it.skeletonAnchor = 5", "error: *"},
      {"it.load() === it.texture && it.texture.width", "32"},
      {"it.texture = null, it.texture", "null"},
      {"it.load(1)", "error: arguments not match."},
      {"it.getBranch() === it && it.getHighResolution() === it", "true"},
      {"it.getBranch(1)", "error: arguments not match."},
      {"P.branch = 'night', it.branches = ['i2'], it.getBranch() === p.getItem('i2')", "true"},
      {"P.branch = '', globalThis.m = p.getItemByName('spin'), m.load(), m.frames.length + ' ' + m.interval.toFixed(1)",
       "2 0.2"},
      {"m.frames[0] === m.frames[0] && m.frames[0] instanceof System.Object", "true"},
      {"m.frames = [m.frames[1]], m.frames.length", "1"},
      {"m.swing = true, m.repeatDelay = 0.5, m.swing + ' ' + m.repeatDelay", "true 0.5"},
      {"globalThis.d = p.getItemByName('data'), d.load(), d.rawData instanceof System.Object", "true"},
      {"globalThis.raw = d.rawData, d.rawData = null, d.rawData = raw, d.rawData === raw", "true"},
      {"p.getItemByName('click').load(), p.getItemByName('click').audioClip instanceof L.WidgetAudioClip", "true"},
      {"it.skeletonAsset = 'x', it.skeletonAsset", "x"},
      {"it.translated = true, it.scaleByTile = true, it.tileGridIndice = 4, "
       "it.translated + ' ' + it.scaleByTile + ' ' + it.tileGridIndice",
       "true true 4"},
      {"it.bitmapFont + ' ' + it.pixelHitTestData", "null null"},
  };
  Check(cases);
}

}  // namespace
