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
#include <sys/prctl.h>
#include <sys/resource.h>
#include <zip.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/player/Player.h"
#include "platform/system/TemporaryFiles.h"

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

// Started with DRUNE_TEST_HOLD (target paths, one a line), this program holds a temporary for each target and
// says "held" on its standard output, then waits to be killed: a live writer of another run.
[[maybe_unused]] const bool kTemporaryHolder = [] {
  const char* targets = std::getenv("DRUNE_TEST_HOLD");
  if (targets == nullptr) return false;
  std::vector<System::TemporaryFile> held;
  std::istringstream lines(targets);
  for (std::string target; std::getline(lines, target);) {
    held.push_back(System::TemporaryFile::Create(target, System::TemporaryFiles::kAtomicWrite));
  }
  if (::write(1, "held\n", 5) != 5) ::_exit(1);
  for (;;) ::pause();
}();

struct HeldProcess {
  pid_t pid = -1;
  std::string output;  // what it wrote up to the line waited for, or up to its end
};

// Runs `program` with `arguments` in a process of its own, its standard output (and error) read through a pipe,
// with `environment` added and the file-size limit `fileLimit` (0: none; a write past it ends the process with
// SIGXFSZ, as abruptly as a kill). Returns once `line` came, or the output ended.
HeldProcess StartProcess(const fs::path& program, const std::vector<std::string>& arguments,
            const std::vector<std::pair<std::string, std::string>>& environment, const std::string& line,
            rlim_t fileLimit = 0) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  std::vector<std::string> args = {program.string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  HeldProcess child;
  child.pid = ::fork();
  if (child.pid == 0) {
    // Never outlives the test, whatever assertion ends it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (fileLimit > 0) {
      rlimit limit{fileLimit, fileLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    child.output.append(buffer, static_cast<size_t>(n));
    if (!line.empty() && child.output.find(line) != std::string::npos) break;
  }
  ::close(out[0]);
  return child;
}

// The signal that ended the child, or -1 when it exited.
int ReapProcess(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

std::vector<fs::path> MarkedBelow(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (System::TemporaryFiles::Kind(it->path().filename().native())) found.push_back(it->path());
  }
  return found;
}

void CopyProgram(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all);
}

// Each file a start-up meets in the data folder, and the staged entries a killed unpacking left outside it. The
// live writers run from a copy of this program whose file is then replaced, as an update does; the unpacking
// runs in a copy of drune-player and dies mid-entry on its file-size limit, as abruptly as a kill -9.
TEST_F(PlayerRun, StartUpRemovesOnlyTemporariesNoLiveProcessHolds) {
  const fs::path data = options.dataDir, outside = root / "outside", bin = root / "bin";
  fs::create_directories(data / "sub");
  CopyProgram("/proc/self/exe", bin / "holder");
  const HeldProcess live = StartProcess(bin / "holder", {}, {{"DRUNE_TEST_HOLD", (data / "big.txt").string() + "\n" +
                                                                        (data / "sub/save.bin").string()}},
                           "held\n");
  ASSERT_NE(live.output.find("held"), std::string::npos) << live.output;
  const HeldProcess dead = StartProcess(bin / "holder", {}, {{"DRUNE_TEST_HOLD", (data / "prefs.json").string() + "\n" +
                                                                        (data / "sub/movie.mp4").string()}},
                           "held\n");
  ASSERT_NE(dead.output.find("held"), std::string::npos) << dead.output;
  ::kill(dead.pid, SIGKILL);
  ReapProcess(dead.pid);
  // The live writer's program file is replaced under it.
  CopyProgram("/proc/self/exe", bin / "holder.new");
  fs::rename(bin / "holder.new", bin / "holder");
  ASSERT_EQ(fs::read_symlink("/proc/" + std::to_string(live.pid) + "/exe").string(),
            (bin / "holder").string() + " (deleted)");
  const std::vector<fs::path> liveFiles = MarkedBelow(data);
  ASSERT_EQ(liveFiles.size(), 4u);

  // An unpacking into a folder outside the data folder, killed in its second entry.
  CopyProgram(DRUNE_PLAYER_PATH, bin / "drune-player");
  CopyProgram(fs::path(DRUNE_PLAYER_PATH).parent_path() / "libquickjs.so", bin / "libquickjs.so");
  {
    int error = 0;
    zip_t* archive = zip_open((root / "big.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    static const std::vector<char> small(64 * 1024, 's'), large(4 * 1024 * 1024, 'l');
    ASSERT_GE(zip_file_add(archive, "first.bin", zip_source_buffer(archive, small.data(), small.size(), 0), 0), 0);
    ASSERT_GE(zip_file_add(archive, "d/second.bin", zip_source_buffer(archive, large.data(), large.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(archive), 0);
  }
  const char* source = std::getenv("DRUNE_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "DRUNE_SOURCE_DIR names the source tree";
  std::ofstream(data / "unzip-job.txt") << (root / "big.zip").string() << "\n" << outside.string() << "\n";
  const HeldProcess unzip = StartProcess(bin / "drune-player",
                            {"--package", (fs::path(source) / "examples/fixtures/unzip-outside").string(),
                             "--data", data.string(), "--frames", "100"},
                            {}, "", 1024 * 1024);
  ASSERT_EQ(ReapProcess(unzip.pid), SIGXFSZ) << unzip.output;
  ASSERT_NE(unzip.output.find("unzip started"), std::string::npos) << unzip.output;
  // Its own start-up already removed the dead writer's two, and kept the live writer's.
  EXPECT_NE(unzip.output.find("Removed 2 temporary files left by ended runs"), std::string::npos) << unzip.output;
  ASSERT_EQ(MarkedBelow(outside).size(), 2u) << unzip.output;

  // Files a game chose, alike in name to the temporaries of old.
  const std::vector<fs::path> gameFiles = {data / "movie.part-2-3", data / "notes.tmp-20240101-1",
                                           data / "pack.unzip-7-2", outside / "pack.unzip-7-2", data / "plain.txt"};
  for (const fs::path& path : gameFiles) std::ofstream(path) << "x";

  options.frames = 1;
  EXPECT_EQ(Player::Run(options), Player::kExitOk);
  for (const fs::path& path : liveFiles) {
    EXPECT_EQ(fs::exists(path), path.filename().native().find("big.txt") != std::string::npos ||
                                    path.filename().native().find("save.bin") != std::string::npos)
        << path;
  }
  for (const fs::path& path : gameFiles) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(MarkedBelow(outside).empty());
  EXPECT_FALSE(fs::exists(outside / "first.bin"));
  // The journal and its two staged entries.
  EXPECT_TRUE(log.Contains("Removed 3 temporary files left by ended runs")) << unzip.output;

  ::kill(live.pid, SIGKILL);
  ReapProcess(live.pid);
  EXPECT_EQ(Player::Run(options), Player::kExitOk);
  EXPECT_TRUE(MarkedBelow(data).empty());
  EXPECT_TRUE(log.Contains("Removed 2 temporary files left by ended runs"));
  for (const fs::path& path : gameFiles) EXPECT_TRUE(fs::exists(path)) << path;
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
