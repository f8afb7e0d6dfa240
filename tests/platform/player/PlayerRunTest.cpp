// Player runs: in this process (limits, quitting with a code, the on-load hooks' place, signals, clean shutdown)
// and end to end through the drune-player executable (exit codes and their one-line reasons).
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/player/Player.h"

namespace {

using namespace HalvaneEngine;
namespace fs = std::filesystem;

// Quits with a code once it has seen a number of frames, and notes its quit callback.
class Quitter : public FrameBehaviour {
  DRUNE_CLASS("PlayerTest", Quitter, FrameBehaviour);

public:
  int frames = 0;
  int after = 3;
  int code = 3;
  static bool& QuitSeen() {
    static bool seen = false;
    return seen;
  }
  void Update() override {
    if (++frames == after) Application::Quit(code);
  }
  void OnApplicationQuit() override { QuitSeen() = true; }
};

class PlayerRun : public ::testing::Test {
protected:
  void SetUp() override {
    PlayerLoop::Reset();
    root = fs::temp_directory_path() / ("drune-player-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "package");
    options.packageDir = (root / "package").string();
    options.dataDir = (root / "data").string();
    Quitter::QuitSeen() = false;
  }
  void TearDown() override {
    PlayerLoop::Reset();
    fs::remove_all(root);
  }
  fs::path root;
  PlayerOptions options;
  LogCapture log;
};

TEST_F(PlayerRun, StopsAtTheFrameOrTimeLimit) {
  options.frames = 5;
  EXPECT_EQ(Player::Run(options), Player::kExitOk);
  EXPECT_EQ(Time::frameCount(), 5);
  EXPECT_TRUE(fs::is_directory(options.dataDir));
  EXPECT_EQ(Application::persistentDataPath(), fs::absolute(options.dataDir).lexically_normal().string());

  PlayerLoop::Reset();
  options.frames.reset();
  options.seconds = 1.0;
  EXPECT_EQ(Player::Run(options), Player::kExitOk);
  EXPECT_EQ(Time::frameCount(), 30);
}

// A child that stays until it is killed: a live process of this program, or of another one when it runs a command.
// With another program, it returns once the exec has happened: the pipe closes on exec, or with the child.
pid_t StartChild(bool otherProgram) {
  int execed[2];
  if (::pipe2(execed, O_CLOEXEC) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(execed[0]);
    if (otherProgram) {
      ::execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (;;) ::pause();
  }
  ::close(execed[1]);
  if (otherProgram) {
    char byte;
    while (::read(execed[0], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  ::close(execed[0]);
  return pid;
}

void StopChild(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TEST_F(PlayerRun, StartUpRemovesOnlyTemporariesWhoseOwnerHasEnded) {
  const pid_t dead = StartChild(false);
  StopChild(dead);
  const pid_t sibling = StartChild(false);
  const pid_t other = StartChild(true);
  ASSERT_EQ(fs::read_symlink("/proc/" + std::to_string(other) + "/exe").filename(), "sleep");

  auto name = [](const std::string& base, const char* kind, pid_t pid) {
    return base + "." + kind + "-" + std::to_string(pid) + "-7";
  };
  const fs::path data = options.dataDir;
  const std::vector<std::pair<fs::path, bool>> files = {
      {data / name("prefs.json", "tmp", dead), false},
      {data / "sub" / name(".save.bin", "tmp", dead), false},
      {data / "sub" / name("pack.zip", "part", dead), false},
      {data / name(".a.txt", "unzip", dead), false},
      {data / name("reused.bin", "tmp", other), false},  // the pid now runs another program
      {data / name("mine.json", "tmp", ::getpid()), true},
      {data / name("sibling.json", "part", sibling), true},
      {data / name("other.json", "backup", dead), true},  // not a temporary of ours
      {data / "notes.tmp-1-x", true},
      {data / "plain.txt", true},
  };
  for (const auto& [path, kept] : files) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }
  options.frames = 1;
  EXPECT_EQ(Player::Run(options), Player::kExitOk);
  StopChild(sibling);
  StopChild(other);
  for (const auto& [path, kept] : files) EXPECT_EQ(fs::exists(path), kept) << path;
  EXPECT_TRUE(log.Contains("Removed 5 temporary files left by ended runs"));
}

TEST_F(PlayerRun, HooksRunAfterLaunchLoadsAndQuitEndsTheRunWithItsCode) {
  bool launchLoaded = false;
  int frameAtHook = -1;
  RuntimePlatform platform = RuntimePlatform::OSXEditor;
  PlayerLoop::AddOnLoadHook("test", [&] {
    launchLoaded = static_cast<bool>(SceneObject::Find("LaunchCanvas"));
    frameAtHook = Time::frameCount();
    platform = Application::platform();
    auto keeper = System::MakeRef<SceneObject>("Keeper");
    keeper->AddComponent<Quitter>();
  });
  options.frames = 100;
  options.platform = RuntimePlatform::IPhonePlayer;
  EXPECT_EQ(Player::Run(options), 3);
  EXPECT_TRUE(launchLoaded);
  EXPECT_EQ(frameAtHook, 0);
  EXPECT_EQ(platform, RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(Time::frameCount(), 3);
  EXPECT_TRUE(Quitter::QuitSeen());
  // The shutdown destroyed everything.
  EXPECT_FALSE(SceneObject::Find("LaunchCanvas"));
}

TEST_F(PlayerRun, ASignalEndsTheRunCleanly) {
  PlayerLoop::AddOnLoadHook("signal", [] { std::raise(SIGTERM); });
  auto before = std::signal(SIGTERM, SIG_DFL);
  EXPECT_EQ(Player::Run(options), Player::kExitSignalBase + SIGTERM);
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_EQ(std::signal(SIGTERM, before), SIG_DFL);
}

// Something that ignores the stop request (here a hook that keeps waiting): the second signal ends the process
// at once, from the signal watcher, with 128 + its number; the clean shutdown never runs.
TEST_F(PlayerRun, ASecondSignalEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PlayerLoop::AddOnLoadHook("stubborn", [] {
          std::raise(SIGINT);
          std::raise(SIGTERM);
          // Waits for the end of the process, which nothing else signals; bounded: should the second signal not
          // end it, the run ends cleanly and the test fails.
          std::mutex m;
          std::condition_variable never;
          std::unique_lock<std::mutex> lock(m);
          never.wait_for(lock, std::chrono::seconds(10), [] { return false; });
        });
        Player::Run(options);
        std::fprintf(stderr, "the run ended cleanly\n");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(Player::kExitSignalBase + SIGTERM), "second signal 15, ending at once");
}

TEST_F(PlayerRun, AFaultyLaunchSceneIsARuntimeError) {
  fs::create_directories(root / "package" / "Scenes");
  std::ofstream(root / "package" / "Scenes" / "Launch.scene.json") << "{\"objects\": 3}";
  EXPECT_EQ(Player::Run(options), Player::kExitRuntimeError);
  EXPECT_TRUE(log.Contains("Scene 'Launch' couldn't be loaded"));
}

TEST_F(PlayerRun, PlatformArgument) {
  PlayerOptions parsed;
  ASSERT_EQ(Player::ParseArguments({"--package", options.packageDir, "--platform", "LinuxPlayer"}, parsed).outcome,
            ParseOutcome::Run);
  EXPECT_EQ(parsed.platform, RuntimePlatform::LinuxPlayer);
  ParseResult bad = Player::ParseArguments({"--package", options.packageDir, "--platform", "Amiga"}, parsed);
  EXPECT_EQ(bad.outcome, ParseOutcome::Error);
  EXPECT_EQ(bad.error,
            "--platform needs one of Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer, WebGLPlayer");
}

struct ProcessResult {
  int exitCode;
  std::string standardError;
};

ProcessResult RunPlayer(const std::string& arguments, const fs::path& errorFile) {
  std::string command = std::string("'") + DRUNE_PLAYER_PATH + "' " + arguments + " 2>'" + errorFile.string() + "'";
  int status = std::system(command.c_str());
  std::ifstream in(errorFile);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

TEST_F(PlayerRun, ExecutableExitCodes) {
  fs::path errors = root / "stderr.txt";
  // Without its packaged version the system's start-up fails, and so does the run.
  ProcessResult unstarted =
      RunPlayer("--package '" + options.packageDir + "' --data '" + options.dataDir + "' --frames 3", errors);
  EXPECT_EQ(unstarted.exitCode, 1) << unstarted.standardError;
  EXPECT_NE(unstarted.standardError.find("drune-player: start-up failed"), std::string::npos);
  fs::create_directories(root / "package" / "Resources" / "data");
  std::ofstream(root / "package" / "Resources" / "v.txt") << "1.0";
  std::ofstream(root / "package" / "Resources" / "data" / "channel.csv") << "name,source,mode\nUNKNOWN,1,PRODUCTION\n";
  ProcessResult ok = RunPlayer("--package '" + options.packageDir + "' --data '" + options.dataDir + "' --frames 3", errors);
  EXPECT_EQ(ok.exitCode, 0) << ok.standardError;

  ProcessResult bad = RunPlayer("--package '" + options.packageDir + "' --frames x", errors);
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.standardError, "drune-player: --frames needs a count of 0 or more (see --help)\n");

  fs::create_directories(root / "package" / "Scenes");
  std::ofstream(root / "package" / "Scenes" / "Launch.scene.json") << "[";
  ProcessResult faulty = RunPlayer("--package '" + options.packageDir + "' --data '" + options.dataDir + "'", errors);
  EXPECT_EQ(faulty.exitCode, 1);
  EXPECT_NE(faulty.standardError.find("Scene 'Launch' couldn't be loaded"), std::string::npos) << faulty.standardError;
  EXPECT_NE(faulty.standardError.find("drune-player: the scene Launch could not be loaded"), std::string::npos);
}

}  // namespace
