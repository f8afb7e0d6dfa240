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
// The message of a failure that a limit causes (TooBig, NoMem): the result's name, then SQLite's message
// ("TooBig: string or blob too big"), as a failed step of a query reads. Under the DbMutexGuard as well.
std::string LimitMessage(int32_t result, sqlite3* db);

// One database connection. Its recursive lock is the data service's lock. Closing is final: the object then
// stays closed. A handle that SQLite refuses to close (statements still prepared) is left to SQLite, which
// frees it with the last of those statements.
//
// Statements are compiled once per text: a statement handed back after use is reset, cleared of its bindings and
// kept for the next use of the same text, up to CachedStatements of them (the least recently used goes first). A
// statement is never handed out twice at once: a second user of a text that is in use gets one of its own.
class SQLiteConnection : public System::Object {
  DRUNE_CLASS("Ledgrin", SQLiteConnection, System::Object);

public:
  static constexpr int32_t BusyTimeoutMilliseconds = 100;
  // Virtual-machine steps between two looks at the process's stop request.
  static constexpr int32_t ProgressOpcodes = 1000;
  // Idle compiled statements kept per connection.
  static constexpr size_t CachedStatements = 16;

  // The longest text or blob a statement may make, bind or read, for connections opened from then on: past it
  // the statement fails with SQLite's "string or blob too big" (TooBig), so one value cannot take gigabytes of
  // memory or of the database file. 0 restores the default.
  static constexpr int64_t kDefaultMaxValueBytes = int64_t{64} << 20;
  static void SetMaxValueBytes(int64_t bytes);
  static int64_t MaxValueBytes();
  // What SQLite may allocate in the whole process, every connection together (values being made, sorters,
  // caches), at once: past it a statement fails with SQLite's "out of memory" (NoMem) and the database stays as
  // it was before the statement. The page caches give back pages from half of it on. Applied when the first
  // connection opens, and at once when set; 0 restores the default.
  static constexpr int64_t kDefaultMaxHeapBytes = int64_t{256} << 20;
  static void SetMaxHeapBytes(int64_t bytes);
  static int64_t MaxHeapBytes();

  // Opens the file; raises ArgumentException for an empty path and SQLiteException when SQLite refuses.
  SQLiteConnection(const std::string& databasePath, int32_t openFlags);
  ~SQLiteConnection() override;
  SQLiteConnection(const SQLiteConnection&) = delete;
  SQLiteConnection& operator=(const SQLiteConnection&) = delete;

  bool IsOpen() const { return _open.load(std::memory_order_acquire); }
  // None once closed.
  sqlite3* Handle() const { return IsOpen() ? _handle : nullptr; }
  std::recursive_mutex& Lock() { return _lock; }

  // Closes under the lock; a second call does nothing. A refusal of SQLite raises its error after the
  // connection has marked itself closed.
  void Close();

  // The flags as they reach SQLite: the no-mutex flag becomes the full-mutex one, since background statements
  // share the connection; every other bit is unchanged.
  static int32_t EffectiveFlags(int32_t openFlags);

  // The compiled first statement of the text, idle from the cache (reused is set) or compiled now; null for a
  // text without a statement. The caller hands it back (GiveBack) when done. Raises SQLiteException for a text
  // that does not compile or a closed connection.
  sqlite3_stmt* TakeStatement(const std::string& text, bool* reused = nullptr);
  // After the first step of a reused statement failed: the error compiling the text afresh meets (the schema
  // changed under the statement, and SQLite's own recompiling at the step failed), so the caller reports it as
  // the compile failure it is; none when the text compiles. Under the connection's DbMutexGuard.
  std::optional<SQLiteException> CompileFailure(const std::string& text);
  // Resets the statement and clears its bindings, then keeps it for the text, or finalizes it (the connection
  // is closed, or an idle one of the same text is kept already). Null does nothing.
  void GiveBack(const std::string& text, sqlite3_stmt* stmt) noexcept;

private:
  struct Idle {
    std::string text;
    sqlite3_stmt* stmt;
  };
  void FinalizeIdle() noexcept;

  sqlite3* _handle = nullptr;
  std::atomic<bool> _open{false};
  std::recursive_mutex _lock;
  // Guards _idle and orders it against the close; never held while SQLite is called, so readers that step
  // outside the service's lock and a background statement do not wait for each other here.
  std::mutex _cacheLock;
  std::vector<Idle> _idle;  // least recently used first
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

  // Takes the connection's compiled first statement of the text and binds the arguments to parameters 1, 2, ...
  // (an extra argument has no effect, a parameter without one stays NULL). The caller hands the statement back
  // to the connection (GiveBack); null for a text without a statement. Raises SQLiteException for a text that
  // does not compile, a closed connection or a value past the connection's length limit (TooBig), and
  // NotSupportedException ("Cannot store type: ...") for an argument that cannot be stored.
  sqlite3_stmt* Prepare(bool* reused = nullptr);

  // Prepares, steps once and hands the statement back; the count of changed rows when the step ends Done.
  int32_t ExecuteNonQuery();

private:
  System::Ref<SQLiteConnection> _connection;
  std::string _commandText;
  std::vector<BindValue> _arguments;
};

}  // namespace Ledgrin
