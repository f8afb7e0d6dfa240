// The engine's application facade: folders, identity, platform, frame-rate target, quitting and its events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class AsyncOperation;
class EngineObject;

// The engine's platform values; the stand-in reports the one the player configures (Android by default, as the
// game shipped there), and the scripts branch on it.
enum class RuntimePlatform : int32_t {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
};
DRUNE_ENUM("HalvaneEngine", RuntimePlatform);

enum class NetworkReachability : int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};
DRUNE_ENUM("HalvaneEngine", NetworkReachability);

enum class SystemLanguage : int32_t {
  Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6, Czech = 7,
  Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13, French = 14, German = 15,
  Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22,
  Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29,
  Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
  Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};
DRUNE_ENUM("HalvaneEngine", SystemLanguage);

enum class ApplicationInstallMode : int32_t { Unknown = 0, Store = 1, DeveloperBuild = 2, Adhoc = 3, Enterprise = 4, Editor = 5 };
DRUNE_ENUM("HalvaneEngine", ApplicationInstallMode);
enum class ApplicationSandboxType : int32_t { Unknown = 0, NotSandboxed = 1, Sandboxed = 2, SandboxBroken = 3 };
DRUNE_ENUM("HalvaneEngine", ApplicationSandboxType);
enum class ThreadPriority : int32_t { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };
DRUNE_ENUM("HalvaneEngine", ThreadPriority);
enum class StackTraceLogType : int32_t { None = 0, ScriptOnly = 1, Full = 2 };
DRUNE_ENUM("HalvaneEngine", StackTraceLogType);
enum class UserAuthorization : int32_t { WebCam = 1, Microphone = 2 };
DRUNE_ENUM("HalvaneEngine", UserAuthorization);

// The folders are plain strings set by the player before anything else runs and read from any thread; the
// rest is main-thread state. Identity strings have fixed defaults that the player (or a test) may change.
class Application : public System::Object {
  DRUNE_CLASS("HalvaneEngine", Application, System::Object);

public:
  // The package folder.
  static std::string dataPath();
  // The persistent data folder.
  static std::string persistentDataPath();
  // dataPath + "/StreamingAssets".
  static std::string streamingAssetsPath();
  // A folder for disposable files: persistentDataPath + "/.cache".
  static std::string temporaryCachePath();
  static std::string consoleLogPath() { return {}; }
  static std::string absoluteURL() { return {}; }
  static std::string cloudProjectId() { return {}; }
  static std::string buildGUID() { return {}; }
  static std::string installerName() { return {}; }

  static bool isPlaying();
  static bool isFocused();
  static bool isEditor() { return false; }
  static bool isBatchMode() { return false; }
  static RuntimePlatform platform();
  // Android and iPhone.
  static bool isMobilePlatform();
  static bool isConsolePlatform() { return false; }
  // The application's version: "1.0" unless the player sets it.
  static std::string version();
  // The stand-in engine's own version text.
  static std::string halvaneVersion();
  static std::string identifier();
  static std::string productName();
  static std::string companyName();
  static ApplicationInstallMode installMode() { return ApplicationInstallMode::Store; }
  static ApplicationSandboxType sandboxType() { return ApplicationSandboxType::NotSandboxed; }
  static SystemLanguage systemLanguage();
  static NetworkReachability internetReachability();

  // -1 (the default) lets the player's frame rate stand; above 0 it sets the frame interval of later frames.
  static int32_t targetFrameRate();
  static void set_targetFrameRate(int32_t value);
  static bool runInBackground();
  static void set_runInBackground(bool value);
  static ThreadPriority backgroundLoadingPriority();
  static void set_backgroundLoadingPriority(ThreadPriority value);

  // Asks the player to end after the current frame with this exit code, unless a wantsToQuit handler refuses
  // (returns false). A later Quit replaces the code.
  static void Quit(int32_t exitCode = 0);
  // The engine's unload of the player; here the same as Quit(0).
  static void Unload() { Quit(0); }
  static bool IsQuitRequested();
  static int32_t QuitExitCode();
  static bool CanStreamedLevelBeLoaded(int32_t levelIndex);
  static bool CanStreamedLevelBeLoaded(std::string_view levelName);
  // True for a live scene object or a component on one; assets and destroyed objects are not playing.
  static bool IsPlaying(const EngineObject* obj);
  // Whether PlayerLoop::SetApplicationPaused last paused the application.
  static bool isPaused();
  static std::vector<std::string> GetBuildTags();
  static void SetBuildTags(std::vector<std::string> buildTags);
  // Recorded, in order, for OpenedURLs(); nothing is opened.
  static void OpenURL(std::string_view url);
  static std::vector<std::string> OpenedURLs();
  // By the engine's log type number (Error 0, Assert 1, Warning 2, Log 3, Exception 4); others read as None.
  static StackTraceLogType GetStackTraceLogType(int32_t logType);
  static void SetStackTraceLogType(int32_t logType, StackTraceLogType stackTraceType);
  // Grants the authorisation at once; the operation returned is already done.
  static System::Ref<AsyncOperation> RequestUserAuthorization(UserAuthorization mode);
  static bool HasUserAuthorization(UserAuthorization mode);

  // Raised once at shutdown, after the components' OnApplicationQuit and before objects are destroyed.
  static Event<>& quitting();
  // Each handler may refuse a Quit by returning false.
  static int32_t AddWantsToQuit(std::function<bool()> handler);
  static void RemoveWantsToQuit(int32_t id);
  static Event<bool>& focusChanged();
  // The stand-in's counterpart of focusChanged for pauses (true when pausing), raised after the components'
  // OnApplicationPause.
  static Event<bool>& pauseChanged();
  static Event<>& lowMemory();

  // ---- Set by the player (or a test) ----
  static void SetDataPath(std::string path);
  static void SetPersistentDataPath(std::string path);
  static void SetPlatform(RuntimePlatform platform);
  static void SetVersion(std::string version);
  static void SetIdentifier(std::string identifier);
  static void SetProductName(std::string name);
  static void SetCompanyName(std::string name);
  static void SetSystemLanguage(SystemLanguage language);
  static void SetInternetReachability(NetworkReachability reachability);
  static void SetFocused(bool focused);
  static void SetPlaying(bool playing);
  // The folders and identity back to their defaults, quit request and records cleared, events emptied.
  static void Reset();
};

}  // namespace HalvaneEngine
