// Starts tests/peers/http_peer.py on 127.0.0.1 for one test and stops it when the test ends.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace DruneTest {

// The server lives as long as this object; it also exits by itself when the test process dies, since it
// serves until its standard input closes.
class HttpPeer {
public:
  HttpPeer() {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string script = ScriptPath();
    char python[] = "python3";
    char* argv[] = {python, script.data(), nullptr};
    int rc = posix_spawnp(&_pid, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    _stdin = in[1];
    if (rc != 0) {
      close(out[0]);
      throw std::runtime_error("cannot start python3");
    }
    std::FILE* reader = fdopen(out[0], "r");
    char line[64] = {};
    bool got = reader != nullptr && std::fgets(line, sizeof line, reader) != nullptr;
    if (reader != nullptr) std::fclose(reader);
    if (!got || std::sscanf(line, "PORT %d", &_port) != 1) {
      Stop();
      throw std::runtime_error("the test HTTP server did not start: " + script);
    }
  }
  ~HttpPeer() { Stop(); }
  HttpPeer(const HttpPeer&) = delete;
  HttpPeer& operator=(const HttpPeer&) = delete;

  int Port() const { return _port; }
  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
  static std::string ScriptPath() {
    if (const char* root = std::getenv("DRUNE_SOURCE_DIR")) {
      auto path = std::filesystem::path(root) / "tests/peers/http_peer.py";
      if (std::filesystem::exists(path)) return path.string();
    }
    return (std::filesystem::path(__FILE__).parent_path() / "http_peer.py").string();
  }

  void Stop() {
    if (_stdin >= 0) {
      close(_stdin);
      _stdin = -1;
    }
    if (_pid <= 0) return;
    for (int i = 0; i < 500; ++i) {
      if (waitpid(_pid, nullptr, WNOHANG) == _pid) {
        _pid = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
  }

  pid_t _pid = -1;
  int _stdin = -1;
  int _port = 0;
};

// One peer shared by every test of a suite: a fixture derives from this, over its own base, and reads `peer`.
template <class Base = ::testing::Test>
class WithHttpPeer : public Base {
protected:
  static void SetUpTestSuite() { peer = new HttpPeer(); }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }
  static inline HttpPeer* peer = nullptr;
};

// An empty folder for the running test, named after the prefix, the process and the test.
inline std::filesystem::path FreshTestDir(const std::string& prefix) {
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace DruneTest
