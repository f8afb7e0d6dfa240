// The object cache's keys, lookups and the finalizer's exact removal.
#include "marshal/ObjectCache.h"

#include <bit>
#include <utility>

#include "host/util/Log.h"
#include "marshal/HostData.h"
#include "platform/system/Box.h"

namespace Quick {

namespace {

// Spreads a hash over all bits so nearby addresses and small integers fill the buckets evenly.
std::size_t Mix(uint64_t x) noexcept {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return static_cast<std::size_t>(x ^ (x >> 31));
}

}  // namespace

ObjectCache::~ObjectCache() = default;

ObjectCache::Key ObjectCache::KeyOf(const System::Object* o, const System::Type* type) {
  if (type->UsesIdentityEquality()) return Key{Form::Identity, nullptr, o};
  if (type->Value() != nullptr) {
    // A boxed value is its value: equal to a struct copy or a lookup by value of the same type.
    if (const auto* box = dynamic_cast<const System::BoxBase*>(o)) return Key{Form::Value, type, box->ValuePtr()};
  }
  return Key{Form::Virtual, nullptr, o};
}

ObjectCache::Key ObjectCache::KeyOf(const HostData& record) {
  if (record.IsHandle()) return KeyOf(record.object(), record.type());
  return Key{Form::Value, record.type(), record.copy()};
}

std::size_t ObjectCache::HashOf(const Key& key) {
  switch (key.form) {
    case Form::Identity:
      return Mix(reinterpret_cast<uintptr_t>(key.ptr));
    case Form::Virtual:
      return Mix(static_cast<uint32_t>(static_cast<const System::Object*>(key.ptr)->GetHashCode()));
    case Form::Value:
      return Mix(static_cast<uint32_t>(key.type->Value()->hash(key.ptr)) ^
                 (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key.type)) << 16));
  }
  return 0;
}

bool ObjectCache::Same(const Key& a, const Key& b) {
  if (a.form != b.form) return false;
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

ObjectCache::Map::const_iterator ObjectCache::Find(const Key& key, std::size_t hash) const {
  auto [it, end] = _rmap.equal_range(hash);
  for (; it != end; ++it) {
    if (Same(it->second.key, key)) return it;
  }
  return _rmap.end();
}

void ObjectCache::Insert(const Key& key, std::size_t hash, JSValue v) { _rmap.emplace(hash, Entry{key, v}); }

bool ObjectCache::TryGetJSValue(System::Object* o, JSValue& v) const {
  if (o == nullptr) {
    v = JSValue::Null;
    return false;
  }
  Key key = KeyOf(o, o->GetType());
  auto it = Find(key, HashOf(key));
  if (it == _rmap.end()) {
    v = JSValue{};
    return false;
  }
  v = it->second.value;
  return true;
}

bool ObjectCache::TryGetJSValue(const System::Type* type, const void* value, JSValue& v) const {
  if (type == nullptr || value == nullptr || type->Value() == nullptr) {
    v = JSValue{};
    return false;
  }
  Key key{Form::Value, type, value};
  auto it = Find(key, HashOf(key));
  if (it == _rmap.end()) {
    v = JSValue{};
    return false;
  }
  v = it->second.value;
  return true;
}

bool ObjectCache::RemoveJSValue(System::Object* o) {
  if (o == nullptr) return false;
  Key key = KeyOf(o, o->GetType());
  auto it = Find(key, HashOf(key));
  if (it == _rmap.end()) return false;
  _rmap.erase(it);
  return true;
}

void ObjectCache::Clear() { _rmap.clear(); }

void ObjectCache::Dump() const { Log::Debug("_rmap.count:", _rmap.size()); }

void ObjectCache::AddRecord(HostData& record, JSValue v) {
  Key key = KeyOf(record);
  std::size_t hash = HashOf(key);
  if (Find(key, hash) != _rmap.end()) return;
  Insert(key, hash, v);
  record.SetCached(hash);
}

void ObjectCache::RemoveRecord(HostData& record, JSValue obj) {
  if (!record.cached()) return;
  record.ClearCached();
  auto [it, end] = _rmap.equal_range(record.cacheHash());
  for (; it != end; ++it) {
    if (it->second.value.pointer() != obj.pointer()) continue;
    _rmap.erase(it);
    return;
  }
}

}  // namespace Quick
