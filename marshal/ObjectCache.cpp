// The object cache's keys, lookups and the finalizer's exact removal.
#include "marshal/ObjectCache.h"

#include <bit>
#include <utility>

#include "host/util/Log.h"
#include "platform/system/Box.h"

namespace Quick {

// Maps host objects and values to their script objects through two stores: a hash table and, in
// the cache that holds the slot mark, a slot on the host object itself. A lookup tries the bare
// pointer first, then builds a key, hashes it and probes the table. Adding a record picks the
// store from the same kind of key and marks the record, and the finalizer's removal relies on that
// mark instead of host equality. The static atomics are shared between caches and settle which one
// holds the slots.
ObjectCache::~ObjectCache() { ReleaseSlots(); }

bool ObjectCache::ClaimSlots() {
  if (_slotMark != 0) return true;
  uint32_t mark = s_nextMark.fetch_add(1, std::memory_order_relaxed);
  // Mark 0 means "no holder", so a counter that wraps round to 0 is advanced once more.
  if (mark == 0) mark = s_nextMark.fetch_add(1, std::memory_order_relaxed);
  uint32_t none = 0;
  // Succeeds only while the holder is 0. A cache that loses keeps mark 0 and puts its identity
  // keys in the table.
  if (!s_slotHolder.compare_exchange_strong(none, mark, std::memory_order_acq_rel)) return false;
  _slotMark = mark;
  _slotCount = 0;
  return true;
}

void ObjectCache::ReleaseSlots() {
  if (_slotMark == 0) return;
  uint32_t mark = _slotMark;
  s_slotHolder.compare_exchange_strong(mark, 0, std::memory_order_acq_rel);
  _slotMark = 0;
  _slotCount = 0;
}

ObjectCache::Key ObjectCache::KeyOf(const System::Object* o, const System::Type* type) {
  if (type->UsesIdentityEquality()) return Key{Form::Identity, nullptr, o};
  if (type->Value() != nullptr) {
    // A boxed value is its value: equal to a struct copy or a lookup by value of the same type.
    if (const auto* box = dynamic_cast<const System::BoxBase*>(o)) return Key{Form::Value, type, box->ValuePtr()};
  }
  return Key{Form::Virtual, nullptr, o};
}

ObjectCache::Key ObjectCache::KeyOf(const HostData& record) {
  // Going through the object gives a boxed primitive the same Value key as a lookup by its bare
  // value.
  if (record.IsHandle()) return KeyOf(record.object(), record.type());
  return Key{Form::Value, record.type(), record.copy()};
}

ObjectCache::Slot ObjectCache::MakeSlot(const Key& key, uint32_t hash, JSValue v) {
  // The alignment leaves the type pointer's low two bits free for the form: a type at 0x1000 with
  // Form::Value (2) is stored as 0x1002, and key() masks the two apart again.
  static_assert(sizeof(Slot) == 32 && alignof(System::Type) > kFormMask);
  Slot slot;
  slot.hash = hash;
  slot.tag = v.tag;
  slot.typeAndForm = reinterpret_cast<uintptr_t>(key.type) | static_cast<uintptr_t>(key.form);
  slot.ptr = key.ptr;
  slot.payload = v.payload;
  return slot;
}

uint32_t ObjectCache::HashOf(const Key& key) {
  switch (key.form) {
    case Form::Identity:
      return Mix(reinterpret_cast<uintptr_t>(key.ptr));
    case Form::Virtual:
      // The cast to unsigned keeps a negative hash from being sign-extended: -1 enters Mix as
      // 0xFFFFFFFF.
      return Mix(static_cast<uint32_t>(static_cast<const System::Object*>(key.ptr)->GetHashCode()));
    case Form::Value:
      return ValueHash(key.type, static_cast<uint32_t>(key.type->Value()->hash(key.ptr)));
  }
  return 0;
}

bool ObjectCache::Same(const Key& a, const Key& b) {
  if (a.form != b.form) return false;
  // The same pointer and type settle the match without calling the host's Equals.
  if (a.ptr == b.ptr && a.type == b.type) return true;
  switch (a.form) {
    case Form::Identity:
      return false;
    case Form::Virtual:
      return static_cast<const System::Object*>(a.ptr)->Equals(static_cast<const System::Object*>(b.ptr));
    case Form::Value:
      return a.type == b.type && a.type->Value()->equals(a.ptr, b.ptr);
  }
  return false;
}

// The probe ends because Insert keeps at least a quarter of the table empty. The count check also
// covers a table not yet allocated, where size() - 1 would wrap.
const ObjectCache::Slot* ObjectCache::Find(const Key& key, uint32_t hash) const {
  if (_count == 0) return nullptr;
  std::size_t mask = _slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = _slots[i];
    if (slot.ptr == nullptr) return nullptr;
    if (slot.hash == hash && Same(slot.key(), key)) return &slot;
  }
}

// The caller must know that no equal key is present, since nothing here looks for one.
void ObjectCache::Insert(const Key& key, uint32_t hash, JSValue v) {
  // With 64 slots the 48th entry still fits (192 > 192 is false) and the 49th doubles the table.
  // An empty table grows at once, as 4 > 0.
  if ((_count + 1) * 4 > _slots.size() * 3) Grow();
  std::size_t mask = _slots.size() - 1;
  std::size_t i = hash & mask;
  while (_slots[i].ptr != nullptr) i = (i + 1) & mask;
  _slots[i] = MakeSlot(key, hash, v);
  ++_count;
}

void ObjectCache::Erase(std::size_t index) {
  std::size_t mask = _slots.size() - 1;
  std::size_t hole = index;
  for (std::size_t j = (hole + 1) & mask; _slots[j].ptr != nullptr; j = (j + 1) & mask) {
    // An entry may fill the hole when the hole lies on its way from its home slot to where it sits.
    std::size_t home = _slots[j].hash & mask;
    // Distances are taken modulo the table size, so runs that wrap past the end work too. With the
    // hole at 6 and an entry at 7, home 5 gives 2 >= 1 and it moves; home 7 gives 0 >= 1 and it
    // stays, as a probe from 7 would never reach 6.
    if (((j - home) & mask) >= ((j - hole) & mask)) {
      _slots[hole] = _slots[j];
      hole = j;
    }
  }
  _slots[hole] = Slot{};
  --_count;
}

void ObjectCache::Grow() {
  // Allocated before the swap, so a failed allocation leaves the table as it was.
  std::vector<Slot> old(_slots.empty() ? 64 : _slots.size() * 2);
  old.swap(_slots);
  std::size_t mask = _slots.size() - 1;
  // Entries move by their stored hashes, so growing calls no host code.
  for (const Slot& slot : old) {
    if (slot.ptr == nullptr) continue;
    std::size_t i = slot.hash & mask;
    while (_slots[i].ptr != nullptr) i = (i + 1) & mask;
    _slots[i] = slot;
  }
}

bool ObjectCache::TryGetJSValue(System::Object* o, JSValue& v) const {
  if (o == nullptr) {
    v = JSValue::Null;
    return false;
  }
  return TryGetJSValue(o, o->GetType(), v);
}

bool ObjectCache::TryGetJSValue(System::Object* o, const System::Type* type, JSValue& v) const {
  if (o == nullptr) {
    v = JSValue::Null;
    return false;
  }
  if (TryGetByPointer(o, v)) return true;
  Key key = KeyOf(o, type);
  // The pointer probe above has already read the slot, which is where AddRecord puts such keys
  // while the mark is held.
  if (key.form == Form::Identity && _slotMark != 0) {
    v = JSValue{};
    return false;
  }
  const Slot* slot = Find(key, HashOf(key));
  if (slot == nullptr) {
    v = JSValue{};
    return false;
  }
  v = slot->value();
  return true;
}

bool ObjectCache::TryGetJSValue(const System::Type* type, const void* value, JSValue& v) const {
  if (type == nullptr || value == nullptr || type->Value() == nullptr) {
    v = JSValue{};
    return false;
  }
  Key key{Form::Value, type, value};
  const Slot* slot = Find(key, HashOf(key));
  if (slot == nullptr) {
    v = JSValue{};
    return false;
  }
  v = slot->value();
  return true;
}

bool ObjectCache::RemoveJSValue(System::Object* o) {
  if (o == nullptr) return false;
  if (InSlot(o)) {
    // The record keeps its mark; its finalizer then finds another value, or none, in the slot.
    o->SetScriptSlot(0, nullptr);
    --_slotCount;
    return true;
  }
  Key key = KeyOf(o, o->GetType());
  const Slot* slot = Find(key, HashOf(key));
  if (slot == nullptr) return false;
  Erase(static_cast<std::size_t>(slot - _slots.data()));
  return true;
}

void ObjectCache::Clear() {
  for (Slot& slot : _slots) slot = Slot{};
  _count = 0;
  if (_slotMark != 0) {
    // Slots cannot be walked: a new mark leaves every slot of the old one empty to this cache.
    uint32_t old = _slotMark;
    uint32_t mark = s_nextMark.fetch_add(1, std::memory_order_relaxed);
    if (mark == 0) mark = s_nextMark.fetch_add(1, std::memory_order_relaxed);
    if (s_slotHolder.compare_exchange_strong(old, mark, std::memory_order_acq_rel)) {
      _slotMark = mark;
    } else {
      _slotMark = 0;
    }
    _slotCount = 0;
  }
}

void ObjectCache::Dump() const { Log::Debug("_rmap.count:", _count); }

void ObjectCache::AddRecord(HostData& record, JSValue v) {
  Key key = KeyOf(record);
  if (key.form == Form::Identity && _slotMark != 0) {
    EnterSlot(record, v);
    return;
  }
  uint32_t hash = HashOf(key);
  if (Find(key, hash) != nullptr) return;
  Insert(key, hash, v);
  // Marked only after Insert, which can throw while growing; the record then stays uncached.
  record.SetCached(hash);
}

void ObjectCache::AddValueRecord(HostData& record, JSValue v, uint32_t hash) {
  Key key = KeyOf(record);
  // The given hash fits a value key only, so other forms take the path that works out their own.
  if (key.form != Form::Value) [[unlikely]] {
    AddRecord(record, v);
    return;
  }
  Insert(key, hash, v);
  record.SetCached(hash);
}

void ObjectCache::RemoveTableRecord(HostData& record, JSValue obj) noexcept {
  record.ClearCached();
  if (_count == 0) return;
  uint32_t hash = static_cast<uint32_t>(record.cacheHash());
  std::size_t mask = _slots.size() - 1;
  for (std::size_t i = hash & mask; _slots[i].ptr != nullptr; i = (i + 1) & mask) {
    // Different keys can share a hash, so the payload picks out this very script object's entry.
    if (_slots[i].hash == hash && _slots[i].payload == obj.payload) {
      Erase(i);
      return;
    }
  }
}

void ObjectCache::LeaveSlot(HostData& record, JSValue obj) {
  if (!record.inSlot()) return;
  record.ClearCached();
  const System::Object* o = record.object();
  // The slot may since have been emptied or given to another script object, which must stay.
  if (o->ScriptSlot() == obj.pointer()) o->SetScriptSlot(0, nullptr);
}

}  // namespace Quick
