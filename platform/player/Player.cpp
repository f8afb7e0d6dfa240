// The headless player: argument parsing and the frame loop.
#include "platform/player/Player.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace HalvaneEngine {
namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void OnSignal(int) { g_stopRequested = 1; }

bool ParseInt(const std::string& text, int64_t& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseDouble(const std::string& text, double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

std::string Player::Usage() {
  return "usage: drune-player --package DIR [--data DIR] [--frames N] [--seconds S] [--realtime]\n"
         "  --package DIR  the game package (Resources/, StreamingAssets/, Scenes/)\n"
         "  --data DIR     the persistent data folder, created when missing (default: DIR/../data)\n"
         "  --frames N     stop after N frames\n"
         "  --seconds S    stop after S seconds of game time\n"
         "  --realtime     pace frames by the wall clock (default: virtual time, as fast as possible)\n"
         "  --help         this text\n";
}

ParseResult Player::ParseArguments(const std::vector<std::string>& args, PlayerOptions& options) {
  auto fail = [](std::string reason) { return ParseResult{ParseOutcome::Error, std::move(reason)}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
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
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "drune-player: cannot create data folder %s: %s\n", options.dataDir.c_str(),
                 ec.message().c_str());
    return kExitRuntimeError;
  }

  g_stopRequested = 0;
  auto previousInt = std::signal(SIGINT, OnSignal);
  auto previousTerm = std::signal(SIGTERM, OnSignal);

  const double interval = 1.0 / options.frameRate;
  const auto start = std::chrono::steady_clock::now();
  double gameTime = 0;
  for (int64_t frame = 0;; ++frame) {
    if (g_stopRequested) break;
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && gameTime >= *options.seconds - 1e-9) break;
    if (options.realtime) {
      auto due = start + std::chrono::duration<double>(gameTime);
      std::this_thread::sleep_until(due);
    }
    gameTime += interval;
  }

  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  return kExitOk;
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
  return Run(options);
}

}  // namespace HalvaneEngine
