// SQL statements that would run for hours stop on the process's stop request, on the main thread and in the
// dispatcher's background slots, and a call waiting for a slot then gives up instead of blocking for good.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "resources/sql/DataService.h"
#include "host/services/Loom.h"
#include "platform/system/Interrupt.h"
#include "tests/bindings/SqlTestSupport.h"
#include "tests/host/HostFixture.h"

namespace SqlInterruptTest {
namespace {

namespace fs = std::filesystem;

using SqlTestSupport::BoundedWait;
using SqlTestSupport::WaitForBackground;

// Counts to 10^12: hours of work unless something stops it.
constexpr const char* kRunaway =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000000) "
    "SELECT count(*) FROM n";

class SqlInterruptTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    System::Interrupt::Clear();
    dir = SqlTestSupport::FreshFolder("drune-sqlstop");
  }
  void TearDown() override {
    System::Interrupt::Request(SIGTERM);
    EXPECT_TRUE(WaitForBackground());
    System::Interrupt::Clear();
    services.clear();
    HostFixture::TearDown();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  System::Ref<Ledgrin::DataService> Open(const std::string& name) {
    auto service = System::MakeRef<Ledgrin::DataService>((dir / name).string(), Ledgrin::SQLiteOpenFlags(6));
    services.push_back(service);
    return service;
  }

  fs::path dir;
  std::vector<System::Ref<Ledgrin::DataService>> services;
};

TEST_F(SqlInterruptTest, ALongStatementStopsWithInterrupt) {
  auto service = Open("a.db");
  ASSERT_TRUE(service->connection());
  System::Interrupt::Request(SIGTERM);
  auto run = std::async(std::launch::async, [&]() -> int32_t {
    try {
      service->ExecuteNonQuery(kRunaway);
      return 0;
    } catch (const Ledgrin::SQLiteException& e) {
      return e.Result();
    }
  });
  if (run.wait_for(BoundedWait) != std::future_status::ready) {
    sqlite3_interrupt(service->connection()->Handle());
    FAIL() << "the statement did not stop";
  }
  EXPECT_EQ(run.get(), SQLITE_INTERRUPT);
  // Once the request is withdrawn, statements run again.
  System::Interrupt::Clear();
  EXPECT_NO_THROW(service->ExecuteNonQuery("CREATE TABLE t (a)"));
}

TEST_F(SqlInterruptTest, RunawaysInEveryBackgroundSlotStopAndAFourthCallReturns) {
  // Three connections, so that the three statements really run side by side.
  std::vector<System::Ref<Ledgrin::DataService>> runaways;
  for (int i = 0; i < Quick::Loom::maxThreads; ++i) runaways.push_back(Open("r" + std::to_string(i) + ".db"));
  for (const auto& service : runaways) service->ExecuteNonQueryAsync(kRunaway);
  EXPECT_EQ(Quick::Loom::NumThreads(), Quick::Loom::maxThreads);
  auto fourth = Open("fourth.db");
  // Whether the request comes before the fourth call waits or while it waits, the call returns: the slots free
  // up as the runaways stop, or the call gives up waiting.
  System::Interrupt::Request(SIGTERM);
  fourth->ExecuteNonQueryAsync(kRunaway);
  ASSERT_TRUE(WaitForBackground());
  size_t stopped = LinesWith("Loom RunAction exception:").size();
  size_t dropped = LinesWith("Loom RunAsync: the process is stopping; the action was not run.").size();
  EXPECT_GE(stopped, 3u);
  EXPECT_EQ(stopped + dropped, 4u);
  EXPECT_EQ(LinesWith("SQLiteException: Interrupt").size(), stopped);
}

}  // namespace
}  // namespace SqlInterruptTest
