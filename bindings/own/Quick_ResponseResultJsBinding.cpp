// Quick.ResponseResult: the record every script HTTP request ends in.
#include "bindings/JsBindingClass.h"

#include <memory>
#include <optional>
#include <vector>

#include "app/ResponseResult.h"
#include "binding/ClassBuilder.h"
#include "host/quickjs/QuickJs.h"

namespace Quick {

namespace {

using BindingKit::AccessorRecord;

// The body may be missing, which scripts see as null; the kit's byte-array conversion has no missing form.
JSValue DataGet(const AccessorRecord&, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal) {
  // The receiver is looked up first and kept in a local, so that the reference Deref gives is used
  // while held is still in scope.
  auto held = BindingKit::Receiver<ResponseResult>::Get(ctx, thisVal);
  const ResponseResult& self = BindingKit::Receiver<ResponseResult>::Deref(held);
  // This test must come before the dereference below, which needs a body to be present.
  if (!self.data) return JSValue::Null;
  return rt.NewJsValue(*self.data);
}

JSValue DataSet(const AccessorRecord&, ScriptRuntime& rt, JSContext* ctx, JSValue thisVal, JSValue value) {
  std::optional<std::vector<uint8_t>> data;
  // A nil value leaves the optional empty, so assigning it clears the body. An empty byte array
  // still fills the optional, and a later read gives an empty array, not null.
  if (!QuickJs::quick_is_nil(value)) data = rt.GetValue<std::vector<uint8_t>>(value);
  // The receiver is fetched after the value has been converted, so a conversion that throws leaves
  // the stored body as it was.
  auto held = BindingKit::Receiver<ResponseResult>::Get(ctx, thisVal);
  BindingKit::Receiver<ResponseResult>::Deref(held).data = std::move(data);
  return JSValue::Undefined;
}

// Adds one registration step to the kit's builder for the body that may be missing; the inherited
// constructors keep its use the same as that of ClassBuilder.
class ResponseResultBuilder : public ClassBuilder<ResponseResult> {
public:
  using ClassBuilder<ResponseResult>::ClassBuilder;

  ResponseResultBuilder& data(std::string_view name) {
    AccessorRecord record;
    record.get = &DataGet;
    record.set = &DataSet;
    AddAccessor(BindingKit::Group::Property, name, record);
    // The accessor pair knows nothing of the member's type, so the reflection entry states it
    // separately: a field of bytes. The entry doesn't show that the body can be null.
    System::MemberEntry entry;
    entry.name = std::string(name);
    entry.kind = System::MemberKind::Field;
    entry.resultType = System::TypeOf<std::vector<uint8_t>>();
    AddReflection(std::move(entry));
    return *this;
  }
};

}  // namespace

DRUNE_JS_BINDING(Quick_ResponseResultJsBinding, ResponseResult);

void Quick_ResponseResultJsBinding::Export() {
  // The derived builder is needed here because data() doesn't exist on ClassBuilder.
  ResponseResultBuilder c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.constant("NETWORK_ERROR", ResponseResult::NETWORK_ERROR);
  c.property("ok", &ResponseResult::ok);
  c.data("data");
  c.property("statusCode", &ResponseResult::statusCode);
  c.property("errorMessage", &ResponseResult::errorMessage);
  c.property("dataAsText", &ResponseResult::dataAsText, &ResponseResult::set_dataAsText);
  c.method("ToString", &ResponseResult::ToString);
}

}  // namespace Quick
