// Ledgrin.ResultSet: typed reads of the current row by column index.
#include "bindings/JsBindingClass.h"

#include <cstdint>
#include <memory>

#include "binding/ClassBuilder.h"
#include "resources/sql/ResultSet.h"

namespace Quick {

using Ledgrin::ResultSet;

DRUNE_JS_BINDING(Ledgrin_ResultSetJsBinding, ResultSet);

void Ledgrin_ResultSetJsBinding::Export() {
  ClassBuilder<ResultSet> c(*this, "Ledgrin");
  // The statement handle is a native value that no script value matches. A host caller reaching it through
  // reflection gets a view of no statement, whose reads raise, never a view of an arbitrary address.
  c.constructors([](uint64_t) { return System::MakeRef<ResultSet>(std::shared_ptr<const Ledgrin::StatementSlot>()); });
  c.method("GetColumnName", &ResultSet::GetColumnName);
  c.method("GetColumnType", &ResultSet::GetColumnType);
  c.method("GetInt", &ResultSet::GetInt);
  c.method("GetLong", &ResultSet::GetLong);
  c.method("GetDouble", &ResultSet::GetDouble);
  c.method("GetFloat", &ResultSet::GetFloat);
  c.method("GetString", &ResultSet::GetString);
  c.method("GetBytes", &ResultSet::GetBytes);
}

}  // namespace Quick
