// Fuzz target: what SQL results become as host values. A query of the input's first line, with arguments made
// from the rest, runs on an in-memory database; every column of every row is read through each row read.
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "resources/sql/ResultSet.h"
#include "resources/sql/SQLiteConnection.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

using Ledgrin::ResultSet;
using Ledgrin::RowEnumerator;
using Ledgrin::SQLiteCommand;
using Ledgrin::SQLiteConnection;
using System::Any;
using System::Ref;

namespace {

int steps = 0;
// A query that runs on (a recursive one) is stopped.
int Progress(void*) { return ++steps > 2000 ? 1 : 0; }

// Only reading statements, and no function whose result changes from run to run, so that an input always does
// the same and never writes outside the in-memory database.
int Authorize(void*, int action, const char*, const char* name, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_FUNCTION: {
      static constexpr std::string_view denied[] = {"random", "randomblob", "date", "time", "datetime", "julianday",
                                                    "strftime", "unixepoch", "current_date", "current_time",
                                                    "current_timestamp", "sqlite_version", "sqlite_source_id"};
      for (std::string_view d : denied) {
        if (name != nullptr && std::string_view(name) == d) return SQLITE_DENY;
      }
      return SQLITE_OK;
    }
    default: return SQLITE_DENY;
  }
}

Ref<SQLiteConnection> Open() {
  auto connection = System::MakeRef<SQLiteConnection>(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3* db = connection->Handle();
  // A table with a value of every storage class, a text that is no UTF-8 among them.
  sqlite3_exec(db,
               "CREATE TABLE t(a, b, c);"
               "INSERT INTO t VALUES (1, 2.5, 'text'), (NULL, x'00ff10', CAST(x'c3' AS TEXT)),"
               " (-9223372036854775808, 1e308, CAST(x'61006200' AS TEXT)), ('\xe2\x82\xac', -0.0, x'');",
               nullptr, nullptr, nullptr);
  sqlite3_set_authorizer(db, &Authorize, nullptr);
  sqlite3_progress_handler(db, 100, &Progress, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
  return connection;
}

// Reads every column of the current row through each read the scripts have.
void ReadRow(const ResultSet& row) {
  for (int32_t i = 0;; ++i) {
    int32_t type;
    try {
      type = row.GetColumnType(i);
    } catch (const System::ArgumentOutOfRangeException&) {
      return;
    }
    if (type < 1 || type > 5) std::abort();
    (void)row.GetColumnName(i);
    (void)row.GetInt(i);
    (void)row.GetLong(i);
    (void)row.GetDouble(i);
    (void)row.GetFloat(i);
    auto text = row.GetString(i);
    auto bytes = row.GetBytes(i);
    // A NULL reads as no text and no bytes.
    if (row.GetColumnType(i) == SQLITE_NULL && (text || !bytes.empty())) std::abort();
  }
}

// Steps the rows of a command, at most a few hundred; a row view read after the end must refuse.
void Walk(const Ref<SQLiteCommand>& command) {
  auto rows = System::MakeRef<RowEnumerator>(command);
  int count = 0;
  while (count < 300 && rows->MoveNext()) {
    ReadRow(*rows->Current());
    ++count;
  }
  rows->Dispose();
  if (rows->Current()) {
    try {
      (void)rows->Current()->GetColumnType(0);
      std::abort();
    } catch (const System::InvalidOperationException&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Ref<SQLiteConnection>* connection = new Ref<SQLiteConnection>(Open());
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find('\n');
  std::string query = input.substr(0, cut);
  std::string rest = cut == std::string::npos ? std::string() : input.substr(cut + 1);

  int64_t integer = 0;
  std::memcpy(&integer, rest.data(), std::min(rest.size(), sizeof integer));
  double real;
  std::memcpy(&real, &integer, sizeof real);
  std::vector<Ledgrin::BindValue> args;
  for (const Any& a : {Any(rest), Any(integer), Any(real), Any(static_cast<int32_t>(integer)), Any(integer & 1), Any()}) {
    args.push_back(Ledgrin::BindValue::From(a));
  }

  steps = 0;
  try {
    Walk(System::MakeRef<SQLiteCommand>(*connection, query, args));
  } catch (const System::Exception&) {
  }

  // The arguments come back as they went in: a number exactly, a text whole (zero characters too) when it is UTF-8.
  steps = 0;
  auto echo = System::MakeRef<RowEnumerator>(System::MakeRef<SQLiteCommand>(*connection, "SELECT ?1, ?2, ?3", args));
  if (!echo->MoveNext()) std::abort();
  const ResultSet& row = *echo->Current();
  if (row.GetLong(1) != integer) std::abort();
  if (std::isnan(real) ? row.GetColumnType(2) != SQLITE_NULL : row.GetDouble(2) != real) std::abort();
  if (System::ToUtf8(System::ToUtf16(rest)) == rest) {
    if (row.GetString(0).value_or("<null>") != rest) std::abort();
  }
  ReadRow(row);
  echo->Dispose();
  return 0;
}
