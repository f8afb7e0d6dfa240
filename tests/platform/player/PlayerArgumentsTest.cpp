// drune-player's command line: accepted forms and the one-line reasons for refusals.
#include "platform/player/Player.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using HalvaneEngine::ParseOutcome;
using HalvaneEngine::Player;
using HalvaneEngine::PlayerOptions;

// Passes argument lists straight to the player's parser and compares the outcome, the exact error
// text and the parsed options, without starting a run. The lists hold no program name. The
// system's temporary folder serves as the package, because a folder that isn't found is refused.
TEST(PlayerArguments, AcceptedAndRefusedForms) {
  const std::string pkg = std::filesystem::temp_directory_path().string();
  struct Case {
    std::vector<std::string> args;
    ParseOutcome outcome;
    std::string error;
  };
  // A number must fill its whole argument, so "3x" fails, and "nan" fails because it is not 0 or
  // more.
  const Case cases[] = {
      {{"--help"}, ParseOutcome::Help, ""},
      {{"--package", pkg, "--frames", "10", "--seconds", "1.5", "--realtime"}, ParseOutcome::Run, ""},
      {{}, ParseOutcome::Error, "--package is required"},
      {{"--package"}, ParseOutcome::Error, "--package needs a folder"},
      {{"--package", pkg, "--frames", "-1"}, ParseOutcome::Error, "--frames needs a count of 0 or more"},
      {{"--package", pkg, "--frames", "3x"}, ParseOutcome::Error, "--frames needs a count of 0 or more"},
      {{"--package", pkg, "--seconds", "nan"}, ParseOutcome::Error, "--seconds needs a number of 0 or more"},
      {{"--package", pkg, "--bogus"}, ParseOutcome::Error, "unknown argument: --bogus"},
      {{"--package", "/no/such/folder"}, ParseOutcome::Error, "package folder not found: /no/such/folder"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so values from one list can't reach the next.
    PlayerOptions options;
    auto result = Player::ParseArguments(c.args, options);
    EXPECT_EQ(result.outcome, c.outcome) << c.args.size();
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(PlayerArguments, ParsedValues) {
  const std::string pkg = std::filesystem::temp_directory_path().string();
  PlayerOptions options;
  ASSERT_EQ(Player::ParseArguments({"--package", pkg, "--data", "/tmp/d", "--frames", "7"}, options).outcome,
            ParseOutcome::Run);
  EXPECT_EQ(options.dataDir, "/tmp/d");
  EXPECT_EQ(options.frames, 7);
  // A limit that wasn't given stays empty, which keeps it distinct from a limit of 0.
  EXPECT_FALSE(options.seconds.has_value());
  EXPECT_FALSE(options.realtime);
}

}  // namespace
