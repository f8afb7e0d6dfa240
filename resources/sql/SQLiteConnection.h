// The thin layer over SQLite's C interface: its errors, the connection (open, lock, close) and the command.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Ledgrin {

// SQLite's result codes that the layer names.
enum class SQLiteResult : int32_t {
  OK = 0,
  Error = 1,
  Busy = 5,
  Misuse = 21,
  Constraint = 19,
  Row = 100,
  Done = 101,
};

// The result's name as messages use it ("Busy", "Row", ...); a code without a name as its decimal number.
std::string ResultName(int32_t result);

// An error reported by SQLite or by the layer, with the result code it carries.
class SQLiteException : public System::Exception {
public:
  SQLiteException(int32_t result, std::string message);
  const char* TypeName() const noexcept override { return "SQLiteException"; }
  std::shared_ptr<const System::Exception> Clone() const override { return std::make_shared<SQLiteException>(*this); }
  [[noreturn]] void Rethrow() const override { throw *this; }
  int32_t Result() const noexcept { return result_; }

private:
  int32_t result_;
};

// A NOT NULL constraint that a statement broke.
class NotNullConstraintViolationException : public SQLiteException {
public:
  using SQLiteException::SQLiteException;
  const char* TypeName() const noexcept override { return "NotNullConstraintViolationException"; }
  std::shared_ptr<const System::Exception> Clone() const override {
    return std::make_shared<NotNullConstraintViolationException>(*this);
  }
  [[noreturn]] void Rethrow() const override { throw *this; }
};

// sqlite3_open_v2's flags as scripts combine them; any other bit is passed on as well.
enum class SQLiteOpenFlags : int32_t {
  ReadOnly = 1,
  ReadWrite = 2,
  Create = 4,
  NoMutex = 0x8000,
  FullMutex = 0x10000,
  SharedCache = 0x20000,
  PrivateCache = 0x40000,
};
DRUNE_ENUM("Ledgrin", SQLiteOpenFlags);

// Holds SQLite's own lock of a connection, so that a result and the message read after it belong to the same
// call even while another thread uses the connection.
class DbMutexGuard {
public:
  explicit DbMutexGuard(sqlite3* db);
  ~DbMutexGuard();
  DbMutexGuard(const DbMutexGuard&) = delete;
  DbMutexGuard& operator=(const DbMutexGuard&) = delete;

private:
  void* _mutex;
};

// SQLite's message for the connection's last failure (call it under the connection's DbMutexGuard).
std::string ErrorMessage(sqlite3* db);

// One database connection. Its recursive lock is the data service's lock. Closing is final: the object then
// stays closed. A handle that SQLite refuses to close (statements still prepared) is left to SQLite, which
// frees it with the last of those statements.
class SQLiteConnection : public System::Object {
  DRUNE_CLASS("Ledgrin", SQLiteConnection, System::Object);

public:
  static constexpr int32_t BusyTimeoutMilliseconds = 100;
  // Virtual-machine steps between two looks at the process's stop request.
  static constexpr int32_t ProgressOpcodes = 1000;

  // Opens the file; raises ArgumentException for an empty path and SQLiteException when SQLite refuses.
  SQLiteConnection(const std::string& databasePath, int32_t openFlags);
  ~SQLiteConnection() override;
  SQLiteConnection(const SQLiteConnection&) = delete;
  SQLiteConnection& operator=(const SQLiteConnection&) = delete;

  const std::string& DatabasePath() const { return _databasePath; }
  bool IsOpen() const { return _open.load(std::memory_order_acquire); }
  // Date-times are kept as text, never as ticks, on every connection the service opens.
  bool StoreDateTimeAsTicks() const { return false; }
  // None once closed.
  sqlite3* Handle() const { return IsOpen() ? _handle : nullptr; }
  std::recursive_mutex& Lock() { return _lock; }

  // Closes under the lock; a second call does nothing. A refusal of SQLite raises its error after the
  // connection has marked itself closed.
  void Close();

  // The flags as they reach SQLite: the no-mutex flag becomes the full-mutex one, since background statements
  // share the connection; every other bit is unchanged.
  static int32_t EffectiveFlags(int32_t openFlags);

private:
  std::string _databasePath;
  sqlite3* _handle = nullptr;
  std::atomic<bool> _open{false};
  std::recursive_mutex _lock;
};

// One argument in the form it is bound: plain host values only, so a command can move to another thread.
struct BindValue {
  enum class Kind : uint8_t { Null, Int, Int64, Double, Text, Blob, Unsupported };
  Kind kind = Kind::Null;
  int64_t integer = 0;
  double real = 0;
  // Text: the UTF-16 units with their terminating NUL; Unsupported: the type's full name in text8.
  std::u16string text16;
  std::string text8;
  std::vector<uint8_t> blob;

  // The form of a host value, by its kind (see Bind); a kind that cannot be stored is kept as Unsupported and
  // raises when it is bound.
  static BindValue From(const System::Any& value);
};

// One statement to run: the SQL text and its arguments in order, without names.
class SQLiteCommand : public System::Object {
  DRUNE_CLASS("Ledgrin", SQLiteCommand, System::Object);

public:
  SQLiteCommand(System::Ref<SQLiteConnection> connection, std::string commandText, std::vector<BindValue> arguments);

  const System::Ref<SQLiteConnection>& Connection() const { return _connection; }
  const std::string& CommandText() const { return _commandText; }

  // Prepares the first statement of the text and binds the arguments to parameters 1, 2, ... (an extra
  // argument has no effect, a parameter without one stays NULL). The statement is the caller's; null for a text
  // without a statement. Raises SQLiteException for a text that does not compile or a closed connection, and
  // NotSupportedException ("Cannot store type: ...") for an argument that cannot be stored.
  sqlite3_stmt* Prepare();

  // Prepares, steps once and finalizes; the count of changed rows when the step ends Done.
  int32_t ExecuteNonQuery();

private:
  System::Ref<SQLiteConnection> _connection;
  std::string _commandText;
  std::vector<BindValue> _arguments;
};

}  // namespace Ledgrin
