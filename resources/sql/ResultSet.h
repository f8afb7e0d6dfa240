// Query results: the row view on a shared statement, the lazy row sequence of a command and its enumerator.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "resources/sql/SQLiteConnection.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Ledgrin {

// The prepared statement of one iteration, shared by its row views; null once the iteration has finished.
struct StatementSlot {
  sqlite3_stmt* stmt = nullptr;
};

// A view of whatever row its statement is on: every read is one SQLite call, by 0-based column index. A read
// once the iteration has finished, or with an index outside the row, raises instead of reaching SQLite; a text
// or bytes read that SQLite cannot convert within its heap limit raises its "out of memory" (NoMem).
class ResultSet : public System::Object {
  DRUNE_CLASS("Ledgrin", ResultSet, System::Object);

public:
  explicit ResultSet(std::shared_ptr<const StatementSlot> statement);

  // None when SQLite gives no name.
  std::optional<std::string> GetColumnName(int32_t index) const;
  // 1 integer, 2 float, 3 text, 4 blob, 5 null: the value in the current row.
  int32_t GetColumnType(int32_t index) const;
  int32_t GetInt(int32_t index) const;
  int64_t GetLong(int32_t index) const;
  double GetDouble(int32_t index) const;
  // The same read as GetDouble, with no narrowing.
  double GetFloat(int32_t index) const;
  // None for a NULL value.
  std::optional<std::string> GetString(int32_t index) const;
  // Empty for a NULL value; a text its UTF-8 bytes, a number the bytes of its text.
  std::vector<uint8_t> GetBytes(int32_t index) const;

private:
  sqlite3_stmt* Row(int32_t index) const;

  std::shared_ptr<const StatementSlot> _statement;
};

// Walks a command's rows once: fresh, then running and on a row in turn, then finished. The statement is
// taken from the connection at the first advance and handed back when the rows end, when a step fails, when
// the enumerator is disposed or destroyed, and at the next advance after its connection was closed.
class RowEnumerator : public System::Object {
  DRUNE_CLASS("Ledgrin", RowEnumerator, System::Object);

public:
  explicit RowEnumerator(System::Ref<SQLiteCommand> command);
  ~RowEnumerator() override;
  RowEnumerator(const RowEnumerator&) = delete;
  RowEnumerator& operator=(const RowEnumerator&) = delete;

  // True when a row is current after the step. A failed preparation or step raises its error and leaves the
  // sequence finished; a finished sequence answers false.
  bool MoveNext();
  // None before the first row; after the end the last row's view.
  const System::Ref<ResultSet>& Current() const { return _current; }
  // Always fails: the rows cannot be walked again.
  [[noreturn]] void Reset();
  void Dispose();

private:
  enum class State : uint8_t { Fresh, Running, OnRow, Finished };

  void Finish();

  System::Ref<SQLiteCommand> _command;
  State _state = State::Fresh;
  // Until the first step: the statement came from the connection's cache.
  bool _reused = false;
  std::shared_ptr<StatementSlot> _statement;
  System::Ref<ResultSet> _current;
};

// The lazy rows of one command: nothing is prepared until its enumerator first advances.
class RowSequence : public System::Object {
  DRUNE_CLASS("Ledgrin", RowSequence, System::Object);

public:
  explicit RowSequence(System::Ref<SQLiteCommand> command);

  // The first request on the thread that made the sequence gets the sequence's own enumerator; any other a
  // fresh one over the same command, with a statement of its own.
  System::Ref<RowEnumerator> GetEnumerator();

private:
  System::Ref<SQLiteCommand> _command;
  System::Ref<RowEnumerator> _own;
  std::thread::id _creator;
  bool _ownTaken = false;
};

}  // namespace Ledgrin
