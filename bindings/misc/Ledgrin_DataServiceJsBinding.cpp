// Ledgrin.DataService: open a database, run statements at once or in the background, query rows.
#include "bindings/JsBindingClass.h"

#include <cstdint>
#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "binding/ClassBuilder.h"
#include "resources/sql/DataService.h"
#include "host/quickjs/ScopedValue.h"
#include "marshal/Marshal.h"
#include "marshal/HostData.h"
#include "marshal/HostObjects.h"

namespace Quick {

namespace {

// The argument array of the SQL calls. The overload test and reflection see it as object[]; its elements are
// read as the kit reads object[] elements, except that an object carrying a struct copy (a time span, an
// identifier) gives a boxed copy of that struct, so it binds by its value instead of as NULL.
struct ScriptSqlArguments {
  using DruneSelf = ScriptSqlArguments;
  static const System::Type* StaticType() { return BindingKit::HostTypeOf<std::vector<System::Any>>(); }
  Ledgrin::SqlArguments values;
};

System::Any ReadElement(ScriptRuntime& rt, JSValue element) {
  if (element.IsObject()) {
    int32_t classId = 0;
    HostData* record = HostObjects::ReadRecord(rt.nativeContext(), element, classId);
    if (record != nullptr && record->IsStructCopy()) {
      return System::Any::FromBox(record->type()->Value()->box(record->copy()));
    }
  }
  return MarshalDetail::GetArrayElement<System::Any>(rt, element);
}

Ledgrin::SqlArguments ReadArguments(ScriptRuntime& rt, JSValue v) {
  if (QuickJs::quick_is_nil(v)) return std::nullopt;
  JSContext* ctx = rt.nativeContext();
  if (!v.IsObject()) MarshalDetail::GetFailed(ScriptSqlArguments::StaticType());
  if (v.IsFunction(ctx)) throw System::InvalidCastException();
  int32_t length = QuickJs::JS_GetLength(ctx, v);
  if (length < 0) throw System::ArgumentOutOfRangeException("Non-negative number required.", "length");
  std::vector<System::Any> items;
  // Grown as the elements are read: an array-like object may claim any length.
  items.reserve(static_cast<size_t>(std::min(length, 1 << 12)));
  for (int32_t i = 0; i < length; ++i) {
    ScopedValue element(ctx, QuickJs::JS_GetPropertyUint32(ctx, v, static_cast<uint32_t>(i)));
    // A read that raised leaves the element none, as in every other array conversion.
    if (element.get().IsException()) QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
    items.push_back(ReadElement(rt, element.get()));
  }
  return items;
}

}  // namespace

namespace BindingKit {

template <class P>
struct ArgCast<P, std::enable_if_t<std::is_same_v<Bare<P>, ScriptSqlArguments>>> {
  using Stored = ScriptSqlArguments;
  static Stored Get(ScriptRuntime& rt, JSValue v) { return Stored{ReadArguments(rt, v)}; }
  static Stored& Pass(Stored& s) { return s; }
};

// Reflective calls hand the array over as a host value: none, or a held array is not something they can pass.
template <class P>
struct AnyCast<P, std::enable_if_t<std::is_same_v<Bare<P>, ScriptSqlArguments>>> {
  using Stored = ScriptSqlArguments;
  static Stored Get(const System::Any& a) {
    if (a.IsNull()) return Stored{};
    ThrowCannotConvert(a, ScriptSqlArguments::StaticType());
  }
  static Stored& Pass(Stored& s) { return s; }
};

}  // namespace BindingKit

using Ledgrin::DataService;
using Ledgrin::SQLiteOpenFlags;

DRUNE_JS_BINDING(Ledgrin_DataServiceJsBinding, DataService);

void Ledgrin_DataServiceJsBinding::Export() {
  ClassBuilder<DataService> c(*this, "Ledgrin");
  c.constructors<Ctor<std::string, SQLiteOpenFlags>>();
  c.property("connection", [](const DataService& self) { return self.connection(); });
  c.method("Close", &DataService::Close);
  c.method("Query", [](DataService& self, std::string query, const ScriptSqlArguments& args) {
    return self.Query(query, args.values);
  });
  c.method("QueryIterator",
           [](DataService& self, std::string query, const ScriptSqlArguments& args) {
             return self.QueryIterator(query, args.values);
           },
           [](DataService& self, std::string query) { return self.QueryIterator(query); });
  c.method("ExecuteNonQuery",
           [](DataService& self, std::string sql, const ScriptSqlArguments& args) {
             return self.ExecuteNonQuery(sql, args.values);
           },
           [](DataService& self, std::string sql) { return self.ExecuteNonQuery(sql); });
  c.method("ExecuteNonQueryAsync",
           [](DataService& self, std::string sql, const ScriptSqlArguments& args) {
             self.ExecuteNonQueryAsync(sql, args.values);
           },
           [](DataService& self, std::string sql) { self.ExecuteNonQueryAsync(sql); });
}

}  // namespace Quick
