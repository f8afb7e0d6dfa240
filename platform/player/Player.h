// The headless player: command-line options and the frame loop that drives a game package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace HalvaneEngine {

struct PlayerOptions {
  std::string packageDir;        // the application data folder
  std::string dataDir;           // the persistent data folder, created when missing
  std::optional<int64_t> frames;  // stop after this many frames
  std::optional<double> seconds;  // stop after this much game time (virtual or real)
  bool realtime = false;          // pace frames by the wall clock instead of the virtual clock
  double frameRate = 30.0;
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

  static ParseResult ParseArguments(const std::vector<std::string>& args, PlayerOptions& options);
  static std::string Usage();

  // Runs the package until a limit, a quit request or a signal; returns the process exit code.
  static int Run(const PlayerOptions& options);

  // The whole program: parse, run, report.
  static int Main(int argc, char** argv);
};

}  // namespace HalvaneEngine
