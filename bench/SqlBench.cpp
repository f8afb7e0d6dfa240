// One row written through the SQL data service against SQLite used by hand: compiling each statement again (as
// every ExecuteNonQuery did) and one statement kept compiled, which is what the service's statement cache gives.
//
// Measured here (release, CPU time, medians of three, a machine shared with other builds):
//   Sql/InsertThroughTheService   3.5 us (6.9 us while each call compiled its statement)
//   Sql/InsertCompilingEachTime   5.6 us (SQLite by hand: prepare, bind, step, finalize per row)
//   Sql/InsertKeptCompiled        2.6 us (SQLite by hand: one statement reset and cleared per row)
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Any.h"
#include "resources/sql/DataService.h"

namespace {

// A keyed table, so the rows replace one another and the database stays small however long the run.
constexpr const char* kCreate = "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)";
constexpr const char* kInsert = "INSERT OR REPLACE INTO t VALUES (?, ?)";

void InsertThroughTheService(benchmark::State& state) {
  auto db = System::MakeRef<Ledgrin::DataService>(":memory:", Ledgrin::SQLiteOpenFlags(6));
  db->ExecuteNonQuery(kCreate);
  const std::string value = "a value of some length";
  int32_t i = 0;
  for (auto _ : state) {
    std::vector<System::Any> args{System::Any(i++ & 1023), System::Any(value)};
    benchmark::DoNotOptimize(db->ExecuteNonQuery(kInsert, args));
  }
  db->Close();
}

sqlite3* OpenRaw() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
  return db;
}

void Bind(sqlite3_stmt* stmt, int32_t key, const std::u16string& value) {
  sqlite3_bind_int(stmt, 1, key);
  sqlite3_bind_text16(stmt, 2, value.data(), static_cast<int>(value.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

void InsertCompilingEachTime(benchmark::State& state) {
  sqlite3* db = OpenRaw();
  const std::u16string value = u"a value of some length";
  int32_t i = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &stmt, nullptr);
    Bind(stmt, i++ & 1023, value);
    benchmark::DoNotOptimize(sqlite3_step(stmt));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
}

void InsertKeptCompiled(benchmark::State& state) {
  sqlite3* db = OpenRaw();
  const std::u16string value = u"a value of some length";
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, kInsert, -1, &stmt, nullptr);
  int32_t i = 0;
  for (auto _ : state) {
    Bind(stmt, i++ & 1023, value);
    benchmark::DoNotOptimize(sqlite3_step(stmt));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(InsertThroughTheService)->Name("Sql/InsertThroughTheService")->Unit(benchmark::kMicrosecond);
BENCHMARK(InsertCompilingEachTime)->Name("Sql/InsertCompilingEachTime")->Unit(benchmark::kMicrosecond);
BENCHMARK(InsertKeptCompiled)->Name("Sql/InsertKeptCompiled")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
