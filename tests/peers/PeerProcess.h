// A test peer in a child process: started with its command line, it prints "PORT <n>" once it listens on
// 127.0.0.1 and serves until its standard input closes, so it also ends when the test process dies.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace DruneTest {

// A peer's program is missing or did not come up.
class PeerUnavailable : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// In CI (CI set and not "0" or "false") every peer must start, so that a missing install step fails the build
// instead of thinning the suite; elsewhere a test whose peer cannot start is skipped.
inline bool PeersRequired() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}

// Records a peer that did not start: a fatal failure in CI, a skip elsewhere. Either stops a test at once when it
// is recorded while the fixture is made, and a whole suite when recorded in SetUpTestSuite; in a test body, return.
inline void PeerMissing(const std::string& why) {
  if (PeersRequired()) {
    GTEST_MESSAGE_(("test peer did not start (CI needs every peer): " + why).c_str(),
                   ::testing::TestPartResult::kFatalFailure);
  } else {
    GTEST_MESSAGE_(("test peer did not start: " + why).c_str(), ::testing::TestPartResult::kSkip);
  }
}

// The peer, or null once PeerMissing has recorded why it could not start: a fixture member
// `std::unique_ptr<HttpPeer> peer = StartPeer<HttpPeer>();`, or in a test body `...; if (!peer) return;`.
template <class Peer, class... Args>
std::unique_ptr<Peer> StartPeer(Args&&... args) {
  try {
    return std::make_unique<Peer>(std::forward<Args>(args)...);
  } catch (const PeerUnavailable& e) {
    PeerMissing(e.what());
    return nullptr;
  }
}

class PeerProcess {
public:
  explicit PeerProcess(std::vector<std::string> command) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (std::string& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int rc = posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    _stdin = in[1];
    if (rc != 0) {
      close(out[0]);
      throw PeerUnavailable("cannot start " + command[0] + ": " + std::strerror(rc));
    }
    _stdout = out[0];
    std::string line = ReadLine(std::chrono::seconds(30));
    if (std::sscanf(line.c_str(), "PORT %d", &_port) != 1) {
      Stop();
      throw PeerUnavailable("the test peer did not start: " + command.back());
    }
  }
  ~PeerProcess() { Stop(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  int Port() const { return _port; }

  // Sends one line to a peer that takes commands and waits (ten seconds at most) for it to answer with the same
  // line, which it does once the command is in effect; false when it did not.
  bool Command(const std::string& command) {
    std::string line = command + "\n";
    if (_stdin < 0 || write(_stdin, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    return ReadLine(std::chrono::seconds(10)) == command;
  }

  // Closes its input and waits for it to end (a few seconds at most, then it is killed).
  void Stop() {
    if (_stdin >= 0) {
      close(_stdin);
      _stdin = -1;
    }
    if (_stdout >= 0) {
      close(_stdout);
      _stdout = -1;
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

  // A file of the peers folder, from the source tree the tests were built from.
  static std::string PeerFile(const std::string& relative) {
    if (const char* root = std::getenv("DRUNE_SOURCE_DIR")) {
      auto path = std::filesystem::path(root) / "tests/peers" / relative;
      if (std::filesystem::exists(path)) return path.string();
    }
    return (std::filesystem::path(__FILE__).parent_path() / relative).string();
  }

private:
  // One line of the peer's output without its end, or what came of it before the time ran out or the peer ended.
  std::string ReadLine(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    std::string line;
    char c = 0;
    while (_stdout >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      pollfd ready{_stdout, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
      if (read(_stdout, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }

  pid_t _pid = -1;
  int _stdin = -1;
  int _stdout = -1;
  int _port = 0;
};

}  // namespace DruneTest
