// The headless player: command-line options and the run that drives a game package frame by frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"

namespace HalvaneEngine {

struct PlayerOptions {
  std::string packageDir;        // the application data folder
  std::string dataDir;           // the persistent data folder, created when missing
  std::optional<int64_t> frames;  // stop after this many frames
  std::optional<double> seconds;  // stop after this much game time (virtual or real)
  bool realtime = false;          // pace frames by the wall clock instead of the virtual clock
  double frameRate = 30.0;
  RuntimePlatform platform = RuntimePlatform::Android;  // what Application::platform reports
};

enum class ParseOutcome { Run, Help, Error };

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::Run;
  std::string error;  // one line, for ParseOutcome::Error
};

class Player {
public:
  static constexpr int kExitOk = 0;
  static constexpr int kExitRuntimeError = 1;
  static constexpr int kExitBadArguments = 2;
  // A run ended by SIGINT or SIGTERM exits with this plus the signal's number, as shells report it.
  static constexpr int kExitSignalBase = 128;

  static ParseResult ParseArguments(const std::vector<std::string>& args, PlayerOptions& options);
  static std::string Usage();

  // Runs the package on the engine as the process found it (hooks registered with PlayerLoop::AddOnLoadHook
  // beforehand run after "Launch" loads): sets the application's folders and platform, loads "Launch", runs the
  // on-load hooks, then ticks frames until the frame or time limit, Application::Quit or SIGINT/SIGTERM, and
  // shuts down cleanly (quit callbacks, then destruction). A signal also raises System::Interrupt, which stops
  // a running script, SQL statement or regular expression; a second SIGINT or SIGTERM ends the process at once
  // (after the log is flushed) with 128 plus its number, whatever is running. Returns the exit code: Quit's code when the application quit, 0 at a limit, 128 plus the
  // signal's number after a signal, 1 when "Launch" cannot be loaded, an on-load hook fails (start-up goes no
  // further) or the data folder cannot be made.
  static int Run(const PlayerOptions& options);

  // The whole program: parse, run, report.
  static int Main(int argc, char** argv);
};

}  // namespace HalvaneEngine
