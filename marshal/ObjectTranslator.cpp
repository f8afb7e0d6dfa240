// The translator's two tables, built on first use, and its failures.
#include "marshal/ObjectTranslator.h"

#include "host/util/Log.h"
#include "platform/system/Exception.h"

namespace Quick {

JSValue ObjectTranslator::PushText(JSContext* ctx, const std::optional<std::string>& v) {
  if (!v) return JSValue::Null;
  return QuickJs::JS_NewString(ctx, v->c_str());
}

void ObjectTranslator::BuildGetTable() {
  // Filled first, stored only when complete.
  {
    auto table = std::make_unique<Table>();
    table->emplace(System::TypeOf<int32_t>(), MakeEntry<GetFunc<int32_t>>(&ToInt32));
    table->emplace(System::TypeOf<uint32_t>(), MakeEntry<GetFunc<uint32_t>>(&ToUInt32));
    table->emplace(System::TypeOf<double>(), MakeEntry<GetFunc<double>>(&ToDouble));
    table->emplace(System::TypeOf<float>(), MakeEntry<GetFunc<float>>(&ToSingle));
    table->emplace(System::TypeOf<int64_t>(), MakeEntry<GetFunc<int64_t>>(&ToInt64));
    table->emplace(System::TypeOf<std::string>(), MakeEntry<GetFunc<std::optional<std::string>>>(&ToText));
    table->emplace(System::TypeOf<bool>(), MakeEntry<GetFunc<bool>>(&ToBool));
    _typeFuncs = std::move(table);
  }
}

void ObjectTranslator::BuildPushTable() {
  {
    auto table = std::make_unique<Table>();
    table->emplace(System::TypeOf<int32_t>(), MakeEntry<PushFunc<int32_t>>(&PushInt32));
    table->emplace(System::TypeOf<double>(), MakeEntry<PushFunc<double>>(&PushDouble));
    table->emplace(System::TypeOf<float>(), MakeEntry<PushFunc<float>>(&PushSingle));
    table->emplace(System::TypeOf<int64_t>(), MakeEntry<PushFunc<int64_t>>(&PushInt64));
    table->emplace(System::TypeOf<std::string>(), MakeEntry<PushFunc<std::optional<std::string>>>(&PushText));
    table->emplace(System::TypeOf<std::vector<uint8_t>>(), MakeEntry<PushFunc<std::vector<uint8_t>>>(&PushBytes));
    table->emplace(System::TypeOf<bool>(), MakeEntry<PushFunc<bool>>(&PushBool));
    _pushFuncs = std::move(table);
  }
}

bool ObjectTranslator::Lookup(const Table& table, const System::Type* type, const void* signature,
                              void (*&func)()) {
  func = nullptr;
  auto it = table.find(type);
  if (it == table.end()) return false;
  if (it->second.signature == signature) func = it->second.func;
  return true;
}

void ObjectTranslator::GetFailed(const System::Type* type) {
  Log::Error("Get failed:", type->Name());
  throw System::NotImplementedException();
}

void ObjectTranslator::PushFailed(const std::string& value) {
  Log::Error("Push failed:", value);
  throw System::NotImplementedException();
}

void ObjectTranslator::PushMismatch(const System::Type* wanted) {
  throw System::Exception("Push delegate not found, Type is " + wanted->FullName());
}

System::Any ObjectTranslator::GetObject(JSContext* ctx, JSValue value) {
  switch (value.Tag()) {
    case JSTag::Bool:
      return System::Any(value.int32() != 0);
    case JSTag::String: {
      std::optional<std::string> text = ToText(ctx, value);
      return text ? System::Any(std::move(*text)) : System::Any();
    }
    case JSTag::Int:
      return System::Any(ToInt32(ctx, value));
    case JSTag::Float64:
      return System::Any(ToDouble(ctx, value));
    default:
      return System::Any();
  }
}

}  // namespace Quick
