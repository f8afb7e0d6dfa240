// The connection and command layer over SQLite's C interface.
#include "resources/sql/SQLiteConnection.h"

#include <sqlite3.h>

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

// ---- Connection.

int32_t SQLiteConnection::EffectiveFlags(int32_t openFlags) {
  if ((openFlags & SQLITE_OPEN_NOMUTEX) != 0) return (openFlags & ~SQLITE_OPEN_NOMUTEX) | SQLITE_OPEN_FULLMUTEX;
  return openFlags;
}

SQLiteConnection::SQLiteConnection(const std::string& databasePath, int32_t openFlags) : _databasePath(databasePath) {
  if (databasePath.empty()) throw System::ArgumentException("Must be specified", "databasePath");
  System::RefusePath(databasePath, "databasePath");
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
  // A statement that runs away (on the main thread or in one of the dispatcher's background slots) stops with
  // SQLITE_INTERRUPT once the process is asked to stop, as a runaway script does.
  sqlite3_progress_handler(
      db, ProgressOpcodes, [](void*) { return System::Interrupt::Requested() ? 1 : 0; }, nullptr);
}

SQLiteConnection::~SQLiteConnection() {
  // Nothing uses the handle any more: the statements of this connection hold it through their commands.
  if (_handle != nullptr) sqlite3_close_v2(_handle);
}

void SQLiteConnection::Close() {
  std::lock_guard<std::recursive_mutex> guard(_lock);
  if (!_open.load(std::memory_order_acquire)) return;
  sqlite3* db = std::exchange(_handle, nullptr);
  _open.store(false, std::memory_order_release);
  int rc = sqlite3_close(db);
  if (rc == SQLITE_OK) return;
  std::string message = ErrorMessage(db);
  // Statements still prepared keep the handle alive; SQLite frees it with the last of them.
  sqlite3_close_v2(db);
  throw SQLiteException(rc, message);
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

sqlite3_stmt* SQLiteCommand::Prepare() {
  sqlite3* db = _connection->Handle();
  if (db == nullptr) {
    throw SQLiteException(static_cast<int32_t>(SQLiteResult::Misuse), "Cannot prepare statements on a closed database");
  }
  sqlite3_stmt* stmt = nullptr;
  {
    DbMutexGuard guard(db);
    int rc = sqlite3_prepare_v2(db, _commandText.c_str(), static_cast<int>(_commandText.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) throw SQLiteException(rc, ErrorMessage(db));
  }
  if (stmt == nullptr) return nullptr;
  // The results of the binds are not looked at: an argument beyond the last parameter simply has no effect.
  int index = 1;
  for (const BindValue& v : _arguments) {
    switch (v.kind) {
      case BindValue::Kind::Null: sqlite3_bind_null(stmt, index); break;
      case BindValue::Kind::Int: sqlite3_bind_int(stmt, index, static_cast<int>(v.integer)); break;
      case BindValue::Kind::Int64: sqlite3_bind_int64(stmt, index, v.integer); break;
      case BindValue::Kind::Double: sqlite3_bind_double(stmt, index, v.real); break;
      // A value is data: bound with its length, so zero characters stay in it.
      case BindValue::Kind::Text:
        sqlite3_bind_text16(stmt, index, v.text16.data(), static_cast<int>(v.text16.size() * sizeof(char16_t)),
                            SQLITE_TRANSIENT);
        break;
      case BindValue::Kind::Blob: {
        // A null pointer would bind NULL: an empty array is an empty blob.
        static const uint8_t empty = 0;
        const void* bytes = v.blob.empty() ? &empty : v.blob.data();
        sqlite3_bind_blob(stmt, index, bytes, static_cast<int>(v.blob.size()), SQLITE_TRANSIENT);
        break;
      }
      case BindValue::Kind::Unsupported:
        sqlite3_finalize(stmt);
        throw System::NotSupportedException("Cannot store type: " + v.text8);
    }
    ++index;
  }
  return stmt;
}

int32_t SQLiteCommand::ExecuteNonQuery() {
  sqlite3_stmt* stmt = Prepare();
  sqlite3* db = _connection->Handle();
  int rc;
  int extended = 0;
  int32_t changes = 0;
  std::string message;
  {
    // The step, the changes count and the message of a failure belong together.
    DbMutexGuard guard(db);
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
      changes = sqlite3_changes(db);
    } else if (rc == SQLITE_ERROR || rc == SQLITE_CONSTRAINT) {
      extended = sqlite3_extended_errcode(db);
      message = ErrorMessage(db);
    }
    sqlite3_finalize(stmt);
  }
  if (rc == SQLITE_DONE) return changes;
  if (rc == SQLITE_ERROR) throw SQLiteException(rc, message);
  if (rc == SQLITE_CONSTRAINT && extended == SQLITE_CONSTRAINT_NOTNULL) {
    throw NotNullConstraintViolationException(rc, message);
  }
  throw SQLiteException(rc, ResultName(rc));
}

}  // namespace Ledgrin
