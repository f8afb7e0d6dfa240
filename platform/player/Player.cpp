// The headless player: argument parsing, the run of a package on the engine, and its clean end.
#include "platform/player/Player.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <atomic>
#include <filesystem>
#include <thread>
#include <utility>

#include <semaphore.h>
#include <unistd.h>

#include "platform/engine/Debug.h"
#include "platform/engine/HttpFramePoller.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"
#include "platform/system/Interrupt.h"
#include "platform/system/TemporaryFiles.h"

namespace HalvaneEngine {
namespace {

// Parses the command line, then runs a game package frame by frame until a limit, a quit request
// or a signal stops it, and turns the outcome into an exit code. Main maps bad arguments and
// exceptions to codes; Run sets up folders, platform and clock before the first scene loads, then
// ticks the loop. Signals travel through the globals here: the handler records them and posts a
// semaphore, the frame loop reads the stop flag between ticks, and a watcher thread prints
// messages and forces the exit on a second signal.
volatile std::sig_atomic_t g_stopRequested = 0;
// Signals received during the run, and the last one's number: the watcher thread reads them.
std::atomic<int> g_signalCount{0};
std::atomic<int> g_lastSignal{0};
std::atomic<bool> g_watcherStop{false};
// A semaphore because sem_post may be called from a signal handler, which locking a mutex or
// notifying a condition variable may not.
sem_t g_wake;
// An atomic built on a lock could deadlock when the handler interrupts the thread that holds it.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// The first signal is also the process's interrupt request: a script, SQL statement or regular expression that
// never returns is stopped by it, so the loop gets back here and the run ends cleanly. A second one ends the
// process at once, whatever is running (the watcher does it: a handler may do little more than post).
void OnSignal(int signal) {
  // Stored before the count goes up, so a watcher that sees the new count also finds a signal
  // number.
  g_lastSignal.store(signal);
  if (g_signalCount.fetch_add(1) == 0) {
    g_stopRequested = signal;
    System::Interrupt::Request(signal);
  }
  sem_post(&g_wake);
}

void WatchSignals() {
  bool told = false;
  for (;;) {
    // sem_wait also returns with an error when a signal interrupts it; waiting again keeps that
    // from counting as a wake-up.
    while (sem_wait(&g_wake) != 0) {
    }
    if (g_watcherStop.load()) return;
    const int count = g_signalCount.load();
    const int signal = g_lastSignal.load();
    // Two quick signals can both arrive before the watcher wakes; it then sees a count of 2 and
    // exits without printing the first notice.
    if (count >= 2) {
      Debug::Flush();
      std::fprintf(stderr, "drune-player: second signal %d, ending at once\n", signal);
      std::fflush(stderr);
      // Skips destructors and exit handlers, which could hang on the main thread's stuck work;
      // that's why the log and stderr are flushed by hand first.
      _exit(Player::kExitSignalBase + signal);
    }
    if (count == 1 && !told) {
      told = true;
      std::fprintf(stderr, "drune-player: signal %d, stopping (a second signal ends the process at once)\n", signal);
    }
  }
}

// The whole text must be a number: "12x", " 12", "+12" and the empty string fail, as does a value
// too large for 64 bits. "-3" passes, so the caller checks the sign.
bool ParseInt(const std::string& text, int64_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseDouble(const std::string& text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also accepts "inf" and "nan". A NaN would slip past the caller's "below 0" check
  // and make the time limit compare false forever.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Matched exactly, including case. Usage and the --platform error text list the same names by
// hand, so a new entry has to be added there too.
constexpr std::pair<const char*, RuntimePlatform> kPlatforms[] = {
    {"Android", RuntimePlatform::Android},         {"IPhonePlayer", RuntimePlatform::IPhonePlayer},
    {"LinuxPlayer", RuntimePlatform::LinuxPlayer}, {"WindowsPlayer", RuntimePlatform::WindowsPlayer},
    {"OSXPlayer", RuntimePlatform::OSXPlayer},     {"WebGLPlayer", RuntimePlatform::WebGLPlayer},
};

bool ParsePlatform(const std::string& text, RuntimePlatform& platform) {
  for (const auto& [name, value] : kPlatforms) {
    if (text == name) {
      platform = value;
      return true;
    }
  }
  return false;
}

// Restores the previous handlers however the run ends.
class SignalScope {
public:
  // The order matters: counters and semaphore are reset before the watcher starts to use them, and
  // the handlers go in last, when a signal already has someone to wake.
  SignalScope() {
    g_stopRequested = 0;
    g_signalCount.store(0);
    g_lastSignal.store(0);
    g_watcherStop.store(false);
    System::Interrupt::Clear();
    sem_init(&g_wake, 0, 0);
    _watcher = std::thread(WatchSignals);
    _int = std::signal(SIGINT, OnSignal);
    _term = std::signal(SIGTERM, OnSignal);
  }
  // Undoes the constructor in reverse. The old handlers come back first, so later signals no
  // longer reach OnSignal; the watcher is then told to stop, woken by the post and joined before
  // the semaphore it waits on is destroyed. Clearing the interrupt keeps this run's signal from
  // stopping code that runs afterwards.
  ~SignalScope() {
    std::signal(SIGINT, _int);
    std::signal(SIGTERM, _term);
    g_watcherStop.store(true);
    sem_post(&g_wake);
    _watcher.join();
    sem_destroy(&g_wake);
    System::Interrupt::Clear();
  }
  SignalScope(const SignalScope&) = delete;
  SignalScope& operator=(const SignalScope&) = delete;

private:
  std::thread _watcher;
  void (*_int)(int) = nullptr;
  void (*_term)(int) = nullptr;
};

// Falls back to the path as given when the current folder can't be read. The ".." parts are
// resolved in the text alone, without following symbolic links.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

std::string Player::Usage() {
  return "usage: drune-player --package DIR [--data DIR] [--frames N] [--seconds S] [--realtime] [--platform NAME]\n"
         "  --package DIR    the game package (Resources/, StreamingAssets/, Scenes/)\n"
         "  --data DIR       the persistent data folder, created when missing (default: DIR/../data)\n"
         "  --frames N       stop after N frames\n"
         "  --seconds S      stop after S seconds of game time\n"
         "  --realtime       pace frames by the wall clock (default: virtual time, as fast as possible)\n"
         "  --platform NAME  the platform the application reports: Android (default), IPhonePlayer,\n"
         "                   LinuxPlayer, WindowsPlayer, OSXPlayer or WebGLPlayer\n"
         "  --help           this text\n";
}

ParseResult Player::ParseArguments(const std::vector<std::string>& args, PlayerOptions& options) {
  auto fail = [](std::string reason) { return ParseResult{ParseOutcome::Error, std::move(reason)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument whatever it looks like and moves i past it: "--package --data" sets
    // the folder to "--data". It returns false at the end of the list.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      // Returns at once, so arguments after --help aren't checked, while an error before it is
      // reported instead.
      return {ParseOutcome::Help, {}};
    } else if (arg == "--package") {
      if (!value(options.packageDir)) return fail("--package needs a folder");
    } else if (arg == "--data") {
      if (!value(options.dataDir)) return fail("--data needs a folder");
    } else if (arg == "--frames") {
      int64_t n = 0;
      if (!value(text) || !ParseInt(text, n) || n < 0) return fail("--frames needs a count of 0 or more");
      options.frames = n;
    } else if (arg == "--seconds") {
      double s = 0;
      if (!value(text) || !ParseDouble(text, s) || s < 0) return fail("--seconds needs a number of 0 or more");
      options.seconds = s;
    } else if (arg == "--realtime") {
      options.realtime = true;
    } else if (arg == "--platform") {
      if (!value(text) || !ParsePlatform(text, options.platform))
        return fail("--platform needs one of Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer, "
                    "WebGLPlayer");
    } else {
      return fail("unknown argument: " + arg);
    }
  }
  if (options.packageDir.empty()) return fail("--package is required");
  std::error_code ec;
  if (!std::filesystem::is_directory(options.packageDir, ec))
    return fail("package folder not found: " + options.packageDir);
  if (options.dataDir.empty())
    options.dataDir = (std::filesystem::path(options.packageDir).lexically_normal().parent_path() / "data").string();
  return {};
}

int Player::Run(const PlayerOptions& options) {
  std::error_code ec;
  // A folder that exists already is not an error here.
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "drune-player: cannot create data folder %s: %s\n", options.dataDir.c_str(),
                 ec.message().c_str());
    return kExitRuntimeError;
  }

  // Files a killed run was still writing would otherwise stay for good: those in the data folder, and those
  // its journals there name elsewhere. This run's own journals go there too.
  size_t stale = System::TemporaryFiles::RemoveStale(options.dataDir);
  if (stale > 0) {
    Debug::Log("Removed " + std::to_string(stale) + " temporary files left by ended runs in " + options.dataDir);
  }
  System::TemporaryFiles::SetJournalFolder(Absolute(options.dataDir));

  // The folders come first: everything after may read them.
  Application::SetDataPath(Absolute(options.packageDir));
  Application::SetPersistentDataPath(Absolute(options.dataDir));
  Application::SetPlatform(options.platform);
  PlayerLoop::SetFrameRate(options.frameRate);
  PlayerLoop::SetClockMode(options.realtime ? ClockMode::RealTime : ClockMode::Virtual);
  HttpFramePoller::Install();

  // Installed before the scene loads, so a script that hangs during start-up can be interrupted
  // too. It lives until Run returns or throws, which covers the shutdown.
  SignalScope signals;
  if (!SceneManager::LoadScene("Launch").IsValid()) {
    std::fprintf(stderr, "drune-player: the scene Launch could not be loaded (see the log above)\n");
    PlayerLoop::Shutdown();
    return kExitRuntimeError;
  }
  if (!PlayerLoop::RunOnLoadHooks()) {
    std::fprintf(stderr, "drune-player: start-up failed (see the log above)\n");
    PlayerLoop::Shutdown();
    return kExitRuntimeError;
  }

  // The limits are tested before each tick, and the first one reached ends the run; with --frames
  // 0 no tick runs at all.
  while (true) {
    if (g_stopRequested || Application::IsQuitRequested()) break;
    if (options.frames && Time::frameCount() >= *options.frames) break;
    // The small tolerance absorbs rounding: with --seconds 1, a game time of 0.9999999999 already
    // counts as reached instead of costing one more frame.
    if (options.seconds && Time::UnscaledTimeAsDouble() >= *options.seconds - 1e-9) break;
    PlayerLoop::Tick();
  }

  // The signal's request stays up through the shutdown: quit callbacks that loop are stopped as well.
  const int signal = g_stopRequested;
  PlayerLoop::Shutdown();
  if (signal != 0) {
    std::fprintf(stderr, "drune-player: stopped by signal %d\n", signal);
    return kExitSignalBase + signal;
  }
  return Application::IsQuitRequested() ? Application::QuitExitCode() : kExitOk;
}

int Player::Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  PlayerOptions options;
  ParseResult parsed = ParseArguments(args, options);
  switch (parsed.outcome) {
    case ParseOutcome::Help:
      std::fputs(Usage().c_str(), stdout);
      return kExitOk;
    case ParseOutcome::Error:
      std::fprintf(stderr, "drune-player: %s (see --help)\n", parsed.error.c_str());
      return kExitBadArguments;
    case ParseOutcome::Run:
      break;
  }
  try {
    return Run(options);
  } catch (const System::Exception& e) {
    std::fprintf(stderr, "drune-player: %s\n", e.ToString().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "drune-player: %s\n", e.what());
  }
  return kExitRuntimeError;
}

}  // namespace HalvaneEngine
