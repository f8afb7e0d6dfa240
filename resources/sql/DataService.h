// DataService: one open SQLite database for scripts, with statements run at once or in the background, and the
// iterator that hands a query's rows out one at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "resources/sql/ResultSet.h"
#include "resources/sql/SQLiteConnection.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Ledgrin {

// Steps a query's rows: Next advances, Current is the row view (none before the first row, the last one after
// the end). Reset is not supported.
class ResultSetIterator : public System::Object {
  DRUNE_CLASS("Ledgrin", ResultSetIterator, System::Object);

public:
  // Takes the sequence's enumerator at once.
  explicit ResultSetIterator(const System::Ref<RowSequence>& sequence);

  bool Next();
  System::Ref<ResultSet> Current() const;
  [[noreturn]] void Reset();

private:
  System::Ref<RowEnumerator> _enumerator;
};

// Argument arrays as scripts hand them over: none stands for a missing array, which the calls refuse.
using SqlArguments = std::optional<std::vector<System::Any>>;

// One database connection for scripts. Open, closed (after Close; connection still refers to the closed
// connection) or failed (the open failed; connection is none). The connection's lock is held for each
// non-query statement and while a query's sequence is made, not while its rows are stepped.
class DataService : public System::Object {
  DRUNE_CLASS("Ledgrin", DataService, System::Object);

public:
  // Never raises for a bad path or a refused open: the engine's log gets "Connect db: " and the path, and the
  // error line of a failure.
  DataService(const std::string& path, SQLiteOpenFlags openFlags);

  const System::Ref<SQLiteConnection>& connection() const { return _connection; }

  // Closes the connection under its lock; nothing for a failed service or a second call. Raises SQLite's
  // refusal (a statement still prepared), after which the service counts as closed all the same.
  void Close();

  // The lazy row sequence; nothing is prepared yet.
  System::Ref<RowSequence> Query(const std::string& query, const SqlArguments& args);
  System::Ref<ResultSetIterator> QueryIterator(const std::string& query, const SqlArguments& args);
  System::Ref<ResultSetIterator> QueryIterator(const std::string& query);

  // The count of changed rows (SQLite's changes count of the connection).
  int32_t ExecuteNonQuery(const std::string& sql, const SqlArguments& args);
  int32_t ExecuteNonQuery(const std::string& sql);

  // Main thread: converts the arguments to plain host values, then runs the statement as a background action
  // of the dispatcher, which waits for a free slot first; its failures are logged there.
  void ExecuteNonQueryAsync(const std::string& sql, const SqlArguments& args);
  void ExecuteNonQueryAsync(const std::string& sql);

private:
  using BindValues = std::optional<std::vector<BindValue>>;

  static BindValues Convert(const SqlArguments& args);
  // Under the lock, which the caller holds.
  System::Ref<SQLiteCommand> CreateCommand(const std::string& text, BindValues args);
  std::recursive_mutex& LockOfConnection();
  int32_t Execute(const std::string& sql, BindValues args);

  System::Ref<SQLiteConnection> _connection;
};

}  // namespace Ledgrin
