// Ledgrin.ResultSetIterator: steps a query's rows; scripts get one from DataService.QueryIterator only.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "resources/sql/DataService.h"

namespace Quick {

using Ledgrin::ResultSetIterator;

DRUNE_JS_BINDING(Ledgrin_ResultSetIteratorJsBinding, ResultSetIterator);

void Ledgrin_ResultSetIteratorJsBinding::Export() {
  ClassBuilder<ResultSetIterator> c(*this, "Ledgrin");
  c.no_constructor();
  c.property("Current", &ResultSetIterator::Current);
  c.method("Next", &ResultSetIterator::Next);
  c.method("Reset", &ResultSetIterator::Reset);
}

}  // namespace Quick
