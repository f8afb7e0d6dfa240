// The test peers' one decision when a peer cannot start: a failure in CI, where a missing install step must
// show, and a skip elsewhere.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/PeerProcess.h"

namespace {

// Sets CI for the scope and puts back what the environment had.
class ScopedCi {
public:
  explicit ScopedCi(const char* value) {
    if (const char* old = std::getenv("CI")) _old = old;
    if (value != nullptr) {
      setenv("CI", value, 1);
    } else {
      unsetenv("CI");
    }
  }
  ~ScopedCi() {
    if (_old) {
      setenv("CI", _old->c_str(), 1);
    } else {
      unsetenv("CI");
    }
  }

private:
  std::optional<std::string> _old;
};

// What starting a peer whose program does not exist recorded.
std::vector<::testing::TestPartResult> StartMissingPeer() {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    auto peer = DruneTest::StartPeer<DruneTest::PeerProcess>(std::vector<std::string>{"/nonexistent/drune-peer"});
    EXPECT_EQ(peer, nullptr);
  }
  std::vector<::testing::TestPartResult> out;
  for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i));
  return out;
}

TEST(TestPeers, CiIsRequiredByAnyValueButEmptyZeroAndFalse) {
  struct Row {
    const char* value;
    bool required;
  };
  const Row rows[] = {{nullptr, false}, {"", false}, {"0", false}, {"false", false}, {"1", true}, {"true", true}};
  for (const Row& row : rows) {
    ScopedCi ci(row.value);
    EXPECT_EQ(DruneTest::PeersRequired(), row.required) << (row.value ? row.value : "(unset)");
  }
}

TEST(TestPeers, APeerThatCannotStartFailsInCiAndIsSkippedElsewhere) {
  {
    ScopedCi ci("true");
    auto results = StartMissingPeer();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type(), ::testing::TestPartResult::kFatalFailure);
    EXPECT_NE(std::string(results[0].message()).find("CI needs every peer"), std::string::npos) << results[0].message();
    EXPECT_NE(std::string(results[0].message()).find("/nonexistent/drune-peer"), std::string::npos);
  }
  {
    ScopedCi ci(nullptr);
    auto results = StartMissingPeer();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type(), ::testing::TestPartResult::kSkip);
    EXPECT_NE(std::string(results[0].message()).find("test peer did not start"), std::string::npos);
  }
}

}  // namespace
