// Row views, the row enumerator's steps over a prepared statement, and the lazy sequence.
#include "resources/sql/ResultSet.h"

#include <sqlite3.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

namespace Ledgrin {

// ---- Row view.

ResultSet::ResultSet(std::shared_ptr<const StatementSlot> statement) : _statement(std::move(statement)) {}

sqlite3_stmt* ResultSet::Row(int32_t index) const {
  sqlite3_stmt* stmt = _statement ? _statement->stmt : nullptr;
  if (stmt == nullptr) throw System::InvalidOperationException("The query of this row has finished: no row is current.");
  if (index < 0 || index >= sqlite3_data_count(stmt)) {
    throw System::ArgumentOutOfRangeException("The column index is outside the current row.", "index");
  }
  return stmt;
}

std::optional<std::string> ResultSet::GetColumnName(int32_t index) const {
  const void* name = sqlite3_column_name16(Row(index), index);
  if (name == nullptr) return std::nullopt;
  return System::ToUtf8(std::u16string_view(static_cast<const char16_t*>(name)));
}

int32_t ResultSet::GetColumnType(int32_t index) const { return sqlite3_column_type(Row(index), index); }

int32_t ResultSet::GetInt(int32_t index) const { return sqlite3_column_int(Row(index), index); }

int64_t ResultSet::GetLong(int32_t index) const { return sqlite3_column_int64(Row(index), index); }

double ResultSet::GetDouble(int32_t index) const { return sqlite3_column_double(Row(index), index); }

double ResultSet::GetFloat(int32_t index) const { return sqlite3_column_double(Row(index), index); }

namespace {

// A value that is not NULL and not empty read as no pointer: SQLite ran out of its heap converting it, and
// gives a NULL value in its place. Raised, so a read past the heap limit never passes for a NULL or an empty
// value. Under the connection's DbMutexGuard, so the code is that of this read.
void RaiseIfReadFailed(sqlite3_stmt* stmt, const void* value, bool empty) {
  if (value != nullptr || empty) return;
  sqlite3* db = sqlite3_db_handle(stmt);
  if (sqlite3_errcode(db) == SQLITE_NOMEM) throw SQLiteException(SQLITE_NOMEM, LimitMessage(SQLITE_NOMEM, db));
}

}  // namespace

std::optional<std::string> ResultSet::GetString(int32_t index) const {
  sqlite3_stmt* stmt = Row(index);
  DbMutexGuard guard(sqlite3_db_handle(stmt));
  int type = sqlite3_column_type(stmt, index);
  // A blob read as text is decoded here: SQLite's own reading of bytes that are not UTF-8 keeps stray bytes
  // as characters and lets a cut sequence take the bytes after it.
  if (type == SQLITE_BLOB) {
    // A blob's length is known without a conversion; an empty blob has no pointer.
    int n = sqlite3_column_bytes(stmt, index);
    const void* bytes = sqlite3_column_blob(stmt, index);
    RaiseIfReadFailed(stmt, bytes, n <= 0);
    if (bytes == nullptr || n <= 0) return std::string();
    return System::ToWellFormedUtf8(std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(n)));
  }
  const void* text = sqlite3_column_text16(stmt, index);
  // Even an empty text has a pointer.
  RaiseIfReadFailed(stmt, text, type == SQLITE_NULL);
  if (text == nullptr) return std::nullopt;
  // The byte count after the text read, as SQLite asks, so the length is that of the UTF-16 form.
  auto units = static_cast<std::size_t>(sqlite3_column_bytes16(stmt, index)) / sizeof(char16_t);
  return System::ToUtf8(std::u16string_view(static_cast<const char16_t*>(text), units));
}

std::vector<uint8_t> ResultSet::GetBytes(int32_t index) const {
  sqlite3_stmt* stmt = Row(index);
  DbMutexGuard guard(sqlite3_db_handle(stmt));
  // The length as SQLite will give it (a number its text's), to tell an empty value, which has no pointer, from
  // a failed read.
  int expected = sqlite3_column_type(stmt, index) == SQLITE_NULL ? 0 : sqlite3_column_bytes(stmt, index);
  // The pointer first, then the count: the order in which SQLite's conversions leave both valid.
  const void* bytes = sqlite3_column_blob(stmt, index);
  RaiseIfReadFailed(stmt, bytes, expected <= 0);
  int n = sqlite3_column_bytes(stmt, index);
  std::vector<uint8_t> out(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (n >= 1 && bytes != nullptr) std::memcpy(out.data(), bytes, out.size());
  return out;
}

// ---- Enumerator.

RowEnumerator::RowEnumerator(System::Ref<SQLiteCommand> command) : _command(std::move(command)) {}

RowEnumerator::~RowEnumerator() { Dispose(); }

void RowEnumerator::Finish() {
  _state = State::Finished;
  // The row views see no statement from here on; the connection may hand it to the next user of the text.
  if (_statement && _statement->stmt != nullptr) {
    _command->Connection()->GiveBack(_command->CommandText(), std::exchange(_statement->stmt, nullptr));
  }
}

bool RowEnumerator::MoveNext() {
  switch (_state) {
    case State::Finished: return false;
    case State::Fresh: {
      // A failed preparation leaves the sequence finished.
      _state = State::Finished;
      sqlite3_stmt* stmt = _command->Prepare(&_reused);
      if (stmt == nullptr) return false;  // a text without a statement has no rows
      _statement = std::make_shared<StatementSlot>();
      _statement->stmt = stmt;
      _state = State::Running;
      break;
    }
    case State::OnRow: _state = State::Running; break;
    case State::Running: break;
  }
  // The connection closed under an unfinished iteration: its statement goes now, which frees the handle that
  // SQLite kept for it.
  sqlite3* db = _command->Connection()->Handle();
  if (db == nullptr) {
    Finish();
    return false;
  }
  int rc;
  std::string message;
  std::optional<SQLiteException> compileFailure;
  {
    DbMutexGuard guard(db);
    rc = sqlite3_step(_statement->stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      message = ErrorMessage(db);
      // A kept statement whose text no longer compiles fails as a fresh one would, at its preparation.
      if (_reused) compileFailure = _command->Connection()->CompileFailure(_command->CommandText());
    }
    _reused = false;
  }
  if (rc == SQLITE_ROW) {
    _current = System::MakeRef<ResultSet>(_statement);
    _state = State::OnRow;
    return true;
  }
  Finish();
  if (compileFailure) throw *compileFailure;
  if (rc == SQLITE_DONE) return false;
  // A failed step is no end of the rows.
  throw SQLiteException(rc, ResultName(rc) + ": " + message);
}

void RowEnumerator::Reset() { throw System::NotSupportedException("Specified method is not supported."); }

void RowEnumerator::Dispose() {
  if (_state == State::Running || _state == State::OnRow) Finish();
}

// ---- Sequence.

RowSequence::RowSequence(System::Ref<SQLiteCommand> command)
    : _command(command), _own(System::MakeRef<RowEnumerator>(std::move(command))), _creator(std::this_thread::get_id()) {}

System::Ref<RowEnumerator> RowSequence::GetEnumerator() {
  if (!_ownTaken && std::this_thread::get_id() == _creator) {
    _ownTaken = true;
    return std::exchange(_own, nullptr);
  }
  return System::MakeRef<RowEnumerator>(_command);
}

}  // namespace Ledgrin
