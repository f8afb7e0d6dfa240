// A test peer in a child process: started with its command line, it prints "PORT <n>" once it listens on
// 127.0.0.1 and serves until its standard input closes, so it also ends when the test process dies.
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
#include <vector>

extern char** environ;

namespace DruneTest {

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
      throw std::runtime_error("cannot start " + command[0]);
    }
    std::FILE* reader = fdopen(out[0], "r");
    char line[64] = {};
    bool got = reader != nullptr && std::fgets(line, sizeof line, reader) != nullptr;
    if (reader != nullptr) std::fclose(reader);
    if (!got || std::sscanf(line, "PORT %d", &_port) != 1) {
      Stop();
      throw std::runtime_error("the test peer did not start: " + command.back());
    }
  }
  ~PeerProcess() { Stop(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  int Port() const { return _port; }

  // Closes its input and waits for it to end (a few seconds at most, then it is killed).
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

  // A file of the peers folder, from the source tree the tests were built from.
  static std::string PeerFile(const std::string& relative) {
    if (const char* root = std::getenv("DRUNE_SOURCE_DIR")) {
      auto path = std::filesystem::path(root) / "tests/peers" / relative;
      if (std::filesystem::exists(path)) return path.string();
    }
    return (std::filesystem::path(__FILE__).parent_path() / relative).string();
  }

private:
  pid_t _pid = -1;
  int _stdin = -1;
  int _port = 0;
};

}  // namespace DruneTest
