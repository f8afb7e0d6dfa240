// The connection and command layer over SQLite's C interface.
#include "resources/sql/SQLiteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/system/Interrupt.h"
#include "platform/system/RuntimeType.h"
#include "platform/system/TimeSpan.h"
#include "platform/system/Utf16.h"
#include "platform/system/ZeroCharacter.h"

namespace Ledgrin {

std::string ResultName(int32_t result) {
  static constexpr const char* names[] = {
      "OK",       "Error",        "Internal",  "Perm",       "Abort",      "Busy",   "Locked",   "NoMem",
      "ReadOnly", "Interrupt",    "IOError",   "Corrupt",    "NotFound",   "Full",   "CannotOpen", "LockErr",
      "Empty",    "SchemaChngd",  "TooBig",    "Constraint", "Mismatch",   "Misuse", "NotImplementedLFS",
      "AccessDenied", "Format",   "Range",     "NonDBFile",  "Notice",     "Warning"};
  if (result >= 0 && result < static_cast<int32_t>(std::size(names))) return names[result];
  if (result == SQLITE_ROW) return "Row";
  if (result == SQLITE_DONE) return "Done";
  return std::to_string(result);
}

SQLiteException::SQLiteException(int32_t result, std::string message)
    : System::Exception(std::move(message)), result_(result) {}

DbMutexGuard::DbMutexGuard(sqlite3* db) : _mutex(db != nullptr ? sqlite3_db_mutex(db) : nullptr) {
  if (_mutex != nullptr) sqlite3_mutex_enter(static_cast<sqlite3_mutex*>(_mutex));
}

DbMutexGuard::~DbMutexGuard() {
  if (_mutex != nullptr) sqlite3_mutex_leave(static_cast<sqlite3_mutex*>(_mutex));
}

std::string ErrorMessage(sqlite3* db) {
  const void* text = sqlite3_errmsg16(db);
  if (text == nullptr) return std::string();
  return System::ToUtf8(std::u16string_view(static_cast<const char16_t*>(text)));
}

std::string LimitMessage(int32_t result, sqlite3* db) { return ResultName(result) + ": " + ErrorMessage(db); }

// ---- Limits.

namespace {

std::atomic<int64_t> g_maxValueBytes{SQLiteConnection::kDefaultMaxValueBytes};
std::atomic<int64_t> g_maxHeapBytes{SQLiteConnection::kDefaultMaxHeapBytes};

void ApplyHeapLimit(int64_t bytes) {
  // The hard limit first: it moves a soft limit above it down to it.
  sqlite3_hard_heap_limit64(bytes);
  sqlite3_soft_heap_limit64(bytes / 2);
}

// Once per process, before the first connection of the service opens.
void EnsureHeapLimit() {
  static const bool applied = (ApplyHeapLimit(g_maxHeapBytes.load()), true);
  (void)applied;
}

}  // namespace

void SQLiteConnection::SetMaxValueBytes(int64_t bytes) {
  g_maxValueBytes.store(bytes <= 0 ? kDefaultMaxValueBytes : bytes);
}

int64_t SQLiteConnection::MaxValueBytes() { return g_maxValueBytes.load(); }

void SQLiteConnection::SetMaxHeapBytes(int64_t bytes) {
  EnsureHeapLimit();
  g_maxHeapBytes.store(bytes <= 0 ? kDefaultMaxHeapBytes : bytes);
  ApplyHeapLimit(g_maxHeapBytes.load());
}

int64_t SQLiteConnection::MaxHeapBytes() { return g_maxHeapBytes.load(); }

// ---- Connection.

int32_t SQLiteConnection::EffectiveFlags(int32_t openFlags) {
  if ((openFlags & SQLITE_OPEN_NOMUTEX) != 0) return (openFlags & ~SQLITE_OPEN_NOMUTEX) | SQLITE_OPEN_FULLMUTEX;
  return openFlags;
}

SQLiteConnection::SQLiteConnection(const std::string& databasePath, int32_t openFlags) {
  if (databasePath.empty()) throw System::ArgumentException("Must be specified", "databasePath");
  System::RefusePath(databasePath, "databasePath");
  EnsureHeapLimit();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(databasePath.c_str(), &db, EffectiveFlags(openFlags), nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually hands back a handle even when the open failed; it has to be closed all the same.
    if (db != nullptr) sqlite3_close_v2(db);
    throw SQLiteException(rc, "Could not open database file: " + databasePath + " (" + ResultName(rc) + ")");
  }
  _handle = db;
  _open.store(true, std::memory_order_release);
  sqlite3_busy_timeout(db, BusyTimeoutMilliseconds);
  // SQLite keeps the limit at or below its own ceiling (a billion bytes here).
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(std::min<int64_t>(g_maxValueBytes.load(), INT32_MAX)));
  // A statement that runs away (on the main thread or in one of the dispatcher's background slots) stops with
  // SQLITE_INTERRUPT once the process is asked to stop, as a runaway script does.
  sqlite3_progress_handler(
      db, ProgressOpcodes, [](void*) { return System::Interrupt::Requested() ? 1 : 0; }, nullptr);
}

SQLiteConnection::~SQLiteConnection() {
  // Nothing uses the handle any more: the statements of this connection hold it through their commands.
  FinalizeIdle();
  if (_handle != nullptr) sqlite3_close_v2(_handle);
}

void SQLiteConnection::FinalizeIdle() noexcept {
  std::vector<Idle> idle;
  {
    std::lock_guard<std::mutex> guard(_cacheLock);
    idle.swap(_idle);
  }
  for (const Idle& entry : idle) sqlite3_finalize(entry.stmt);
}

void SQLiteConnection::Close() {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  if (!_open.load(std::memory_order_acquire)) return;
  sqlite3* db;
  {
    // Marked closed under the cache's lock, so a statement handed back from now on is finalized, not kept.
    std::lock_guard<std::mutex> cache(_cacheLock);
    db = std::exchange(_handle, nullptr);
    _open.store(false, std::memory_order_release);
  }
  // The idle statements are the connection's own; only those still in use keep SQLite from closing.
  FinalizeIdle();
  int rc = sqlite3_close(db);
  if (rc == SQLITE_OK) return;
  std::string message = ErrorMessage(db);
  // Statements still prepared keep the handle alive; SQLite frees it with the last of them.
  sqlite3_close_v2(db);
  throw SQLiteException(rc, message);
}

sqlite3_stmt* SQLiteConnection::TakeStatement(const std::string& text, bool* reused) {
  sqlite3* db = Handle();
  if (db == nullptr) {
    throw SQLiteException(static_cast<int32_t>(SQLiteResult::Misuse), "Cannot prepare statements on a closed database");
  }
  if (reused != nullptr) *reused = false;
  {
    std::lock_guard<std::mutex> guard(_cacheLock);
    for (auto it = _idle.rbegin(); it != _idle.rend(); ++it) {
      if (it->text != text) continue;
      sqlite3_stmt* stmt = it->stmt;
      _idle.erase(std::next(it).base());
      if (reused != nullptr) *reused = true;
      return stmt;
    }
  }
  sqlite3_stmt* stmt = nullptr;
  DbMutexGuard guard(db);
  int rc = sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) throw SQLiteException(rc, ErrorMessage(db));
  return stmt;
}

std::optional<SQLiteException> SQLiteConnection::CompileFailure(const std::string& text) {
  sqlite3* db = Handle();
  if (db == nullptr) return std::nullopt;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr);
  // Compiled only to tell the two failures apart; the failed statement stays the one reported.
  sqlite3_finalize(stmt);
  if (rc == SQLITE_OK) return std::nullopt;
  return SQLiteException(rc, ErrorMessage(db));
}

void SQLiteConnection::GiveBack(const std::string& text, sqlite3_stmt* stmt) noexcept {
  if (stmt == nullptr) return;
  // The error of the last step, which reset repeats, was reported already.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  sqlite3_stmt* drop = stmt;
  {
    std::lock_guard<std::mutex> guard(_cacheLock);
    bool known = std::any_of(_idle.begin(), _idle.end(), [&](const Idle& e) { return e.text == text; });
    if (IsOpen() && !known) {
      drop = nullptr;
      if (_idle.size() == CachedStatements) {
        drop = _idle.front().stmt;
        _idle.erase(_idle.begin());
      }
      _idle.push_back(Idle{text, stmt});
    }
  }
  if (drop != nullptr) sqlite3_finalize(drop);
}

// ---- Bind values.

namespace {

BindValue Integer(BindValue::Kind kind, int64_t v) {
  BindValue b;
  b.kind = kind;
  b.integer = v;
  return b;
}

BindValue Text(std::string_view utf8) {
  BindValue b;
  b.kind = BindValue::Kind::Text;
  b.text16 = System::ToUtf16(utf8);
  return b;
}

BindValue Unsupported(const System::Type* type) {
  BindValue b;
  b.kind = BindValue::Kind::Unsupported;
  b.text8 = type != nullptr ? type->FullName() : std::string("System.Object");
  return b;
}

// Time spans bind as their ticks, identifiers as their 36-character text; other structs cannot be stored.
BindValue FromStruct(const System::Any& value) {
  if (value.Is<System::TimeSpan>()) return Integer(BindValue::Kind::Int64, value.As<System::TimeSpan>().ticks);
  if (value.Is<System::Guid>()) return Text(value.As<System::Guid>().ToString());
  return Unsupported(value.GetType());
}

}  // namespace

BindValue BindValue::From(const System::Any& value) {
  using System::AnyKind;
  switch (value.Kind()) {
    case AnyKind::Null: return BindValue();
    case AnyKind::Int32: return Integer(Kind::Int, value.As<int32_t>());
    case AnyKind::String: return Text(value.AsString());
    case AnyKind::SByte: return Integer(Kind::Int, value.As<int8_t>());
    case AnyKind::Byte: return Integer(Kind::Int, value.As<uint8_t>());
    case AnyKind::Int16: return Integer(Kind::Int, value.As<int16_t>());
    case AnyKind::UInt16: return Integer(Kind::Int, value.As<uint16_t>());
    case AnyKind::Bool: return Integer(Kind::Int, value.As<bool>() ? 1 : 0);
    case AnyKind::UInt32: return Integer(Kind::Int64, value.As<uint32_t>());
    case AnyKind::Int64: return Integer(Kind::Int64, value.As<int64_t>());
    case AnyKind::Single: {
      BindValue b;
      b.kind = Kind::Double;
      b.real = static_cast<double>(value.As<float>());
      return b;
    }
    case AnyKind::Double: {
      BindValue b;
      b.kind = Kind::Double;
      b.real = value.As<double>();
      return b;
    }
    // An enumeration binds its value as a 32-bit integer.
    case AnyKind::Enum: return Integer(Kind::Int, static_cast<int32_t>(value.EnumValue()));
    case AnyKind::Struct: return FromStruct(value);
    default: return Unsupported(value.GetType());
  }
}

// ---- Command.

SQLiteCommand::SQLiteCommand(System::Ref<SQLiteConnection> connection, std::string commandText,
                             std::vector<BindValue> arguments)
    : _connection(std::move(connection)), _commandText(std::move(commandText)), _arguments(std::move(arguments)) {}

sqlite3_stmt* SQLiteCommand::Prepare(bool* reused) {
  sqlite3_stmt* stmt = _connection->TakeStatement(_commandText, reused);
  if (stmt == nullptr) return nullptr;
  sqlite3* db = sqlite3_db_handle(stmt);
  // The results of the binds are not looked at, but for a value SQLite cannot take (past the length limit, or
  // out of its memory): an argument beyond the last parameter simply has no effect.
  DbMutexGuard guard(db);
  int index = 1;
  for (const BindValue& v : _arguments) {
    int rc = SQLITE_OK;
    switch (v.kind) {
      case BindValue::Kind::Null: rc = sqlite3_bind_null(stmt, index); break;
      case BindValue::Kind::Int: rc = sqlite3_bind_int(stmt, index, static_cast<int>(v.integer)); break;
      case BindValue::Kind::Int64: rc = sqlite3_bind_int64(stmt, index, v.integer); break;
      case BindValue::Kind::Double: rc = sqlite3_bind_double(stmt, index, v.real); break;
      // A value is data: bound with its length, so zero characters stay in it.
      case BindValue::Kind::Text:
        rc = sqlite3_bind_text16(stmt, index, v.text16.data(),
                                 static_cast<int>(std::min<size_t>(v.text16.size() * sizeof(char16_t), INT32_MAX)),
                                 SQLITE_TRANSIENT);
        break;
      case BindValue::Kind::Blob: {
        // A null pointer would bind NULL: an empty array is an empty blob.
        static const uint8_t empty = 0;
        const void* bytes = v.blob.empty() ? &empty : v.blob.data();
        rc = sqlite3_bind_blob(stmt, index, bytes, static_cast<int>(std::min<size_t>(v.blob.size(), INT32_MAX)),
                               SQLITE_TRANSIENT);
        break;
      }
      case BindValue::Kind::Unsupported:
        _connection->GiveBack(_commandText, stmt);
        throw System::NotSupportedException("Cannot store type: " + v.text8);
    }
    if (rc == SQLITE_TOOBIG || rc == SQLITE_NOMEM) {
      std::string message = LimitMessage(rc, db);
      _connection->GiveBack(_commandText, stmt);
      throw SQLiteException(rc, message);
    }
    ++index;
  }
  return stmt;
}

int32_t SQLiteCommand::ExecuteNonQuery() {
  bool reused = false;
  sqlite3_stmt* stmt = Prepare(&reused);
  sqlite3* db = _connection->Handle();
  int rc;
  int extended = 0;
  int32_t changes = 0;
  std::string message;
  std::optional<SQLiteException> compileFailure;
  {
    // The step, the changes count and the message of a failure belong together.
    DbMutexGuard guard(db);
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
      changes = sqlite3_changes(db);
    } else if (rc == SQLITE_ERROR || rc == SQLITE_CONSTRAINT) {
      extended = sqlite3_extended_errcode(db);
      message = ErrorMessage(db);
    } else if (rc == SQLITE_TOOBIG || rc == SQLITE_NOMEM) {
      message = LimitMessage(rc, db);
    }
    // A kept statement whose text no longer compiles fails as a fresh one would, at its preparation.
    if (reused && rc != SQLITE_DONE && rc != SQLITE_ROW) compileFailure = _connection->CompileFailure(_commandText);
  }
  _connection->GiveBack(_commandText, stmt);
  if (compileFailure) throw *compileFailure;
  if (rc == SQLITE_DONE) return changes;
  if (rc == SQLITE_ERROR) throw SQLiteException(rc, message);
  if (rc == SQLITE_CONSTRAINT && extended == SQLITE_CONSTRAINT_NOTNULL) {
    throw NotNullConstraintViolationException(rc, message);
  }
  // A limit's failure says which limit; any other result is its name alone.
  if (rc == SQLITE_TOOBIG || rc == SQLITE_NOMEM) throw SQLiteException(rc, message);
  throw SQLiteException(rc, ResultName(rc));
}

}  // namespace Ledgrin
