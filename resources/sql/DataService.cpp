// The SQL data service: its open, its lock, its statements at once and in the background, and its iterator.
#include "resources/sql/DataService.h"

#include <exception>
#include <mutex>
#include <utility>

#include "host/services/Loom.h"
#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"
#include "platform/system/ZeroCharacter.h"

namespace Ledgrin {

// ---- Iterator.

ResultSetIterator::ResultSetIterator(const System::Ref<RowSequence>& sequence) : _enumerator(sequence->GetEnumerator()) {}

bool ResultSetIterator::Next() { return _enumerator->MoveNext(); }

System::Ref<ResultSet> ResultSetIterator::Current() const { return _enumerator->Current(); }

void ResultSetIterator::Reset() { _enumerator->Reset(); }

// ---- Service.

DataService::DataService(const std::string& path, SQLiteOpenFlags openFlags) {
  // Refused before the open, whose failures are only logged: "b.db\0x" must not open "b.db".
  System::RefusePath(path, "databasePath");
  HalvaneEngine::Debug::Log("Connect db: " + path);
  // A failed open does not leave the constructor; it leaves _connection null. Later statements
  // then throw from LockOfConnection, while Close simply returns.
  try {
    _connection = System::MakeRef<SQLiteConnection>(path, static_cast<int32_t>(openFlags));
  } catch (const System::Exception& e) {
    HalvaneEngine::Debug::LogError(e.ToString());
  } catch (const std::exception& e) {
    HalvaneEngine::Debug::LogError(e.what());
  }
}

// The mutex belongs to the connection, and being recursive it can be taken again by a thread that
// already holds it. Calling this first also gives Query and Execute their null check, since
// CreateCommand uses _connection without one.
std::recursive_mutex& DataService::LockOfConnection() {
  // A failed service has no lock to take.
  if (!_connection) throw System::ArgumentNullException("Value cannot be null.", "connection");
  return _connection->Lock();
}

// Keeps a missing list apart from an empty one: no list gives nullopt, which CreateCommand
// refuses, and an empty list gives an empty vector, which is valid for a statement without
// parameters.
DataService::BindValues DataService::Convert(const SqlArguments& args) {
  if (!args) return std::nullopt;
  std::vector<BindValue> values;
  values.reserve(args->size());
  for (const System::Any& a : *args) values.push_back(BindValue::From(a));
  return values;
}

// Expects the caller to hold the connection's lock, so that the connection is not used by another
// statement between the open check and the making of the command.
System::Ref<SQLiteCommand> DataService::CreateCommand(const std::string& text, BindValues args) {
  if (!_connection->IsOpen()) {
    throw SQLiteException(static_cast<int32_t>(SQLiteResult::Error), "Cannot create commands from unopened database");
  }
  if (!args) throw System::NullReferenceException();
  System::RefuseZeroCharacter(text, "SQL text", "sql");
  return System::MakeRef<SQLiteCommand>(_connection, text, std::move(*args));
}

void DataService::Close() {
  if (!_connection) return;
  // The reference is kept after closing, so a later statement still gets as far as the open check
  // in CreateCommand.
  _connection->Close();
}

System::Ref<RowSequence> DataService::Query(const std::string& query, const SqlArguments& args) {
  // The guard covers the making of the command and its sequence and ends on return, before the
  // caller walks the rows.
  std::lock_guard<std::recursive_mutex> guard(LockOfConnection());
  return System::MakeRef<RowSequence>(CreateCommand(query, Convert(args)));
}

System::Ref<ResultSetIterator> DataService::QueryIterator(const std::string& query, const SqlArguments& args) {
  return System::MakeRef<ResultSetIterator>(Query(query, args));
}

System::Ref<ResultSetIterator> DataService::QueryIterator(const std::string& query) {
  // An empty list and not a missing one, which would be refused.
  return QueryIterator(query, std::vector<System::Any>());
}

int32_t DataService::Execute(const std::string& sql, BindValues args) {
  // Held until the statement has run, so statements from the caller's thread and from background
  // workers on this connection take turns.
  std::lock_guard<std::recursive_mutex> guard(LockOfConnection());
  return CreateCommand(sql, std::move(args))->ExecuteNonQuery();
}

int32_t DataService::ExecuteNonQuery(const std::string& sql, const SqlArguments& args) {
  return Execute(sql, Convert(args));
}

int32_t DataService::ExecuteNonQuery(const std::string& sql) { return Execute(sql, std::vector<BindValue>()); }

void DataService::ExecuteNonQueryAsync(const std::string& sql, const SqlArguments& args) {
  // Checked here, where the caller still hears of it.
  System::RefuseZeroCharacter(sql, "SQL text", "sql");
  // Script-side values never leave the main thread: the worker gets the bound forms only.
  BindValues values = Convert(args);
  // The reference moves into the task and keeps the service alive until the worker is done, even
  // if the caller drops its own.
  System::Ref<DataService> self(this);
  // The lambda owns copies of the text and the bound values, as the caller's arguments may be gone
  // when it runs. It is mutable so that the values can be moved on into Execute.
  Quick::Loom::RunAsync([self = std::move(self), sql, values = std::move(values)]() mutable {
    self->Execute(sql, std::move(values));
  });
}

void DataService::ExecuteNonQueryAsync(const std::string& sql) {
  ExecuteNonQueryAsync(sql, std::vector<System::Any>());
}

}  // namespace Ledgrin
