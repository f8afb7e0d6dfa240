// UI packages: damaged archives, the demo package's component trees, ids, names and URLs, item assets, the factory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/engine/AssetPack.h"
#include "platform/engine/AssetPackArchive.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/WidgetFactory.h"
#include "platform/uikit/WidgetPackage.h"
#include "tests/platform/uikit/UikitFixture.h"

namespace UikitTest {
namespace {

using HalvaneEngine::AssetPackArchive;
using Lumerel::WidgetPackage;
using System::Ref;
using Files = std::vector<AssetPackArchive::File>;

// The tests read files of the source tree, so they need DRUNE_SOURCE_DIR or a run from the root of
// that tree, which "." then stands for.
std::string SourceDir() {
  const char* d = std::getenv("DRUNE_SOURCE_DIR");
  return d != nullptr ? d : ".";
}

// The demo package's sources, as the archive holds them.
Files DemoFiles() {
  Files out;
  std::filesystem::path dir = std::filesystem::path(SourceDir()) / "examples/ui/Demo";
  // The folder is read flat, and each file is stored under its bare file name, the way the
  // manifest refers to it. The order of a directory listing is unspecified, so anything that
  // compares these files has to sort them first.
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    // Binary mode keeps the bytes as they are on disk; images and sounds would be damaged by
    // line-end translation, and the comparison with the packaged zip is byte for byte.
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out.push_back({e.path().filename().string(), ss.str()});
  }
  return out;
}

// Gives the contents by reference so that a caller can edit them in place. The reference lasts
// only until the vector grows, so finish editing before pushing more files.
std::string& FileOf(Files& files, const std::string& name) {
  for (auto& f : files)
    if (f.path == name) return f.contents;
  ADD_FAILURE() << "no file " << name;
  // A missing name fails the test, but a reference must still be returned. The static string
  // outlives the call, so a caller that writes to it does no harm to the list.
  static std::string none;
  return none;
}

std::vector<uint8_t> Zip(const Files& files) {
  return AssetPackArchive::Write(files, HalvaneEngine::BuildCompression::Uncompressed());
}

// Sets the size the central directory declares for an entry (the local header keeps the real one).
void PatchDeclaredSize(std::vector<uint8_t>& zip, const std::string& name, uint32_t size) {
  // Walks the bytes looking for a central directory header: the signature 50 4b 01 02, a fixed
  // part of 46 bytes, then the name. The loop bound keeps reads of the fixed part inside the
  // buffer.
  for (size_t i = 0; i + 46 < zip.size(); ++i) {
    if (zip[i] != 0x50 || zip[i + 1] != 0x4b || zip[i + 2] != 0x01 || zip[i + 3] != 0x02) continue;
    uint16_t nameLen = static_cast<uint16_t>(zip[i + 28] | (zip[i + 29] << 8));
    // The length check comes before the string is built, so a name that would run past the end is
    // skipped, not read. Headers of other entries are passed over in the same way.
    if (i + 46 + nameLen > zip.size() || std::string(zip.begin() + static_cast<long>(i) + 46, zip.begin() + static_cast<long>(i) + 46 + nameLen) != name) continue;
    // Offset 24 of the header holds the uncompressed size. The stored data and the compressed size
    // stay as they were, so only the declaration and the contents disagree.
    std::memcpy(&zip[i + 24], &size, 4);
    return;
  }
  ADD_FAILURE() << "no central entry " << name;
}

// Adds the demo package and builds its window for the tests, and collects the engine's error lines
// in errors. Packages are reached through static functions of WidgetPackage, so a test that adds a
// changed package under the same name has to reset the toolkit first.
class PackageTest : public UikitFixture {
protected:
  void SetUp() override {
    UikitFixture::SetUp();
    // The message arrives as a view, and emplace_back turns it into a string of its own, so it can
    // be read after the logging call has returned. Warnings and plain lines are dropped.
    _sink = HalvaneEngine::Debug::AddMessageHandler([this](std::string_view m, std::string_view, HalvaneEngine::LogType t) {
      if (t == HalvaneEngine::LogType::Error) errors.emplace_back(m);
    });
  }
  void TearDown() override {
    // The handler captures this, so it has to go before the fixture is torn down; a later error
    // line would otherwise write into a dead object.
    HalvaneEngine::Debug::RemoveMessageHandler(_sink);
    UikitFixture::TearDown();
  }
  // The default argument is evaluated at each call, so every AddDemo() without arguments reads the
  // sources afresh and is not touched by edits another test made to its own copy.
  WidgetPackage* AddDemo(Files files = DemoFiles()) { return WidgetPackage::addPackage(Zip(files), "Demo.zip"); }
  // Needs the demo package to be added already. The returned Ref is made while w still holds the
  // object, so the window is not released between the two.
  Ref<Lumerel::CompositeWidget> Window() {
    Ref<Lumerel::Widget> w = WidgetPackage::createObject("Demo", "MainWindow");
    auto* c = dynamic_cast<Lumerel::CompositeWidget*>(w.get());
    EXPECT_NE(c, nullptr);
    return Ref<Lumerel::CompositeWidget>(c);
  }
  std::vector<std::string> errors;

private:
  int32_t _sink = 0;
};

// ---- Damaged packages -------------------------------------------------------------------------------------------

TEST_F(PackageTest, DamagedArchivesFailWithOneErrorAndRegisterNothing) {
  // Turns an edit of the file list into damage to an archive: the zip passed in is thrown away and
  // a new one is written from a fresh, edited copy. The edit is captured by value because the
  // returned function runs long after this call.
  auto edit = [](std::function<void(Files&)> f) {
    return [f](std::vector<uint8_t>& zip) {
      Files files = DemoFiles();
      f(files);
      zip = Zip(files);
    };
  };
  auto setJson = [&](const std::string& file, const std::string& text) {
    // Copies of the name and text are captured, since the arguments are gone by the time the case
    // runs.
    return edit([=](Files& fs) { FileOf(fs, file) = text; });
  };
  auto replaceIn = [&](const std::string& file, const std::string& from, const std::string& to) {
    return edit([=](Files& fs) {
      std::string& s = FileOf(fs, file);
      // Only the first occurrence is replaced. If the text is not found, the assertion leaves just
      // this inner function, the archive stays intact and the case also reports "no error".
      size_t at = s.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      s.replace(at, from.size(), to);
    });
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", [](std::vector<uint8_t>& z) { z.clear(); }, "the archive is empty"},
      {"not a zip", [](std::vector<uint8_t>& z) { z.assign(200, 'x'); }, "no readable zip archive"},
      {"truncated", [](std::vector<uint8_t>& z) { z.resize(z.size() / 2); }, "no readable zip archive"},
      {"no package.json", edit([](Files& fs) { std::erase_if(fs, [](auto& f) { return f.path == "package.json"; }); }),
       "holds no package.json"},
      {"malformed json", setJson("package.json", "{\"id\": "), "package.json is not well-formed JSON"},
      {"not an object", setJson("package.json", "[1]"), "package.json is not an object"},
      {"no id", replaceIn("package.json", "\"id\": \"d3m0pk\",", ""), "package.json has no 'id'"},
      {"id typed wrong", replaceIn("package.json", "\"d3m0pk\"", "7"), "package.json's 'id' is not a string"},
      {"items not an array", replaceIn("package.json", "\"items\": [", "\"items\": {\"a\": [") , "not well-formed"},
      {"items an object", setJson("package.json", R"({"id":"x","name":"y","items":{}})"), "'items' is not an array"},
      {"duplicate id", replaceIn("package.json", "\"id\": \"i2\"", "\"id\": \"i0\""), "the item id 'i0' is there twice"},
      {"unknown type", replaceIn("package.json", "\"type\": \"misc\"", "\"type\": \"blob\""), "unknown type 'blob'"},
      {"size typed wrong", replaceIn("package.json", "\"size\": [16, 16]", "\"size\": \"big\""), "'size' is not 2 numbers"},
      {"file absent", edit([](Files& fs) { std::erase_if(fs, [](auto& f) { return f.path == "data.txt"; }); }),
       "names the file 'data.txt', which the package does not hold"},
      {"item file climbs out", replaceIn("package.json", "\"data.txt\"", "\"../data.txt\""), "absolute or climbs out"},
      {"entry climbs out", edit([](Files& fs) { fs.push_back({"../evil.txt", "x"}); }),
       "the entry name '../evil.txt' is absolute or climbs out"},
      {"entry absolute", edit([](Files& fs) { fs.push_back({"/etc/evil", "x"}); }), "is absolute or climbs out"},
      {"bad description", setJson("Button.json", "{\"children\": [}"), "item 'c0''s description 'Button.json' is not well-formed JSON"},
      {"children typed wrong", setJson("Button.json", "{\"children\": 3}"), "'children' that are not an array"},
      {"atlas missing", replaceIn("package.json", "\"atlas\": \"a0\", \"region\": [32", "\"atlas\": \"zz\", \"region\": [32"),
       "which is no atlas of the package"},
      {"larger than declared",
       [](std::vector<uint8_t>& z) {
         // data.txt holds the 8 bytes "level=3\n", so a declared size of 3 is exceeded while the
         // entry is being read.
         z = Zip(DemoFiles());
         PatchDeclaredSize(z, "data.txt", 3);
       },
       "the entry 'data.txt' is larger than its declared size"},
      {"beyond the cap",
       [](std::vector<uint8_t>& z) {
         z = Zip(DemoFiles());
         // The declaration alone, 2147483647 bytes, is over the cap, so the entry is refused
         // although its real contents are tiny.
         PatchDeclaredSize(z, "data.txt", 0x7fffffff);
       },
       "the entry 'data.txt' is larger than the cap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an intact archive, so the damage of one cannot carry over into the
    // next.
    std::vector<uint8_t> zip = Zip(DemoFiles());
    c.damage(zip);
    try {
      WidgetPackage::addPackage(zip, "bad.zip");
      ADD_FAILURE() << "no error";
    } catch (const Lumerel::PackageLoadException& e) {
      std::string m = e.Message();
      // rfind with start position 0 can match only at the very beginning, so this checks that the
      // message opens with the package's name. The reason may stand anywhere after it.
      EXPECT_EQ(m.rfind("UI package 'bad.zip' cannot be added: ", 0), 0u) << m;
      EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    }
    // A package that failed halfway must not stay registered. If it did, the next add with the
    // same id could return it instead of reading the new archive, and the later cases would see no
    // error.
    EXPECT_TRUE(WidgetPackage::getPackages().empty());
    EXPECT_EQ(WidgetPackage::getById("d3m0pk"), nullptr);
  }
  // The intact package still loads after all of that.
  EXPECT_NE(AddDemo(), nullptr);
}

TEST_F(PackageTest, AnUndecodableImageLoadsAsNoTextureWithAnErrorLine) {
  Files files = DemoFiles();
  // The manifest and file name stay valid, so the package itself is added; the bad bytes matter
  // only when the image is decoded on request.
  FileOf(files, "bg.png") = "not a png at all";
  WidgetPackage* p = AddDemo(files);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->getItemAsset(std::optional<std::string>("bg")).IsNull());
  ASSERT_FALSE(errors.empty());
  // The line names the item by its id: "bg" is item i1 in the manifest.
  EXPECT_NE(errors.back().find("'i1' cannot be decoded"), std::string::npos) << errors.back();
  // The window still builds; its background shows nothing.
  auto w = Window();
  auto* bg = dynamic_cast<Lumerel::ImageWidget*>(w->GetChild("bg"));
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->texture, nullptr);
}

TEST_F(PackageTest, AComponentThatNestsItselfRaisesNamingTheItem) {
  struct Case {
    const char* what;
    std::string loopJson, otherJson;
  };
  const std::vector<Case> cases = {
      {"directly", R"({"size":[10,10],"children":[{"type":"component","name":"me","src":"c9"}]})", "{}"},
      {"through another", R"({"children":[{"type":"component","src":"c8"}]})",
       R"({"children":[{"type":"component","src":"c9"}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The package of the previous case is still registered, and adding one with the same id would
    // give that one back, so the second case would never see its own Loop.json.
    Lumerel::ResetToolkitForTests();
    Files files = DemoFiles();
    std::string& pj = FileOf(files, "package.json");
    // The two entries are put in front of the last "]" of the manifest, which has to be the one
    // that closes the items. A later array in package.json would break this edit.
    pj.replace(pj.rfind(']'), 1,
               R"(, {"id":"c9","name":"Loop","type":"component","file":"Loop.json"},
                    {"id":"c8","name":"Other","type":"component","file":"Other.json"}])");
    // Growing the list may move its elements, so pj must not be used from here on.
    files.push_back({"Loop.json", c.loopJson});
    files.push_back({"Other.json", c.otherJson});
    AddDemo(files);
    try {
      WidgetPackage::createObject("Demo", "Loop");
      ADD_FAILURE() << "no error";
    } catch (const System::InvalidOperationException& e) {
      // In the second case c9 holds c8 and c8 holds c9 again; the error still names Loop, the item
      // where the circle closes. Its URL is the package id d3m0pk followed by the item id c9.
      EXPECT_NE(e.Message().find("'Loop' (ui://d3m0pkc9) nests itself"), std::string::npos) << e.Message();
    }
    // The package stays usable.
    EXPECT_NE(WidgetPackage::createObject("Demo", "Button"), nullptr);
  }
}

// ---- The demo package's trees -----------------------------------------------------------------------------------

TEST_F(PackageTest, TheWindowHasItsChildrenByKindWithGeometry) {
  AddDemo();
  // The variable is set before the window is built, because the status text is expanded during the
  // build: it reads "Hi Ann" below.
  WidgetPackage::setVar("user", std::string("Ann"));
  auto w = Window();
  EXPECT_VEC2(w->size(), 400, 300);
  EXPECT_EQ(w->sourceWidth, 400);
  struct Child {
    const char* name;
    const System::Type* type;
    float x, y, width, height;
  };
  const Child children[] = {
      {"bg", Lumerel::ImageWidget::StaticType(), 0, 0, 400, 300},
      {"title", Lumerel::TextFieldWidget::StaticType(), 10, 10, 200, 30},
      {"list", Lumerel::ListWidget::StaticType(), 10, 50, 180, 200},
      {"ok", Lumerel::ButtonWidget::StaticType(), 220, 260, 80, 24},
      {"more", Lumerel::ButtonWidget::StaticType(), 310, 260, 80, 24},
      {"icon", Lumerel::ImageWidget::StaticType(), 220, 60, 32, 32},
      {"status", Lumerel::TextFieldWidget::StaticType(), 220, 110, 160, 20},
      {"spin", Lumerel::MovieClipWidget::StaticType(), 220, 150, 32, 32},
      {"loader", Lumerel::LoaderWidget::StaticType(), 300, 150, 32, 32},
  };
  // This assertion stops the test on a wrong count, so GetChildAt in the loop is not asked for a
  // child that does not exist.
  ASSERT_EQ(w->numChildren(), static_cast<int32_t>(std::size(children)));
  for (size_t i = 0; i < std::size(children); ++i) {
    const Child& c = children[i];
    SCOPED_TRACE(c.name);
    Lumerel::Widget* child = w->GetChildAt(static_cast<int32_t>(i));
    EXPECT_EQ(child->name, c.name);
    EXPECT_EQ(child->GetType(), c.type);
    // In this package the ids follow the order of the children, n0 to n8. The translation keys are
    // built on them, so reordering the description changes which text a translation reaches.
    EXPECT_EQ(child->id(), "n" + std::to_string(i));
    EXPECT_VEC2(child->xy(), c.x, c.y);
    EXPECT_VEC2(child->size(), c.width, c.height);
  }
  EXPECT_EQ(w->GetChild("title")->text(), "Hello");
  EXPECT_EQ(w->GetChild("status")->text(), "Hi Ann");
  auto* ok = static_cast<Lumerel::ButtonWidget*>(w->GetChild("ok"));
  EXPECT_EQ(ok->title(), "OK");
  // The button's title is shown by its own child of that name; both are checked because the setter
  // has to pass the text on.
  EXPECT_EQ(ok->GetChild("title")->text(), "OK");
  EXPECT_NE(ok->sound, nullptr);
  auto* more = static_cast<Lumerel::ButtonWidget*>(w->GetChild("more"));
  EXPECT_EQ(more->mode(), Lumerel::ButtonMode::Check);
  auto* icon = static_cast<Lumerel::ImageWidget*>(w->GetChild("icon"));
  ASSERT_NE(icon->texture, nullptr);
  EXPECT_FLOAT_EQ(icon->texture->width, 32);
  auto* spin = static_cast<Lumerel::MovieClipWidget*>(w->GetChild("spin"));
  EXPECT_EQ(spin->content()->frames.size(), 2u);
  EXPECT_FLOAT_EQ(spin->content()->interval, 0.2f);
  auto* loader = static_cast<Lumerel::LoaderWidget*>(w->GetChild("loader"));
  // The loader keeps its URL in the id form, package id d3m0pk plus item id i0, not in the form
  // with names.
  EXPECT_EQ(loader->url(), "ui://d3m0pki0");
  ASSERT_NE(w->GetTransition("show"), nullptr);
  EXPECT_EQ(w->GetTransition("show")->owner, w.get());
  EXPECT_FLOAT_EQ(w->GetTransition("show")->totalDuration(), 0.5f);
  EXPECT_FLOAT_EQ(w->GetTransition("show")->GetLabelTime("in"), 0);
}

TEST_F(PackageTest, RelationsControllerPagesGearsAndTheListsItems) {
  AddDemo();
  auto w = Window();
  // Relations: the background follows the window's size, "ok" its right and bottom edges, "more" follows "ok".
  w->SetSize(500, 350);
  // The window grows by 100 x 50. "ok" moves from (220, 260) to (320, 310); "more" follows it
  // sideways from 310 to 410, but its y stays at 260.
  EXPECT_VEC2(w->GetChild("bg")->size(), 500, 350);
  EXPECT_VEC2(w->GetChild("ok")->xy(), 320, 310);
  EXPECT_VEC2(w->GetChild("more")->xy(), 410, 260);

  Lumerel::Controller* c1 = w->GetController("c1");
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->pageCount(), 2);
  EXPECT_EQ(c1->GetPageName(1), "second");
  EXPECT_EQ(c1->GetPageId(1), "p1");
  EXPECT_EQ(c1->selectedIndex(), 0);
  EXPECT_TRUE(w->GetChild("status")->visible());
  // The check button selects its related page; the gears follow.
  static_cast<Lumerel::ButtonWidget*>(w->GetChild("more"))->set_selected(true);
  // Selecting the check button turns the controller to page 1, and from there the gears move the
  // icon from x 220 to 300 and hide the status. Going back to page 0 has to restore both.
  EXPECT_EQ(c1->selectedIndex(), 1);
  EXPECT_VEC2(w->GetChild("icon")->xy(), 300, 60);
  EXPECT_FALSE(w->GetChild("status")->visible());
  c1->set_selectedIndex(0);
  EXPECT_VEC2(w->GetChild("icon")->xy(), 220, 60);
  EXPECT_TRUE(w->GetChild("status")->visible());

  // A button's own controller drives its look gear.
  auto* ok = static_cast<Lumerel::ButtonWidget*>(w->GetChild("ok"));
  EXPECT_FLOAT_EQ(ok->GetChild("bg")->alpha(), 1);
  // This controller belongs to the button and is separate from the window's c1; its page is chosen
  // by name here, and the gear halves the background's alpha.
  ok->GetController("button")->set_selectedPage(std::string("down"));
  EXPECT_FLOAT_EQ(ok->GetChild("bg")->alpha(), 0.5f);

  auto* list = static_cast<Lumerel::ListWidget*>(w->GetChild("list"));
  EXPECT_EQ(list->defaultItem, "ui://d3m0pkc0");
  ASSERT_NE(list->scrollPane(), nullptr);
  EXPECT_FLOAT_EQ(list->scrollPane()->scrollStep, 30);
  // Scrolling belongs to the list alone; a component without it in its description has no pane,
  // and callers have to expect null.
  EXPECT_EQ(w->scrollPane(), nullptr);
  ASSERT_EQ(list->numItems(), 3);
  const char* titles[] = {"One", "Two", "Three"};
  for (int32_t i = 0; i < 3; ++i) {
    auto* item = dynamic_cast<Lumerel::ButtonWidget*>(list->GetChildAt(i));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), titles[i]);
    EXPECT_FLOAT_EQ(item->y(), static_cast<float>(i * 26));  // item height 24 and a line gap of 2
  }
}

TEST_F(PackageTest, TheDemosPackagedZipHoldsItsSources) {
  std::ifstream in(std::filesystem::path(SourceDir()) / "examples/demo/Resources/ui/Demo.bytes", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty, so this catches a missing package before the
  // archive reader is given no data.
  ASSERT_FALSE(bytes.empty());
  auto packed = AssetPackArchive::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "");
  Files sources = DemoFiles();
  auto byPath = [](const auto& a, const auto& b) { return a.path < b.path; };
  // Neither the archive's order nor that of the directory listing is fixed, so both are sorted by
  // path before they are compared pair by pair.
  std::sort(packed.begin(), packed.end(), byPath);
  std::sort(sources.begin(), sources.end(), byPath);
  // The loop indexes both lists by the size of the first, so unequal sizes have to end the test
  // here.
  ASSERT_EQ(packed.size(), sources.size()) << "run tools/make-ui-package.py";
  for (size_t i = 0; i < packed.size(); ++i) {
    EXPECT_EQ(packed[i].path, sources[i].path);
    EXPECT_EQ(packed[i].contents, sources[i].contents) << packed[i].path << ": run tools/make-ui-package.py";
  }
}

// ---- Ids, names, URLs -------------------------------------------------------------------------------------------

TEST_F(PackageTest, IdsNamesAndUrls) {
  WidgetPackage* p = AddDemo();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->id(), "d3m0pk");
  EXPECT_EQ(p->name(), "Demo");
  EXPECT_EQ(p->assetPath(), "Demo.zip");
  EXPECT_EQ(WidgetPackage::getById("d3m0pk"), p);
  EXPECT_EQ(WidgetPackage::getByName("Demo"), p);
  // A second add of the same package gives the first.
  EXPECT_EQ(AddDemo(), p);
  EXPECT_EQ(WidgetPackage::getPackages().size(), 1u);

  EXPECT_EQ(WidgetPackage::getItemURL("Demo", "icon"), "ui://d3m0pki0");
  EXPECT_EQ(WidgetPackage::getItemURL("Demo", "nothing"), std::nullopt);
  EXPECT_EQ(WidgetPackage::getItemURL("Nope", "icon"), std::nullopt);
  struct Norm {
    std::optional<std::string> in, out;
  };
  const Norm norms[] = {
      {"ui://Demo/icon", "ui://d3m0pki0"},
      {"ui://d3m0pki0", "ui://d3m0pki0"},
      {"ui://Demo/nothing", "ui://Demo/nothing"},
      {"ui://Else/icon", "ui://Else/icon"},
      {"http://host/a.png", "http://host/a.png"},
      {"", ""},
      {std::nullopt, std::nullopt},
  };
  // Only a URL that resolves is rewritten to the id form. Unknown items, unknown packages, other
  // schemes, an empty string and no value at all come back unchanged, so a caller may pass in
  // whatever it holds.
  for (const Norm& n : norms) EXPECT_EQ(WidgetPackage::normalizeURL(n.in), n.out) << n.in.value_or("(null)");
  EXPECT_EQ(WidgetPackage::getItemByURL("ui://Demo/bg"), p->getItem("i1"));
  EXPECT_EQ(WidgetPackage::getItemByURL("ui://d3m0pki1"), p->getItem("i1"));
  // A package id with no item id behind it finds nothing, and neither does the bare scheme or a
  // plain name; these give null and do not raise.
  EXPECT_EQ(WidgetPackage::getItemByURL("ui://d3m0pk"), nullptr);
  EXPECT_EQ(WidgetPackage::getItemByURL("ui://"), nullptr);
  EXPECT_EQ(WidgetPackage::getItemByURL("icon"), nullptr);
  // A custom id is another id of the package.
  p->set_customId(std::string("mine"));
  EXPECT_EQ(WidgetPackage::getById("mine"), p);
  // Here "mine" is the package and "i1" the item. The custom id has 4 characters against 6 in
  // d3m0pk, so the split cannot rely on one fixed length.
  EXPECT_EQ(WidgetPackage::getItemByURL("ui://minei1"), p->getItem("i1"));

  auto deps = p->dependencies();
  ASSERT_TRUE(deps.has_value());
  EXPECT_TRUE(deps->empty());

  // Removal takes the custom id away together with the name; a leftover entry would point to a
  // package that is gone.
  WidgetPackage::removePackage("Demo");
  EXPECT_EQ(WidgetPackage::getByName("Demo"), nullptr);
  EXPECT_EQ(WidgetPackage::getById("mine"), nullptr);
  // Removing an unknown package raises, while creating an object from one just gives null, so code
  // that creates objects has to check the result.
  EXPECT_THROW(WidgetPackage::removePackage("Demo"), System::ArgumentException);
  EXPECT_EQ(WidgetPackage::createObject("Demo", "MainWindow"), nullptr);
}

TEST_F(PackageTest, ItemFieldsAssetsAreLazyAndBranchesPickVariants) {
  WidgetPackage* p = AddDemo();
  Lumerel::PackageItem* icon = p->getItemByName("icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->type, Lumerel::PackageItemType::Image);
  EXPECT_EQ(icon->objectType, Lumerel::ObjectType::Image);
  EXPECT_TRUE(icon->exported);
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->owner.get(), p);
  EXPECT_EQ(p->getItemByName("bg")->scale9Grid, HalvaneEngine::Rect(4, 4, 8, 8));
  EXPECT_EQ(p->getItemByName("Button")->objectType, Lumerel::ObjectType::Button);
  EXPECT_EQ(p->getItems().size(), 9u);

  // Nothing is read before it is asked for, and unloading lets go.
  EXPECT_EQ(icon->texture, nullptr);
  // load() fills the item's field and returns the same object wrapped in an Any, so both ways of
  // reaching the texture agree.
  System::Any a = icon->load();
  ASSERT_NE(icon->texture, nullptr);
  EXPECT_EQ(a.ObjectPtr(), icon->texture.get());
  EXPECT_FLOAT_EQ(icon->texture->width, 32);
  // The icon is a region of the atlas a0: its texture is a part whose root is the atlas's own
  // texture, so loading the icon loads the atlas too.
  EXPECT_EQ(icon->texture->root(), p->getItem("a0")->texture.get());
  // Unloading clears the item's field but keeps the item, so the pointer in icon stays usable and
  // the asset can be loaded again.
  p->unloadAssets();
  EXPECT_EQ(icon->texture, nullptr);
  p->loadAllAssets();
  EXPECT_NE(icon->texture, nullptr);

  // The clip, the raw data and the frames are read without a load() of their own; loadAllAssets
  // above has already filled them.
  Lumerel::PackageItem* click = p->getItemByName("click");
  ASSERT_NE(click->audioClip, nullptr);
  EXPECT_NEAR(click->audioClip->nativeClip->length(), 0.1f, 1e-4);
  Lumerel::PackageItem* data = p->getItemByName("data");
  ASSERT_NE(data->rawData, nullptr);
  EXPECT_EQ(std::string(data->rawData->data.begin(), data->rawData->data.end()), "level=3\n");
  Lumerel::PackageItem* spin = p->getItemByName("spin");
  ASSERT_TRUE(spin->frames.has_value());
  ASSERT_EQ(spin->frames->size(), 2u);
  EXPECT_FLOAT_EQ((*spin->frames)[1]->addDelay, 0.1f);

  // An asset set by the host replaces the loaded one.
  Ref<Lumerel::WidgetTexture> t(new Lumerel::WidgetTexture());
  // The destroy method is passed along with the asset and ends up on the texture, which the check
  // below reads back.
  p->setItemAsset(icon, System::Any(Ref<System::Object>(t.get())), Lumerel::DestroyMethod::None);
  EXPECT_EQ(icon->texture, t);
  EXPECT_EQ(t->destroyMethod, Lumerel::DestroyMethod::None);
  // Raw data offered for an image item is refused, so an item's asset always matches its type.
  EXPECT_THROW(p->setItemAsset(icon, System::Any(Ref<System::Object>(data->rawData.get())), Lumerel::DestroyMethod::None),
               System::ArgumentException);

  // Branches: the "night" branch shows icon2 in place of icon.
  EXPECT_EQ(icon->getBranch(), icon);
  // The branch is set for the whole toolkit, not for one package. The icon then answers with its
  // variant i2, and i2 itself, having no further variant, answers with itself.
  WidgetPackage::set_branch("night");
  EXPECT_EQ(icon->getBranch(), p->getItem("i2"));
  EXPECT_EQ(p->getItem("i2")->getBranch(), p->getItem("i2"));
  // A branch the icon has no variant for falls back to the icon itself.
  WidgetPackage::set_branch("day");
  EXPECT_EQ(icon->getBranch(), icon);
}

TEST_F(PackageTest, PackagesComeFromFilesResourcesAndAssetPacks) {
  // A file path.
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("drune-uipkg-" + std::to_string(::getpid()) + ".zip");
  {
    std::vector<uint8_t> zip = Zip(DemoFiles());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before addPackage opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
  }
  WidgetPackage* fromFile = WidgetPackage::addPackage(file.string());
  // The file is deleted before the window is built, so the package must have taken in what it
  // needs while it was added.
  std::filesystem::remove(file);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_NE(WidgetPackage::createObject("Demo", "MainWindow"), nullptr);
  EXPECT_THROW(WidgetPackage::addPackage(std::string("/no/such/package.zip")), Lumerel::PackageLoadException);

  // An asset pack with the same files: its images come decoded from the pack.
  Lumerel::ResetToolkitForTests();
  // The demo package from the file has the same id and would be returned in place of this one,
  // hence the reset just before.
  auto pack = HalvaneEngine::AssetPack::LoadFromMemory(AssetPackArchive::BuildPack("uipack", DemoFiles()));
  ASSERT_NE(pack, nullptr);
  WidgetPackage* fromPack = WidgetPackage::addPackage(pack.get());
  ASSERT_NE(fromPack, nullptr);
  EXPECT_EQ(fromPack->resBundle(), pack.get());
  auto w = Window();
  auto* icon = static_cast<Lumerel::ImageWidget*>(w->GetChild("icon"));
  ASSERT_NE(icon->texture, nullptr);
  EXPECT_FLOAT_EQ(icon->texture->width, 32);
  // Items of this package load from the pack, so this has to come before pack->Unload(true).
  EXPECT_NE(fromPack->getItemByName("click")->load().ObjectPtr(), nullptr);
  pack->Unload(true);

  // A component whose file the pack reads as an asset, not as text, refuses the package instead of reading nothing.
  Lumerel::ResetToolkitForTests();
  Files renamed = DemoFiles();
  std::string& manifest = FileOf(renamed, "package.json");
  size_t at = manifest.find("\"Button.json\"");
  ASSERT_NE(at, std::string::npos);
  // 13 is the length of the replaced text with its two quotes: 11 characters of Button.json plus
  // 2. The file's path is changed to match, so the entry is found and only its kind is wrong.
  manifest.replace(at, 13, "\"Button.skeletonasset\"");
  for (auto& f : renamed)
    if (f.path == "Button.json") f.path = "Button.skeletonasset";
  auto odd = HalvaneEngine::AssetPack::LoadFromMemory(AssetPackArchive::BuildPack("uipack2", renamed));
  ASSERT_NE(odd, nullptr);
  try {
    WidgetPackage::addPackage(odd.get());
    ADD_FAILURE() << "the package was added";
  } catch (const Lumerel::PackageLoadException& e) {
    // The failure shows up while the package is being added, not when a button is first created,
    // and the error names the file.
    EXPECT_NE(e.Message().find("'Button.skeletonasset' cannot be read as text"), std::string::npos)
        << e.Message();
  }
  EXPECT_EQ(WidgetPackage::getByName("Demo"), nullptr);
  odd->Unload(true);
}

TEST_F(PackageTest, TheEndOfARunLetsGoOfThePackages) {
  WidgetPackage* p = AddDemo();
  ASSERT_NE(p, nullptr);
  Lumerel::PackageItem* item = p->getItemByName("Button");
  ASSERT_NE(item, nullptr);
  // This extra reference keeps the item alive past the shutdown, so its owner can be looked at
  // afterwards. The plain pointer p must not be used once the run has ended.
  Ref<Lumerel::PackageItem> keep(item);
  HalvaneEngine::PlayerLoop::Shutdown();
  EXPECT_EQ(WidgetPackage::getByName("Demo"), nullptr);
  EXPECT_EQ(keep->owner, nullptr);  // the item no longer holds its package alive
}

// ---- The factory and the hooks ----------------------------------------------------------------------------------

TEST_F(PackageTest, FactoryExtensionsUserClassesAndHooks) {
  struct Kind {
    Lumerel::ObjectType type;
    const System::Type* made;
  };
  const Kind kinds[] = {
      {Lumerel::ObjectType::Image, Lumerel::ImageWidget::StaticType()},
      {Lumerel::ObjectType::Button, Lumerel::ButtonWidget::StaticType()},
      {Lumerel::ObjectType::List, Lumerel::ListWidget::StaticType()},
      {Lumerel::ObjectType::InputText, Lumerel::TextInputWidget::StaticType()},
      {Lumerel::ObjectType::Tree, Lumerel::TreeWidget::StaticType()},
  };
  // The exact type is compared, so a kind that fell back to a base class would fail here.
  for (const Kind& k : kinds) EXPECT_EQ(Lumerel::WidgetFactory::newObject(k.type)->GetType(), k.made);
  // A kind the factory has no widget for gives null and does not raise.
  EXPECT_EQ(Lumerel::WidgetFactory::newObject(Lumerel::ObjectType::VectorMovie), nullptr);

  AddDemo();
  // An extension by URL (either form); a later one for the same URL replaces it.
  int made = 0;
  // This URL uses names and the next one ids, but both mean the same item. The factory has to
  // bring them to one form, or two extensions would exist side by side.
  Lumerel::WidgetFactory::setPackageItemExtension("ui://Demo/Button", [&] {
    ++made;
    return Ref<Lumerel::CompositeWidget>(new Lumerel::ButtonWidget());
  });
  Lumerel::WidgetFactory::setPackageItemExtension("ui://d3m0pkc0", [&] {
    made += 100;
    return Ref<Lumerel::CompositeWidget>(new Lumerel::ButtonWidget());
  });
  auto b = WidgetPackage::createObject("Demo", "Button");
  // Exactly 100 means that only the later function ran, and ran once: the first alone would give
  // 1, both together 101.
  EXPECT_EQ(made, 100);
  EXPECT_EQ(static_cast<Lumerel::CompositeWidget*>(b.get())->numChildren(), 2);  // built from the item after it
  EXPECT_TRUE(Lumerel::WidgetFactory::resolvePackageItemExtension("ui://Demo/Button"));
  Lumerel::WidgetFactory::clear();
  EXPECT_FALSE(Lumerel::WidgetFactory::resolvePackageItemExtension("ui://Demo/Button"));
  WidgetPackage::createObject("Demo", "Button");
  // After clear() the button is built without the extension, so the count stands still.
  EXPECT_EQ(made, 100);

  // An extension has to be a kind of composite, because the item's children are added to it. An
  // image widget is refused at registration, before any object is created.
  EXPECT_THROW(Lumerel::WidgetFactory::setPackageItemExtension("ui://Demo/Button", Lumerel::ImageWidget::StaticType()),
               System::ArgumentException);
  Lumerel::WidgetFactory::setPackageItemExtension("ui://Demo/MainWindow", Lumerel::LabelWidget::StaticType());
  EXPECT_EQ(WidgetPackage::createObject("Demo", "MainWindow")->GetType(), Lumerel::LabelWidget::StaticType());
  // A user class wins over the extension, and must be of the item's kind.
  auto u = WidgetPackage::createObject("Demo", "MainWindow", Lumerel::ListWidget::StaticType());
  EXPECT_EQ(u->GetType(), Lumerel::ListWidget::StaticType());
  // The button item needs a button, so a label is refused; the list above was accepted because
  // MainWindow asks for no special kind.
  EXPECT_THROW(WidgetPackage::createObject("Demo", "Button", Lumerel::LabelWidget::StaticType()), System::ArgumentException);

  // Pools, loaders and panels reach packages.
  ASSERT_TRUE(Lumerel::WidgetPool::creator);
  // The pool, the loaders, the panels and the transitions reach packages through these static
  // hooks, and clear() above has left them in place.
  EXPECT_EQ(Lumerel::WidgetPool::creator("ui://Demo/Button")->GetType(), Lumerel::ButtonWidget::StaticType());
  ASSERT_TRUE(Lumerel::LoaderWidget::resolver);
  auto r = Lumerel::LoaderWidget::resolver("ui://Demo/spin");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->frames.size(), 2u);
  // An unknown URL gives an empty result here, and null from the sound resolver further down, so
  // the callers can go on without the asset.
  EXPECT_FALSE(Lumerel::LoaderWidget::resolver("ui://Demo/none").has_value());
  ASSERT_NE(Lumerel::WidgetPanel::createObjectHook, nullptr);
  EXPECT_NE(Lumerel::WidgetPanel::createObjectHook("Demo", "Button"), nullptr);
  EXPECT_EQ(Lumerel::WidgetPanel::createObjectHook("Demo", "icon"), nullptr);  // not a component
  ASSERT_TRUE(Lumerel::Transition::soundResolver);
  auto clip = Lumerel::Transition::soundResolver("ui://Demo/click");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->GetType(), Lumerel::WidgetAudioClip::StaticType());
  EXPECT_EQ(Lumerel::Transition::soundResolver("ui://Demo/none"), nullptr);
}

TEST_F(PackageTest, APanelShowsAPackageComponentWithVariablesAndTranslations) {
  AddDemo();
  Ref<Lumerel::XML> strings(new Lumerel::XML());
  // The key joins the component's item id and the child's id: c2 is the window and n1 its title,
  // the second child.
  strings->strings["c2-n1"] = "Hallo";
  // Translations and variables are applied while the component is built, so both are set before
  // CreateUI; the "Hello" of the description never shows.
  WidgetPackage::setStringsSource(strings.get());
  WidgetPackage::setVar("user", std::string("{user}"));  // a value is not expanded again
  Ref<HalvaneEngine::SceneObject> holder(new HalvaneEngine::SceneObject("ui"));
  auto panel = holder->AddComponent<Lumerel::WidgetPanel>();
  panel->packageName = "Demo";
  panel->componentName = "MainWindow";
  // Builds the component at once and puts it into the panel's container; the package and component
  // names have to be set before.
  panel->CreateUI();
  ASSERT_NE(panel->ui(), nullptr);
  EXPECT_EQ(panel->ui()->displayObject()->parent(), panel->container());
  EXPECT_TRUE(panel->ui()->onStage());
  EXPECT_EQ(panel->ui()->GetChild("title")->text(), "Hallo");
  EXPECT_EQ(panel->ui()->GetChild("status")->text(), "Hi {user}");
  // Setting no value removes the variable, and reading it afterwards gives no value instead of an
  // empty string.
  WidgetPackage::setVar("user", std::nullopt);
  EXPECT_EQ(WidgetPackage::getVar("user"), std::nullopt);
}

TEST_F(PackageTest, SetupWithoutADescriptionRaisesClearly) {
  Ref<Lumerel::Widget> w(new Lumerel::Widget());
  Ref<Lumerel::CompositeWidget> c(new Lumerel::CompositeWidget());
  Ref<Lumerel::Controller> controller(new Lumerel::Controller());
  Ref<Lumerel::ScrollPane> pane(new Lumerel::ScrollPane(c.get()));
  EXPECT_THROW(w->Setup_BeforeAdd(nullptr, 0), System::ArgumentNullException);
  EXPECT_THROW(w->relations()->Setup(nullptr, false), System::ArgumentNullException);
  EXPECT_THROW(controller->Setup(nullptr), System::ArgumentNullException);
  EXPECT_THROW(pane->Setup(nullptr), System::ArgumentNullException);
  Ref<Lumerel::ByteBuffer> raw(new Lumerel::ByteBuffer(std::vector<uint8_t>{1, 2, 3}));
  // A buffer made from raw bytes is a valid argument but carries no description, so this raises a
  // different exception from the null cases above.
  EXPECT_THROW(w->Setup_AfterAdd(raw.get(), 0), System::InvalidOperationException);
  // The description is shared and read-only: the buffer holds its own reference to the parsed
  // tree, so it does not depend on d staying in scope.
  auto d = std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({"children":[{"name":"a","xy":[1,2]}]})"));
  Ref<Lumerel::ByteBuffer> buf(new Lumerel::ByteBuffer(d));
  // The children array has one entry, so 0 is the only valid index and 1 is already out of range.
  // The call after it shows that the failed one left the widget usable.
  EXPECT_THROW(w->Setup_BeforeAdd(buf.get(), 1), System::ArgumentOutOfRangeException);
  w->Setup_BeforeAdd(buf.get(), 0);
  EXPECT_EQ(w->name, "a");
  EXPECT_VEC2(w->xy(), 1, 2);
}

}  // namespace
}  // namespace UikitTest
