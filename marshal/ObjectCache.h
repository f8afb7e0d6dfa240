// ObjectCache: one script object per live host object (per equal struct value), keyed by the host's own equality.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

class HostData;

// Keys compare as the host compares the objects: a reference object by its virtual Equals/GetHashCode, or by
// identity through the pointer alone when its type keeps identity equality; a struct value, or a primitive boxed
// as an object, by its type and its value (ValueRules: NaN equals NaN, -0 equals +0, and the hash agrees). A
// struct is looked up by type and value without being boxed.
//
// An entry holds no engine reference: the value stays valid only while its script object lives, and the class
// finalizer removes the entry before the engine frees the object. Every entry is made for a script object's
// record and points into the record for its key (the record outlives the entry). Used on the thread that runs
// the runtime's scripts only.
class ObjectCache : public System::Object {
  DRUNE_CLASS("Quick", ObjectCache, System::Object);

public:
  ObjectCache() = default;
  ~ObjectCache() override;

  // o null: v = Null and false. o a key: v = the stored value (no new reference) and true. Else v all zero, false.
  bool TryGetJSValue(System::Object* o, JSValue& v) const;
  // The same for a value of a value type (struct, primitive, enum), found without boxing it.
  bool TryGetJSValue(const System::Type* type, const void* value, JSValue& v) const;
  template <class S>
  bool TryGetValue(const S& value, JSValue& v) const {
    return TryGetJSValue(System::TypeOf<S>(), &value, v);
  }
  // o null or not a key: false; else the entry goes and the result is true.
  bool RemoveJSValue(System::Object* o);
  // Removes every entry without touching the script values.
  void Clear();
  // One debug line: "_rmap.count:" and the number of entries.
  void Dump() const;
  std::size_t Count() const { return _count; }

  // The entry of a script object made for record: added unless an equal key is there already (then nothing
  // changes and the record stays uncached). The key points into the record.
  void AddRecord(HostData& record, JSValue v);
  // The finalizer's removal: the entry that this very script object (obj) got for record, found by the hash
  // kept in the record, whatever the key's equality says now. Runs no host code.
  void RemoveRecord(HostData& record, JSValue obj);

private:
  enum class Form : uint8_t { Identity, Virtual, Value };
  struct Key {
    Form form;
    const System::Type* type;  // Value: the value's exact type
    const void* ptr;           // Identity, Virtual: the Object; Value: the value
  };
  // One entry of the open-addressing table (power-of-two size, linear probing, at most three quarters full): a
  // slot is empty while its key has no pointer. Entries of equal hash sit side by side in one probe run. Packed
  // into 32 bytes, one per live script object: the form rides in the low bits of the type pointer, and the value
  // keeps its payload and tag (the engine reads no more of it).
  struct Slot {
    uint32_t hash = 0;
    int32_t tag = 0;
    uintptr_t typeAndForm = 0;
    const void* ptr = nullptr;
    uint64_t payload = 0;

    Key key() const {
      return Key{static_cast<Form>(typeAndForm & kFormMask),
                 reinterpret_cast<const System::Type*>(typeAndForm & ~kFormMask), ptr};
    }
    JSValue value() const { return JSValue{payload, tag, 0}; }
  };
  static constexpr uintptr_t kFormMask = 3;
  static Slot MakeSlot(const Key& key, uint32_t hash, JSValue v);

  static Key KeyOf(const System::Object* o, const System::Type* type);
  static Key KeyOf(const HostData& record);
  static uint32_t HashOf(const Key& key);
  static bool Same(const Key& a, const Key& b);
  // The slot of an equal key, or null.
  const Slot* Find(const Key& key, uint32_t hash) const;
  void Insert(const Key& key, uint32_t hash, JSValue v);
  // Empties the slot and moves later entries of its probe run back, so no run is ever broken.
  void Erase(std::size_t index);
  void Grow();

  std::vector<Slot> _slots;
  std::size_t _count = 0;
};

}  // namespace Quick
