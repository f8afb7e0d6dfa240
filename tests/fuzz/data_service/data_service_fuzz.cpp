// Fuzz target: a script's database service over an in-memory database: the input's first line as a query run
// through the row iterator and as a statement, with the rest as its arguments; then the service closes with
// the iterator's statement possibly still open.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "resources/sql/DataService.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"

using Ledgrin::DataService;
using Ledgrin::SQLiteOpenFlags;
using System::Any;

namespace {

int steps = 0;
int Progress(void*) { return ++steps > 2000 ? 1 : 0; }

// Reading statements only, so that no input writes a file or leaves state for the next.
int Authorize(void*, int action, const char*, const char* name, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_FUNCTION:
      return name != nullptr && (std::string_view(name).starts_with("random") ||
                                 std::string_view(name).find("time") != std::string_view::npos ||
                                 std::string_view(name).find("date") != std::string_view::npos)
                 ? SQLITE_DENY
                 : SQLITE_OK;
    default: return SQLITE_DENY;
  }
}

template <typename F>
void Try(F&& f) {
  try {
    f();
  } catch (const System::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  const std::string query = input.substr(0, cut);
  const std::string rest = cut == std::string::npos ? std::string() : input.substr(cut + 1);
  int64_t integer = 0;
  std::memcpy(&integer, rest.data(), rest.size() < sizeof integer ? rest.size() : sizeof integer);
  Ledgrin::SqlArguments args =
      std::vector<Any>{Any(rest), Any(integer), Any(static_cast<double>(integer) / 3), Any((integer & 1) != 0), Any()};

  auto service = System::MakeRef<DataService>(
      ":memory:", static_cast<SQLiteOpenFlags>(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
  if (!service->connection()) std::abort();
  sqlite3* db = service->connection()->Handle();
  sqlite3_exec(db,
               "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, score REAL, pic BLOB);"
               "INSERT INTO t VALUES (1, 'mira', 12.5, x'89504e47'), (2, NULL, -0.0, NULL), (3, 'ren', 1e300, x'');",
               nullptr, nullptr, nullptr);
  sqlite3_set_authorizer(db, &Authorize, nullptr);
  sqlite3_progress_handler(db, 100, &Progress, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);

  steps = 0;
  System::Ref<Ledgrin::ResultSetIterator> rows;
  Try([&] {
    rows = service->QueryIterator(query, args);
    for (int count = 0; count < 300 && rows->Next(); ++count) {
      const System::Ref<Ledgrin::ResultSet> row = rows->Current();
      if (!row) std::abort();
      for (int32_t i = 0; i < 8; ++i) {
        Try([&] {
          (void)row->GetColumnName(i);
          (void)row->GetLong(i);
          (void)row->GetDouble(i);
          (void)row->GetString(i);
          (void)row->GetBytes(i);
        });
      }
    }
  });
  steps = 0;
  Try([&] { (void)service->ExecuteNonQuery(query, args); });
  // A missing argument array is refused, never read.
  Try([&] {
    (void)service->ExecuteNonQuery(query, std::nullopt);
    std::abort();
  });
  Try([&] { service->Close(); });
  rows = nullptr;
  Try([&] { service->Close(); });
  return 0;
}
