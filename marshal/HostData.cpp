// Making and ending host-data records: one allocation each, the struct copy right behind the record.
#include "marshal/HostData.h"

#include <algorithm>

#include "platform/system/Exception.h"

namespace Quick {

namespace {

constexpr std::size_t RoundUp(std::size_t n, std::size_t align) { return (n + align - 1) / align * align; }

}  // namespace

HostData* HostData::Allocate(const System::Type* type, std::size_t size, std::size_t align) {
  const std::size_t alignment = std::max(alignof(HostData), align);
  const std::size_t offset = RoundUp(sizeof(HostData), alignment);
  void* block = ::operator new(offset + size, std::align_val_t(alignment));
  auto* record = ::new (block) HostData();
  record->kind_ = Kind::StructCopy;
  record->type_ = type;
  record->payload_ = static_cast<unsigned char*>(block) + offset;
  record->align_ = alignment;
  return record;
}

void HostData::Deallocate(HostData* record) noexcept {
  const std::size_t alignment = record->align_;
  record->~HostData();
  ::operator delete(static_cast<void*>(record), std::align_val_t(alignment));
}

System::Ref<System::Object> HostData::BoxedCopy() const {
  if (kind_ != Kind::StructCopy) return nullptr;
  return type_->Value()->box(payload_);
}

HostData* HostData::NewHandle(System::Object* object) {
  if (object == nullptr) throw System::ArgumentNullException("Value cannot be null.", "object");
  HostData* record = Allocate(object->GetType(), 0, alignof(HostData));
  record->kind_ = Kind::Handle;
  record->payload_ = nullptr;
  record->object_ = object;
  object->AddRef();
  return record;
}

HostData* HostData::NewStructCopy(const System::Type* type, const void* value) {
  const System::ValueOps* ops = type != nullptr ? type->Value() : nullptr;
  if (ops == nullptr || value == nullptr) {
    throw System::ArgumentException("A struct copy needs a struct type with value operations and a value.", "type");
  }
  HostData* record = Allocate(type, ops->size, ops->align);
  try {
    ops->copy(record->payload_, value);
  } catch (...) {
    Deallocate(record);
    throw;
  }
  return record;
}

void HostData::Delete(HostData* record) noexcept {
  if (record == nullptr) return;
  if (record->kind_ == Kind::Handle) {
    record->object_->Release();
  } else if (const System::ValueOps* ops = record->type_->Value()) {
    ops->destroy(record->payload_);
  }
  Deallocate(record);
}

}  // namespace Quick
