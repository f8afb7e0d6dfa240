// ObjectCache: one script object per live host object (per equal struct value), keyed by the host's own equality.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "marshal/HostData.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace Quick {

// Keys compare as the host compares the objects: a reference object by its virtual Equals/GetHashCode, or by
// identity through the pointer alone when its type keeps identity equality; a struct value, or a primitive boxed
// as an object, by its type and its value (ValueRules: NaN equals NaN, -0 equals +0, and the hash agrees). A
// struct is looked up by type and value without being boxed.
//
// An entry holds no engine reference: the value stays valid only while its script object lives, and the class
// finalizer removes the entry before the engine frees the object. Every entry is made for a script object's
// record and its key points at what the record holds (the host object, or the struct copy's value, which stays
// where it is while the record moves and outlives the entry). Used on the thread that runs
// the runtime's scripts only.
//
// One cache at a time (the first that asks while none holds them: the default runtime's) keeps the script objects
// of identity-keyed host objects in the objects' own script slots instead of its table, under a mark of its own:
// a hit reads the host object and nothing else, and the table holds only value keys, objects with an equality of
// their own, and the entries of every other runtime (the background runtime). Only that cache's thread reads or
// writes slots with its mark; a slot whose mark is not the reader's is empty to it. The class finalizer empties
// the slot (RemoveRecord, or LeaveSlot once the runtime's side has gone), so a host object that outlives its
// script object never points at a freed one.
class ObjectCache : public System::Object {
  DRUNE_CLASS("Quick", ObjectCache, System::Object);

public:
  ObjectCache() = default;
  ~ObjectCache() override;

  // Takes the script slots for this cache when no other cache holds them; true when this one holds them now.
  bool ClaimSlots();
  // Gives the slots up (nothing is read from them afterwards); the destructor does it too.
  void ReleaseSlots();
  bool UsesSlots() const { return _slotMark != 0; }

  // o null: v = Null and false. o a key: v = the stored value (no new reference) and true. Else v all zero, false.
  bool TryGetJSValue(System::Object* o, JSValue& v) const;
  // The same for an object whose run-time type is type.
  bool TryGetJSValue(System::Object* o, const System::Type* type, JSValue& v) const;
  // The hit of TryGetJSValue for an object whose entry is keyed by its pointer (identity equality, most host
  // objects), inline for the result conversions: an entry with this very pointer can only be the object's own, so
  // the probe needs neither its type nor its equality. False leaves the full lookup to TryGetJSValue.
  [[gnu::always_inline]] bool TryGetByPointer(const System::Object* o, JSValue& v) const {
    if (_slotMark != 0) {
      // Identity-keyed objects of this runtime are only ever in their slots.
      if (o->ScriptSlotMark() != _slotMark || o->ScriptSlot() == nullptr) return false;
      v = JSValue{static_cast<uint64_t>(reinterpret_cast<uintptr_t>(o->ScriptSlot())),
                  static_cast<int32_t>(JSTag::Object), 0};
      return true;
    }
    if (_count == 0) return false;
    uint32_t hash = Mix(reinterpret_cast<uintptr_t>(o));
    std::size_t mask = _slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = _slots[i];
      if (slot.ptr == nullptr) return false;
      if (slot.ptr == o && slot.hash == hash && slot.typeAndForm == static_cast<uintptr_t>(Form::Identity)) {
        v = slot.value();
        return true;
      }
    }
  }
  // The same for a value of a value type (struct, primitive, enum), found without boxing it.
  bool TryGetJSValue(const System::Type* type, const void* value, JSValue& v) const;
  template <class S>
  bool TryGetValue(const S& value, JSValue& v) const {
    return TryGetJSValue(System::TypeOf<S>(), &value, v);
  }
  // The hash of a value key of type (whose value rules are S's own), with S's hash inline.
  template <class S>
  [[gnu::always_inline]] static uint32_t ValueHashOf(const System::Type* type, const S& value) noexcept {
    return ValueHash(type, static_cast<uint32_t>(System::ValueHash(value)));
  }
  // TryGetJSValue for a value of type (whose value rules are S's own) and its ValueHashOf, with S's equality
  // inline. A miss is a miss of the full lookup too.
  template <class S>
  [[gnu::always_inline]] bool TryGetValueOf(const System::Type* type, const S& value, uint32_t hash,
                                            JSValue& v) const {
    if (_count == 0) return false;
    uintptr_t typeAndForm = reinterpret_cast<uintptr_t>(type) | static_cast<uintptr_t>(Form::Value);
    std::size_t mask = _slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = _slots[i];
      if (slot.ptr == nullptr) return false;
      if (slot.hash == hash && slot.typeAndForm == typeAndForm &&
          (slot.ptr == &value || System::ValueEquals(*static_cast<const S*>(slot.ptr), value))) {
        v = slot.value();
        return true;
      }
    }
  }
  // o null or not a key: false; else the entry goes and the result is true.
  bool RemoveJSValue(System::Object* o);
  // Removes every entry without touching the script values.
  void Clear();
  // One debug line: "_rmap.count:" and the number of entries.
  void Dump() const;
  std::size_t Count() const { return _count + _slotCount; }
  // The bytes the table itself holds, for the memory figures.
  std::size_t TableBytes() const { return _slots.capacity() * sizeof(Slot); }

  // The entry of a script object made for record: added unless an equal key is there already (then nothing
  // changes and the record stays uncached). The key points at what the record holds.
  void AddRecord(HostData& record, JSValue v);
  // AddRecord for the record of a value whose lookup by TryGetValueOf with hash just missed: its entry goes in
  // without the key hashed or looked for again.
  void AddValueRecord(HostData& record, JSValue v, uint32_t hash);
  // Whether an object of run-time type type, in a cache that UsesSlots, has its script object in its slot: its
  // key is its pointer and its record a handle (not a struct's copy).
  static bool KeepsInSlot(const System::Type* type) {
    return type->UsesIdentityEquality() && (type->Kind() != System::TypeKind::Struct || type->Value() == nullptr);
  }
  // AddRecord for the handle record of an object that KeepsInSlot, in a cache that UsesSlots.
  void EnterSlot(HostData& record, JSValue v) noexcept {
    const System::Object* o = record.object();
    if (InSlot(o)) return;
    o->SetScriptSlot(_slotMark, v.pointer());
    ++_slotCount;
    record.SetInSlot();
  }
  // The finalizer's removal: the entry that this very script object (obj) got for record, found by the hash
  // kept in the record, whatever the key's equality says now. Runs no host code.
  void RemoveRecord(HostData& record, JSValue obj) noexcept {
    if (record.inSlot()) {
      record.ClearCached();
      const System::Object* o = record.object();
      if (o->ScriptSlot() != obj.pointer()) return;
      if (_slotMark != 0 && o->ScriptSlotMark() == _slotMark) --_slotCount;
      o->SetScriptSlot(0, nullptr);
      return;
    }
    if (record.cached()) RemoveTableRecord(record, obj);
  }
  // The finalizer's part when the runtime's side has gone already: empties the script slot of record's host
  // object when it still holds obj. Runs no host code.
  static void LeaveSlot(HostData& record, JSValue obj);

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
  // The hash of a value key: its host hash and its type.
  static uint32_t ValueHash(const System::Type* type, uint32_t valueHash) noexcept {
    return Mix(valueHash ^ (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type)) << 16));
  }
  // Spreads a hash over all bits so nearby addresses and small integers fill the buckets evenly.
  static uint32_t Mix(uint64_t x) noexcept {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return static_cast<uint32_t>(x ^ (x >> 31));
  }
  static Slot MakeSlot(const Key& key, uint32_t hash, JSValue v);
  // RemoveRecord for a record with an entry in the table.
  void RemoveTableRecord(HostData& record, JSValue obj) noexcept;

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

  // Whether o's slot holds a script object of this cache.
  bool InSlot(const System::Object* o) const { return _slotMark != 0 && o->ScriptSlotMark() == _slotMark && o->ScriptSlot() != nullptr; }

  std::vector<Slot> _slots;
  std::size_t _count = 0;
  // The mark of this cache's script slots (0: it keeps none) and how many hold a script object.
  uint32_t _slotMark = 0;
  std::size_t _slotCount = 0;
  // The mark of the cache that holds the slots, 0 for none; marks are never given twice.
  static inline std::atomic<uint32_t> s_slotHolder{0};
  static inline std::atomic<uint32_t> s_nextMark{1};
};

}  // namespace Quick
