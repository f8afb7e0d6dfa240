// The script value's checked reads, text and the memory report (its host value is made with the handles).
#include "host/quickjs/JSValue.h"

#include "host/quickjs/QuickJs.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Type.h"

namespace Quick {

// Supplies the parts of the script value that throw, call the engine or build text, on top of the
// inline tag tests in the header. Each throwing read calls its TryGet partner and turns a refusal
// into InvalidCastException, so the tag alone decides. The function test and the text need a
// context because the engine answers them, whereas the memory report just formats counters filled
// beforehand.
const char* TagName(JSTag tag) {
  switch (tag) {
    // First shares the number -11 with BigDecimal, so a case of its own would be a duplicate and
    // not compile.
    case JSTag::BigDecimal: return "BigDecimal";
    case JSTag::BigInt: return "BigInt";
    case JSTag::BigFloat: return "BigFloat";
    case JSTag::Symbol: return "Symbol";
    case JSTag::String: return "String";
    case JSTag::Module: return "Module";
    case JSTag::FunctionBytecode: return "FunctionBytecode";
    case JSTag::Object: return "Object";
    case JSTag::Int: return "Int";
    case JSTag::Bool: return "Bool";
    case JSTag::Null: return "Null";
    case JSTag::Undefined: return "Undefined";
    case JSTag::Uninitialized: return "Uninitialized";
    case JSTag::CatchOffset: return "CatchOffset";
    case JSTag::Exception: return "Exception";
    case JSTag::Float64: return "Float64";
  }
  // Tags between the named ones (-6..-4) have no name of their own.
  return "Float64";
}

DRUNE_STRUCT_DEFINE("Quick", JSValue);
DRUNE_STRUCT_DEFINE("Quick", JSAtom);

bool JSValue::IsFunction(JSContext* ctx) const { return QuickJs::quick_value_is_function(ctx, *this) != 0; }

int32_t JSValue::ToInt32() const {
  int32_t v;
  // TryGetInt32 writes v on success and on refusal alike, so it needs no initial value; the reads
  // below rely on the same.
  if (!TryGetInt32(v)) throw System::InvalidCastException();
  return v;
}

double JSValue::ToDouble() const {
  double v;
  // An Int value is refused here even though it would fit a double; ToNumber is the read that
  // takes both, giving 3.0 for an Int 3.
  if (!TryGetDouble(v)) throw System::InvalidCastException();
  return v;
}

double JSValue::ToNumber() const {
  double v;
  if (!TryGetNumber(v)) throw System::InvalidCastException();
  return v;
}

bool JSValue::ToBoolean() const {
  bool v;
  // There is no script truthiness: an Int 1 or a non-empty string raises instead of giving true.
  if (!TryGetBoolean(v)) throw System::InvalidCastException();
  return v;
}

bool JSValue::Equals(const System::Any& other) const {
  // The type test must come first, as it guards the cast. Tags are compared before payloads, so
  // Int 1 and Float64 1.0 differ, and a NaN does not even equal itself.
  return other.Is<JSValue>() && other.As<JSValue>() == *this;
}

std::optional<std::string> JSValue::ToString(JSContext* ctx) const {
  return QuickJs::to_string(ctx, QuickJs::quick_to_string(ctx, *this));
}

bool JSAtom::Equals(const System::Any& other) const {
  return other.Is<JSAtom>() && other.As<JSAtom>() == *this;
}

void SizeT::ThrowOverflow() { throw System::OverflowException(); }

std::string JSMemoryUsage::ToString() const {
  std::string out = "\n";
  auto line = [&out](const char* label, std::initializer_list<int64_t> values) {
    std::string text = label;
    // Pads the label to 21 columns so the numbers line up: "atom:" gets 16 spaces. A longer label
    // would be cut, but the longest here has 18 characters.
    text.resize(21, ' ');
    bool first = true;
    for (int64_t v : values) {
      // The separator goes before each value but the first, so a count of 2 and a size of 64 read
      // "2, 64".
      if (!first) text += ", ";
      text += std::to_string(v);
      first = false;
    }
    out += text;
    out += '\n';
  };
  line("malloc_limit:", {malloc_limit});
  line("malloc_size:", {malloc_size});
  line("memory_used_size:", {memory_used_size});
  line("malloc_count:", {malloc_count});
  line("memory_used_count:", {memory_used_count});
  line("c_func_count:", {c_func_count});
  line("array_count:", {array_count});
  line("atom:", {atom_count, atom_size});
  line("string:", {str_count, str_size});
  line("object:", {obj_count, obj_size});
  line("prop:", {prop_count, prop_size});
  line("shape:", {shape_count, shape_size});
  line("binary_object:", {binary_object_count, binary_object_size});
  line("js_func_count:", {js_func_count, js_func_size, js_func_code_size});
  line("js_func_pc2line:", {js_func_pc2line_count, js_func_pc2line_size});
  line("fast_array:", {fast_array_count, fast_array_elements});
  line("binary_object:", {binary_object_count, binary_object_size});
  return out;
}

}  // namespace Quick
