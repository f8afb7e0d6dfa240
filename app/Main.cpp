// Main: the on-load hook, the version refresh of the persistent folder and the default runtime's creation.
#include "app/Main.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/Config.h"
#include "app/Drune.h"
#include "app/Fps.h"
#include "app/SuperClient.h"
#include "app/TovaMerle.h"
#include "platform/engine/anim/Registration.h"
#include "platform/engine/ui/Registration.h"
#include "app/Game.h"
#include "display/scene/Registration.h"
#include "app/LaunchScene.h"
#include "display/text/Registration.h"
#include "display/ui/Registration.h"
#include "host/modules/FileResolver.h"
#include "host/services/GC.h"
#include "host/services/Loom.h"
#include "platform/engine/render/SkinnedMeshRenderer.h"
#include "platform/services/WebViewHost.h"
#include "platform/skeleton/Factory.h"
#include "platform/system/AsciiText.h"
#include "platform/tween/TweenSystem.h"
#include "resources/AssetManager.h"
#include "resources/AudioPlay.h"
#include "resources/SuperFunction.h"
#include "resources/SuperTween.h"
#include "resources/TableView.h"
#include "resources/ThreadScript.h"
#include "resources/WWWManager.h"
#include "host/modules/HalvaneFileSystem.h"
#include "host/runtime/JsEngine.h"
#include "host/util/FileUtils.h"
#include "host/util/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/system/Exception.h"
#include "platform/uikit/Registration.h"
#include "resources/CsvLoader.h"

namespace Quick {
namespace {

// Brings the program from engine start to a ready script runtime. The on-load hook reads the
// channel name, clears saved data when the package is newer, looks the channel up and attaches the
// launch component. That component later calls InitializeJs, which starts the engine over the
// default file system and resolver, exports the bindings and calls back. The steps share this one
// state through S(): the channel has to be set before the resolver is first asked for, since its
// name goes into a search path that is then kept until Reset. RegisterComponents stands apart and
// fills the component registry.
struct State {
  System::Ref<GameChannel> channel;
  System::Ref<IFileSystem> fileSystem;
  System::Ref<IFileResolver> fileResolver;
  Main::BindingExporter exporter;
};

// Built on the first call, so it does not depend on the order in which static objects of other
// source files are set up.
State& S() {
  static State state;
  return state;
}

// An empty name gives the persistent root itself and an absolute one replaces the root, so a name
// used for deletion must be a plain folder name; ReadChannelName sees to that.
std::string PersistentPath(const std::string& name) {
  return (std::filesystem::path(HalvaneEngine::Application::persistentDataPath()) / name).string();
}

// A missing resource throws here, whereas ReadChannelName loads its text directly and falls back
// to a default.
std::string PackagedText(std::string_view name) {
  System::Ref<HalvaneEngine::TextAsset> asset = HalvaneEngine::Resources::LoadTextAsset(name);
  if (!asset) throw System::FileNotFoundException("Packaged resource not found: " + std::string(name));
  return asset->text();
}

}  // namespace

// Cuts at each dot and converts piece by piece: "1.20.3" gives {1, 20, 3}. "1..3" and "1.2." fail
// on an empty piece, "7" on the count after the loop.
Main::Version Main::Version::Parse(std::string_view text) {
  Version version;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) throw System::FormatException("Version string portion was too short or too long.");
    int32_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec == std::errc::result_out_of_range)
      throw System::OverflowException("Value was either too large or too small for an Int32.");
    // from_chars accepts a leading minus, so "-0" would pass as 0 without the last test; the end
    // test refuses trailing characters, as in "3b".
    if (ec != std::errc() || end != part.data() + part.size() || part.front() == '-')
      throw System::FormatException("Input string was not in a correct format.");
    version.parts.push_back(value);
    if (version.parts.size() > 4) throw System::ArgumentException("Version string portion was too short or too long.");
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (version.parts.size() < 2) throw System::ArgumentException("Version string portion was too short or too long.");
  return version;
}

int32_t Main::Version::CompareTo(const Version& other) const {
  // Four is the most Parse allows. For 1.0 against 1.0.0 the third step compares -1 with 0 and the
  // result is -1.
  for (size_t i = 0; i < 4; ++i) {
    if (Component(i) != other.Component(i)) return Component(i) < other.Component(i) ? -1 : 1;
  }
  return 0;
}

// No padding to four parts: 1.0 written as 1.0.0 would rank as newer when read back.
std::string Main::Version::ToString() const {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text += '.';
    text += std::to_string(parts[i]);
  }
  return text;
}

std::string Main::ReadChannelName() {
  System::Ref<HalvaneEngine::TextAsset> asset = HalvaneEngine::Resources::LoadTextAsset("ch");
  if (!asset) return UnknownChannel;
  std::string name(System::TrimAscii(asset->text()));
  // The ".." search covers the inside of a name too: "a..b" becomes UNKNOWN, while "a.b" is kept.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
      name.find("..") != std::string::npos)
    return UnknownChannel;
  return name;
}

void Main::InitializeOnLoad() {
  HalvaneEngine::Debug::Log("Main - InitializeOnLoad");
  HalvaneEngine::Application::set_targetFrameRate(Config::FRAME_PER_SECOND);
  HalvaneEngine::Input::set_multiTouchEnabled(false);
  HalvaneEngine::Screen::set_sleepTimeout(HalvaneEngine::SleepTimeout::NeverSleep);

  std::string channelName = ReadChannelName();
  Log::Debug("Package channel:", channelName);
  UpdatePersistentData(channelName);

  std::map<std::string, System::Ref<GameChannel>> channels = CsvLoader::LoadGameChannel(channelName);
  auto found = channels.find(channelName);
  // UNKNOWN gets no special treatment: it too must be among the loaded channels, or start-up ends
  // with this exception.
  if (found == channels.end()) throw System::Exception("Channel not found:" + channelName);
  S().channel = found->second;

  if (!HalvaneEngine::SceneObject::Find("LaunchCanvas"))
    Log::Error("如果游戏未正常启动，请确认是从 Launch 启动。");
  LaunchScene::AttachToBuiltInScene();
}

void Main::UpdatePersistentData(const std::string& channelName) {
  namespace fs = std::filesystem;
  const std::string folder = PersistentPath(channelName);
  Log::Debug("UpdatePersistentData...", folder);

  const fs::path versionFile = PersistentPath("v");
  // Stands for no usable version: it holds when the file is missing, unreadable or malformed, so a
  // package above 0.0 then triggers the clean-up instead of start-up failing.
  Version stored{{0, 0}};
  std::error_code ec;
  if (fs::exists(versionFile, ec)) {
    try {
      std::ifstream in(versionFile, std::ios::binary);
      if (!in) throw System::IOException("Could not read the file " + versionFile.string());
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (in.bad()) throw System::IOException("Could not read the file " + versionFile.string());
      stored = Version::Parse(System::TrimAscii(text));
    } catch (const System::Exception& e) {
      Log::Warn("Read version file failed!", e);
      stored = Version{{0, 0}};
    }
  }

  Version packaged = Version::Parse(System::TrimAscii(PackagedText("v")));
  // With 1.2.0 stored, a package of 1.2.0 or 1.1.9 returns here and keeps the saved data; 1.2.1
  // goes on.
  if (packaged.CompareTo(stored) <= 0) return;

  // Deletion comes first and the version is written last: if a deletion throws or the process
  // stops in between, the old version stays and the next start repeats the clean-up.
  if (fs::exists(folder, ec)) fs::remove_all(folder);
  const fs::path fixedResource = PersistentPath("fixedResource");
  if (fs::exists(fixedResource, ec)) fs::remove_all(fixedResource);
  // Through a file beside it: a write cut short leaves the old version, never an empty or partial one.
  try {
    FileUtils::WriteAllText(versionFile.string(), packaged.ToString());
  } catch (const System::Exception& e) {
    throw System::IOException("Could not write the file " + versionFile.string() + ": " + e.Message());
  }
}

// The reference is to the shared slot, which Reset sets to null; a caller that needs the object
// for longer must copy the Ref.
const System::Ref<IFileSystem>& Main::defaultFileSystem() {
  if (!S().fileSystem) S().fileSystem = System::MakeRef<HalvaneFileSystem>();
  return S().fileSystem;
}

const System::Ref<IFileResolver>& Main::defaultFileResolver() {
  if (!S().fileResolver) {
    auto resolver = System::MakeRef<FileResolver>();
    const std::string persistent = HalvaneEngine::Application::persistentDataPath();
    const std::string data = HalvaneEngine::Application::dataPath();
    // The channel is set before the launch component first asks; without one the channel path has no name.
    const std::string channelName = S().channel && S().channel->name ? *S().channel->name : std::string();
    // With persistent folder P, data folder D and channel "abc" the order is P, P/abc/js,
    // D/StreamingAssets, D/Resources/js. P/abc is the folder UpdatePersistentData deletes, so
    // scripts there go when a newer package arrives.
    resolver->AddSearchPath(persistent);
    resolver->AddSearchPath((std::filesystem::path(persistent) / channelName).string() + "/js");
    resolver->AddSearchPath((std::filesystem::path(data) / "StreamingAssets").string());
    resolver->AddSearchPath((std::filesystem::path(data) / "Resources/js").string());
    S().fileResolver = resolver;
  }
  return S().fileResolver;
}

// The callback runs before this returns, and an exception from an earlier step means it is not
// called.
void Main::InitializeJs(HalvaneEngine::FrameBehaviour* component, const std::function<void()>& callback) {
  (void)component;
  const System::Ref<IFileSystem>& fileSystem = defaultFileSystem();
  const System::Ref<IFileResolver>& fileResolver = defaultFileResolver();
  JsEngine::Initialize(fileSystem, fileResolver);
  // Sits between the engine's start, which must precede asking for its context, and the callback,
  // so that what the callback sets off finds the bindings in place.
  if (S().exporter) S().exporter(JsEngine::defaultNativeContext());
  if (callback) callback();
}

const System::Ref<GameChannel>& Main::channel() { return S().channel; }

// Has to be called before InitializeJs, which reads the exporter once as it runs; a later one does
// not reach a runtime already started.
void Main::SetBindingExporter(BindingExporter exporter) { S().exporter = std::move(exporter); }

void Main::RegisterComponents() {
  // Goes through its own function because the "logo" property is registered along with the type.
  LaunchScene::Register();
  HalvaneEngine::UI::RegisterComponents();
  DisplayText::RegisterComponents();
  HalvaneEngine::Anim::RegisterComponents();
  DisplayUI::RegisterComponents();
  HalvaneEngine::ComponentRegistry::Register<Drune>();
  HalvaneEngine::ComponentRegistry::Register<Game>();
  DisplayScene::RegisterComponents();
  Lumerel::RegisterComponents();
  // The components of the libraries without a registration of their own. A registration made as a source file
  // loads is not enough: a static library's file that nothing else calls is left out of the link.
  using HalvaneEngine::ComponentRegistry;
  ComponentRegistry::Register<Fps>();
  ComponentRegistry::Register<SuperClient>();
  ComponentRegistry::Register<GC>();
  ComponentRegistry::Register<audio::AudioPlay>();
  ComponentRegistry::Register<audio::AudioPlayScript>();
  ComponentRegistry::Register<TableView>();
  ComponentRegistry::Register<TableViewCell>();
  ComponentRegistry::Register<superFunction::SuperFunctionControl>();
  ComponentRegistry::Register<superTween::SuperTweenScript>();
  ComponentRegistry::Register<HalvaneEngine::SkinnedMeshRenderer>();
  ComponentRegistry::Register<Ossivars::ArmatureEventDispatcher>();
  ComponentRegistry::Register<Ossivars::ArmatureComponent>();
  ComponentRegistry::Register<Ossivars::CanvasSlotDisplay>();
  ComponentRegistry::Register<Platform::Services::WebViewHost>();
  // The hidden drivers of shared services, too: each service makes its own, and one more added by a script runs
  // its work a second time in a frame, as in the engine.
  ComponentRegistry::Register<Loom>();
  ComponentRegistry::Register<Tavork::Tweening::TweenSystemRunner>();
  ComponentRegistry::Register<Ossivars::SkeletonRuntimeDriver>();
  ComponentRegistry::Register<AssetManagerScript>();
  ComponentRegistry::Register<WWWManagerScript>();
  ComponentRegistry::Register<ThreadScript>();
  ComponentRegistry::Register<TovaMerleScript>();
}

// The next request for the file system or resolver makes a new one, the resolver with the channel
// known at that time.
void Main::Reset() {
  S().channel = nullptr;
  S().fileSystem = nullptr;
  S().fileResolver = nullptr;
}

}  // namespace Quick
