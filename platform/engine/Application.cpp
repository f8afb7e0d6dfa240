// Application: the folders and identity the player sets, the run state, quitting and the recorded requests.
#include "platform/engine/Application.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/CallbackGuard.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace HalvaneEngine {
namespace {

// An operation that is done as soon as it is made. Completed once a Ref holds it: completion takes a
// reference of its own, which inside the constructor would be the only one and free the object on release.
class CompletedOperation final : public AsyncOperation {
  DRUNE_CLASS("HalvaneEngine", CompletedOperation, AsyncOperation);

public:
  static System::Ref<AsyncOperation> Make() {
    System::Ref<CompletedOperation> op(new CompletedOperation());
    op->Complete();
    return op;
  }

private:
  // Private, so Make is the only way to get one, and no caller sees it before Complete has run.
  CompletedOperation() = default;
};

// Everything Reset restores; kept apart from the lock and the events so that it can be reassigned whole.
struct ApplicationValues {
  // Both folders are empty until the player sets them, and the paths derived from them stay empty
  // as well.
  std::string dataPath;
  std::string persistentDataPath;
  RuntimePlatform platform = RuntimePlatform::Android;
  std::string version = "1.0";
  std::string identifier = "com.drune.player";
  std::string productName = "drune";
  std::string companyName = "drune";
  SystemLanguage language = SystemLanguage::English;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool playing = true;
  bool focused = true;
  int32_t targetFrameRate = -1;
  bool runInBackground = false;
  ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
  bool quitRequested = false;
  int32_t exitCode = 0;
  std::vector<std::string> buildTags;
  std::vector<std::string> openedUrls;
  // One slot for each log type from 0 to 4. The getter and setter check their index against this
  // size, so the three must change together.
  std::array<StackTraceLogType, 5> stackTraceTypes{StackTraceLogType::ScriptOnly, StackTraceLogType::ScriptOnly,
                                                   StackTraceLogType::ScriptOnly, StackTraceLogType::ScriptOnly,
                                                   StackTraceLogType::ScriptOnly};
  std::vector<UserAuthorization> granted;
  struct WantsToQuit {
    int32_t id;
    std::function<bool()> handler;
  };
  // Kept in the order of registration, which is the order Quit asks them in.
  std::vector<WantsToQuit> wantsToQuit;
  // Ids start at 1 and hold only until Reset, which starts the count again.
  int32_t nextWantsToQuitId = 1;
};

struct ApplicationState {
  // Guards v alone; the events below are reached without it. It is not recursive, so code that
  // holds it must not call Read, Write or a member built on them.
  std::mutex mutex;
  ApplicationValues v;
  Event<> quitting;
  Event<bool> focusChanged;
  Event<bool> pauseChanged;
  Event<> lowMemory;
};

ApplicationState& State() {
  // Leaked on purpose: other threads may read the folders while static destructors run.
  static ApplicationState* state = new ApplicationState();
  return *state;
}

// Copies the field out while the lock is held, so a caller never holds a reference into the shared
// state. Two reads in a row are two separate locks, and a write may fall between them.
template <class T>
T Read(T ApplicationValues::*field) {
  ApplicationState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.v.*field;
}

// T is deduced from both arguments, so the value must already have the field's exact type. It is
// taken by value and moved in, which keeps the copying outside the lock.
template <class T>
void Write(T ApplicationValues::*field, T value) {
  ApplicationState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.v.*field = std::move(value);
}

}  // namespace

std::string Application::dataPath() { return Read(&ApplicationValues::dataPath); }
std::string Application::persistentDataPath() { return Read(&ApplicationValues::persistentDataPath); }
std::string Application::streamingAssetsPath() {
  std::string data = dataPath();
  // "/data" gives "/data/StreamingAssets". An unset folder stays empty instead of turning into
  // "/StreamingAssets" at the root.
  return data.empty() ? std::string() : data + "/StreamingAssets";
}
// Built on the persistent folder, not on dataPath: "/files" gives "/files/.cache". The folder is
// only named here, not created.
std::string Application::temporaryCachePath() {
  std::string data = persistentDataPath();
  return data.empty() ? std::string() : data + "/.cache";
}

bool Application::isPlaying() { return Read(&ApplicationValues::playing); }
bool Application::isFocused() { return Read(&ApplicationValues::focused); }
// The pause flag belongs to the World, so neither this file's mutex nor Reset covers it.
bool Application::isPaused() { return World::Get().paused; }
RuntimePlatform Application::platform() { return Read(&ApplicationValues::platform); }
bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
std::string Application::version() { return Read(&ApplicationValues::version); }
std::string Application::halvaneVersion() { return "2019.4.0"; }
std::string Application::identifier() { return Read(&ApplicationValues::identifier); }
std::string Application::productName() { return Read(&ApplicationValues::productName); }
std::string Application::companyName() { return Read(&ApplicationValues::companyName); }
SystemLanguage Application::systemLanguage() { return Read(&ApplicationValues::language); }
NetworkReachability Application::internetReachability() { return Read(&ApplicationValues::reachability); }

int32_t Application::targetFrameRate() { return Read(&ApplicationValues::targetFrameRate); }
void Application::set_targetFrameRate(int32_t value) { Write(&ApplicationValues::targetFrameRate, value); }
bool Application::runInBackground() { return Read(&ApplicationValues::runInBackground); }
void Application::set_runInBackground(bool value) { Write(&ApplicationValues::runInBackground, value); }
ThreadPriority Application::backgroundLoadingPriority() { return Read(&ApplicationValues::backgroundLoadingPriority); }
void Application::set_backgroundLoadingPriority(ThreadPriority value) {
  Write(&ApplicationValues::backgroundLoadingPriority, value);
}

// Asks each handler in turn. The first one that answers false ends the call: later ones are not
// asked, and an earlier request and its exit code stay as they were. When all agree, the request
// is only recorded for IsQuitRequested and QuitExitCode to report; the quitting event is not
// raised here.
void Application::Quit(int32_t exitCode) {
  ApplicationState& s = State();
  std::vector<std::function<bool()>> handlers;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The handlers are copied, so one of them may add or remove handlers during the walk. Such a
    // change counts from the next Quit on; a handler removed meanwhile is still asked in this one.
    for (const auto& entry : s.v.wantsToQuit) handlers.push_back(entry.handler);
  }
  // Handlers run outside the lock: they may read the application's state.
  for (const auto& handler : handlers) {
    // Consent is the default: if Run returns without the handler having given an answer, quitting
    // goes on.
    bool allowed = true;
    CallbackGuard::Run([&] { allowed = handler(); });
    if (!allowed) return;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  // Flag and code change under one lock, so a thread that sees the request also finds its exit
  // code. A later Quit that is allowed replaces the code.
  s.v.quitRequested = true;
  s.v.exitCode = exitCode;
}

bool Application::IsQuitRequested() { return Read(&ApplicationValues::quitRequested); }
int32_t Application::QuitExitCode() { return Read(&ApplicationValues::exitCode); }

bool Application::CanStreamedLevelBeLoaded(int32_t levelIndex) {
  // The size is cast so that the comparison stays signed. With three loadable scenes 0 to 2 pass,
  // while -1 and 3 fail.
  return levelIndex >= 0 && levelIndex < static_cast<int32_t>(SceneManager::LoadableScenes().size());
}

bool Application::CanStreamedLevelBeLoaded(std::string_view levelName) { return SceneManager::CanLoad(levelName); }

// Tells whether this object is in a loaded scene; the playing flag behind isPlaying has no part in
// it.
bool Application::IsPlaying(const EngineObject* obj) {
  // Must come before the casts, which read the object itself.
  if (!IsAlive(obj)) return false;
  if (auto* object = dynamic_cast<const SceneObject*>(obj)) return object->scene().isLoaded();
  // A component without a scene object counts as not playing, and the null test keeps its scene
  // from being asked for.
  if (auto* component = dynamic_cast<const Component*>(obj))
    return component->sceneObject() != nullptr && component->sceneObject()->scene().isLoaded();
  // Engine objects that are neither scene objects nor components belong to no scene here.
  return false;
}

std::vector<std::string> Application::GetBuildTags() { return Read(&ApplicationValues::buildTags); }
void Application::SetBuildTags(std::vector<std::string> buildTags) {
  Write(&ApplicationValues::buildTags, std::move(buildTags));
}

void Application::OpenURL(std::string_view url) {
  ApplicationState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The address is only recorded, in call order and with repeats. It is copied into a string, so
  // the caller's buffer may go afterwards.
  s.v.openedUrls.emplace_back(url);
}

std::vector<std::string> Application::OpenedURLs() { return Read(&ApplicationValues::openedUrls); }

StackTraceLogType Application::GetStackTraceLogType(int32_t logType) {
  // Tested before the cast to size_t, which would turn -1 into a huge index. Reading an unknown
  // type gives None, and the setter ignores one.
  if (logType < 0 || logType > 4) return StackTraceLogType::None;
  ApplicationState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.v.stackTraceTypes[static_cast<size_t>(logType)];
}

void Application::SetStackTraceLogType(int32_t logType, StackTraceLogType stackTraceType) {
  if (logType < 0 || logType > 4) return;
  ApplicationState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.v.stackTraceTypes[static_cast<size_t>(logType)] = stackTraceType;
}

// Grants at once, without asking anyone. The mode is stored before the operation is made, so
// HasUserAuthorization is already true when the caller gets it.
System::Ref<AsyncOperation> Application::RequestUserAuthorization(UserAuthorization mode) {
  {
    ApplicationState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A mode is stored once, however often it is requested.
    if (std::find(s.v.granted.begin(), s.v.granted.end(), mode) == s.v.granted.end()) s.v.granted.push_back(mode);
  }
  // Made after the inner scope has released the lock, so whatever completion runs may read the
  // application's state.
  return CompletedOperation::Make();
}

bool Application::HasUserAuthorization(UserAuthorization mode) {
  ApplicationState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::find(s.v.granted.begin(), s.v.granted.end(), mode) != s.v.granted.end();
}

// The four events are handed out by reference and without the lock. The references stay good for
// the life of the process, because the state is never freed and Reset clears the events instead of
// replacing them.
Event<>& Application::quitting() { return State().quitting; }
Event<bool>& Application::focusChanged() { return State().focusChanged; }
Event<bool>& Application::pauseChanged() { return State().pauseChanged; }
Event<>& Application::lowMemory() { return State().lowMemory; }

int32_t Application::AddWantsToQuit(std::function<bool()> handler) {
  ApplicationState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Taken and advanced under the lock, so two threads can't get the same id.
  int32_t id = s.v.nextWantsToQuitId++;
  s.v.wantsToQuit.push_back({id, std::move(handler)});
  return id;
}

void Application::RemoveWantsToQuit(int32_t id) {
  ApplicationState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // An id that is unknown or already removed changes nothing.
  std::erase_if(s.v.wantsToQuit, [id](const auto& entry) { return entry.id == id; });
}

// The path is stored as given. Pass it without a trailing slash, since streamingAssetsPath adds
// its own.
void Application::SetDataPath(std::string path) { Write(&ApplicationValues::dataPath, std::move(path)); }
void Application::SetPersistentDataPath(std::string path) {
  Write(&ApplicationValues::persistentDataPath, std::move(path));
}
void Application::SetPlatform(RuntimePlatform platform) { Write(&ApplicationValues::platform, platform); }
void Application::SetVersion(std::string version) { Write(&ApplicationValues::version, std::move(version)); }
void Application::SetIdentifier(std::string identifier) {
  Write(&ApplicationValues::identifier, std::move(identifier));
}
void Application::SetProductName(std::string name) { Write(&ApplicationValues::productName, std::move(name)); }
void Application::SetCompanyName(std::string name) { Write(&ApplicationValues::companyName, std::move(name)); }
void Application::SetSystemLanguage(SystemLanguage language) { Write(&ApplicationValues::language, language); }
void Application::SetInternetReachability(NetworkReachability reachability) {
  Write(&ApplicationValues::reachability, reachability);
}
// Stores the flag only; focusChanged is not raised from here.
void Application::SetFocused(bool focused) { Write(&ApplicationValues::focused, focused); }
void Application::SetPlaying(bool playing) { Write(&ApplicationValues::playing, playing); }

// Drops the subscribers of all four events, then puts every value back to its initial one,
// including the paths, granted modes, recorded addresses and any quit request.
void Application::Reset() {
  ApplicationState& s = State();
  s.quitting.Clear();
  s.focusChanged.Clear();
  s.pauseChanged.Clear();
  s.lowMemory.Clear();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The old quit handlers are destroyed while the lock is held, so what they capture must not call
  // back into Application's locked members as it goes.
  s.v = ApplicationValues();
}

}  // namespace HalvaneEngine
