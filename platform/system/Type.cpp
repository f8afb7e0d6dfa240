// Type registration, the by-name registry, the built-in types and assignability.
#include "platform/system/Type.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <list>
#include <unordered_map>
#include <shared_mutex>

#include "platform/system/Exception.h"

namespace System {

namespace {

// One process-wide set of tables. The lock field guards the name map and the three vectors, the
// hook is read without it, and arrays have a lock of their own.
struct Registry {
  std::shared_mutex lock;
  // Keyed by each type's own full name (types never go away), so registering copies no name.
  std::unordered_map<std::string_view, const Type*> byName;
  // Registration order. A later type that reuses a full name is listed here although the name map
  // does not hold it.
  std::vector<const Type*> all;
  // Types whose tables have entries waiting to be built: building them may register the types they name.
  std::vector<const Type*> deferred;
  // Types whose class awaits its definition (Type::AwaitDefinition), and what defines one.
  std::vector<const Type*> awaiting;
  std::atomic<void (*)(const Type*)> definitionHook{nullptr};
  // Separate from the registry lock because MakeArrayType holds it across Register, which takes
  // the registry lock itself; with one non-recursive lock for both, the thread would block on
  // itself.
  std::mutex arraysLock;
};

// Never destroyed: types are immortal and may be looked up from other static destructors.
Registry& TheRegistry() {
  static Registry* registry = [] {
    auto* r = new Registry;
    // Room for the types a game's start-up registers, instead of rehashing as they come.
    r->byName.reserve(2048);
    r->all.reserve(2048);
    return r;
  }();
  return *registry;
}

// Set on the thread that makes the built-in types, which register before the table holding them exists.
thread_local bool makingBuiltins = false;

using BuiltinTable = std::array<const Type*, static_cast<std::size_t>(detail::BuiltinId::Count)>;

const BuiltinTable& Builtins();

// Gives the base that Register fills in when a declaration names none. It reads the finished
// built-in table, so it must not run while that table is being made: the static initialiser would
// be entered a second time on the same thread.
const Type* Root(TypeKind kind) {
  using detail::BuiltinId;
  switch (kind) {
    case TypeKind::Class:
    case TypeKind::String:
      return detail::Builtin(BuiltinId::Object);
    case TypeKind::Struct:
    case TypeKind::Primitive:
      return detail::Builtin(BuiltinId::ValueType);
    case TypeKind::Enum:
      return detail::Builtin(BuiltinId::Enum);
    case TypeKind::Array:
      return detail::Builtin(BuiltinId::Array);
    case TypeKind::Delegate:
      return detail::Builtin(BuiltinId::MulticastDelegate);
    case TypeKind::Interface:
      return nullptr;
  }
  return nullptr;
}

// Publishes a fully constructed type. emplace leaves an existing key alone, so the first type
// under a full name keeps it and a later one is reachable only through its pointer and the list.
void AddToRegistry(const Type* type) {
  Registry& r = TheRegistry();
  std::unique_lock guard(r.lock);
  r.byName.emplace(type->FullName(), type);
  r.all.push_back(type);
}

}  // namespace

// Flattens the ancestry once, so later type tests need no walk up the bases. The base and the
// interfaces must be complete types already, since their own chains and interface lists are copied
// here.
Type::Type(const TypeDecl& decl)
    : name_(decl.name),
      namespace_(decl.ns),
      fullName_(decl.ns.empty() ? std::string(decl.name) : std::string(decl.ns) + "." + std::string(decl.name)),
      kind_(decl.kind),
      base_(decl.base),
      element_(decl.element),
      underlying_(decl.underlying),
      value_(decl.value),
      interfaces_(decl.interfaces) {
  valueType_ = kind_ == TypeKind::Struct || kind_ == TypeKind::Enum || kind_ == TypeKind::Primitive;
  abstract_ = HasFlag(decl.flags, TypeFlags::Abstract) || kind_ == TypeKind::Interface;
  sealed_ = HasFlag(decl.flags, TypeFlags::Sealed) || valueType_ || kind_ == TypeKind::String ||
            kind_ == TypeKind::Array;
  // Identity equality is lost for good down a chain: one base with ValueEquality turns it off for
  // each class derived from it, whatever flags that class has itself. Delegates and strings do not
  // qualify by kind.
  identityEquality_ = (kind_ == TypeKind::Class || kind_ == TypeKind::Array) &&
                      !HasFlag(decl.flags, TypeFlags::ValueEquality) &&
                      (base_ == nullptr || base_->identityEquality_);
  if (base_ != nullptr) {
    chain_ = base_->chain_;
    allInterfaces_ = base_->allInterfaces_;
  }
  // A type's index in its chain is its depth. System.Int32 has the chain Object, ValueType, Int32,
  // so it sits at index 2 and ValueType at index 1; IsSubclassOf depends on this.
  chain_.push_back(this);
  for (const Type* i : interfaces_) {
    allInterfaces_.push_back(i);
    allInterfaces_.insert(allInterfaces_.end(), i->allInterfaces_.begin(), i->allInterfaces_.end());
  }
  // Sorted by address for the binary search in IsAssignableFrom. The same interface can arrive
  // through the base, a direct listing and another interface, so duplicates are dropped after
  // sorting has made them neighbours.
  std::sort(allInterfaces_.begin(), allInterfaces_.end());
  allInterfaces_.erase(std::unique(allInterfaces_.begin(), allInterfaces_.end()), allInterfaces_.end());
}

// Completes and checks a copy of the declaration, then creates and publishes the type. Each check
// throws before anything is allocated or entered, so a rejected declaration leaves the registry
// without a trace of it.
const Type* Type::Register(const TypeDecl& decl) {
  if (decl.name.empty()) {
    throw ArgumentException("A type needs a name.", "decl");
  }
  // The built-in types come first in the registry whatever a process registers first (an interface has no root
  // type that would make them).
  if (!makingBuiltins) (void)Builtins();
  TypeDecl d = decl;
  // System.Object is recognised by name and keeps its null base; IsAssignableFrom later takes a
  // null base on a non-interface to mean the root that accepts everything.
  if (d.base == nullptr && !(d.ns == "System" && d.name == "Object")) {
    d.base = Root(d.kind);
  }
  // An interface gets no base even if the declaration names one; what it extends belongs in its
  // interface list.
  if (d.kind == TypeKind::Interface) {
    d.base = nullptr;
  }
  if (d.base != nullptr && d.base->IsInterface()) {
    throw ArgumentException("The base type of '" + std::string(d.name) + "' is the interface '" +
                                d.base->FullName() + "'.",
                            "decl");
  }
  for (const Type* i : d.interfaces) {
    if (i == nullptr || !i->IsInterface()) {
      throw ArgumentException("'" + std::string(d.name) + "' lists '" + (i ? i->FullName() : "null") +
                                  "' as an interface, which it is not.",
                              "decl");
    }
  }
  // IsAssignableFrom dereferences the element type of both arrays without a test, so an array type
  // must not exist without one.
  if (d.kind == TypeKind::Array && d.element == nullptr) {
    throw ArgumentException("An array type needs an element type.", "decl");
  }
  const Type* type = new Type(d);
  AddToRegistry(type);
  return type;
}

// Builds every table's waiting entries, so each type they name is registered; false when none waited.
bool Type::BuildAllDeferred() {
  Registry& r = TheRegistry();
  bool any = false;
  // A definition enters deferred entries, and building them may register types that await theirs.
  for (;;) {
    // Both lists are swapped out under the lock and worked through after it is released, because
    // the hook and the builders may register types, which takes the same lock.
    std::vector<const Type*> awaiting;
    std::vector<const Type*> waiting;
    {
      std::unique_lock guard(r.lock);
      awaiting.swap(r.awaiting);
    }
    for (const Type* t : awaiting) t->DefineAwaited();
    {
      std::unique_lock guard(r.lock);
      waiting.swap(r.deferred);
    }
    for (const Type* t : waiting) t->BuildDeferred();
    // Only a pass that found both lists empty ends the loop. If a definition enters deferred
    // members, the same pass builds them; if building those registers a type that awaits its
    // definition, the next pass picks it up.
    if (awaiting.empty() && waiting.empty()) return any;
    any = true;
  }
}

void Type::AwaitDefinition() const {
  // Only the call that turns the flag on queues the type, so repeated calls before the definition
  // runs add one entry.
  if (awaiting_.exchange(true, std::memory_order_acq_rel)) return;
  Registry& r = TheRegistry();
  std::unique_lock guard(r.lock);
  r.awaiting.push_back(this);
}

void Type::SetDefinitionHook(void (*hook)(const Type* type)) {
  TheRegistry().definitionHook.store(hook, std::memory_order_release);
}

// The plain load keeps the usual case free of a write; the exchange then lets just one thread run
// the hook. The flag is cleared before the hook is called, so a hook that reads this type's table
// does not call itself again. The hook must be set before the first read, since the flag is
// cleared even when there is none.
void Type::DefineAwaited() const {
  if (!awaiting_.load(std::memory_order_acquire) || !awaiting_.exchange(false, std::memory_order_acq_rel)) return;
  if (auto hook = TheRegistry().definitionHook.load(std::memory_order_acquire)) hook(this);
}

// Goes from cheap to costly: the name map, then a build of everything that waits and a second
// look, then the array suffix. A name that does not exist therefore forces all waiting definitions
// and members to be built.
const Type* Type::Find(std::string_view fullName) {
  (void)Builtins();
  Registry& r = TheRegistry();
  // The shared lock ends with each lookup. It must not be held during the build that may follow,
  // which takes the same lock exclusively.
  auto lookup = [&]() -> const Type* {
    std::shared_lock guard(r.lock);
    auto it = r.byName.find(fullName);
    return it != r.byName.end() ? it->second : nullptr;
  };
  if (const Type* found = lookup()) return found;
  // A type named only by a member's signature is registered when that member's entry is built.
  if (BuildAllDeferred()) {
    if (const Type* found = lookup()) return found;
  }
  // "X[]" exists as soon as X does.
  if (fullName.size() > 2 && fullName.substr(fullName.size() - 2) == "[]") {
    // Strips one pair of brackets per call. "Quick.Cat[][]" asks for "Quick.Cat[]", which asks for
    // "Quick.Cat"; once that is found, each level on the way back makes its array type. A bare
    // "[]" is too short to get here.
    if (const Type* element = Find(fullName.substr(0, fullName.size() - 2))) {
      return element->MakeArrayType();
    }
  }
  return nullptr;
}

std::vector<const Type*> Type::Registered() {
  (void)Builtins();
  (void)BuildAllDeferred();
  Registry& r = TheRegistry();
  std::shared_lock guard(r.lock);
  // Returns a copy, so the caller can go through it, and register types meanwhile, without holding
  // the lock.
  return r.all;
}

const Type* Type::ArrayOf(const Type* element) {
  if (element == nullptr) {
    throw ArgumentNullException("Value cannot be null.", "element");
  }
  return element->MakeArrayType();
}

const Type* Type::MakeArrayType() const {
  Registry& r = TheRegistry();
  // Held from the test to the assignment, so two threads asking for the same array get one type.
  // Types are compared by address, and a second descriptor would count as a different type.
  std::lock_guard guard(r.arraysLock);
  if (arrayType_ == nullptr) {
    // The declaration only views this string, so it has to outlive the Register call, which copies
    // it. For System.Int32 the name is "Int32[]" and the full name "System.Int32[]".
    std::string name = name_ + "[]";
    TypeDecl decl;
    decl.ns = namespace_;
    decl.name = name;
    decl.kind = TypeKind::Array;
    decl.element = this;
    arrayType_ = Register(decl);
  }
  return arrayType_;
}

bool Type::IsSubclassOf(const Type* other) const noexcept {
  if (other == nullptr || other == this) {
    return false;
  }
  // An ancestor can only stand at its own depth in this chain, so one comparison decides without a
  // walk. An interface has a chain of just itself, at depth 0, where a class has System.Object, so
  // the answer for it is false.
  std::size_t depth = other->chain_.size() - 1;
  return depth < chain_.size() && chain_[depth] == other;
}

bool Type::IsAssignableFrom(const Type* from) const noexcept {
  if (from == nullptr) {
    return false;
  }
  if (from == this) {
    return true;
  }
  // Must come before the null-base test below: interfaces have no base either and would otherwise
  // accept every type.
  if (kind_ == TypeKind::Interface) {
    return std::binary_search(from->allInterfaces_.begin(), from->allInterfaces_.end(), this);
  }
  if (base_ == nullptr) {
    // System.Object: everything boxes or converts to it.
    return true;
  }
  if (from->IsSubclassOf(this)) {
    return true;
  }
  // Element types are compared by the same rules, so nested arrays recurse. A Cat[] fits an
  // Animal[] when Cat derives from Animal, but an Int32[] does not fit an Object[], because its
  // elements are stored as plain values and not as references.
  if (kind_ == TypeKind::Array && from->kind_ == TypeKind::Array) {
    const Type* to = element_;
    const Type* of = from->element_;
    return !to->valueType_ && !of->valueType_ && to->IsAssignableFrom(of);
  }
  return false;
}

bool Type::IsInstanceOfType(const Object* object) const {
  return object != nullptr && IsAssignableFrom(object->GetType());
}

// A table's entries in order; a run of deferred entries waits in `waiting` (built and added ones first) until
// the first read. Containers that allocate nothing until their first entry: a start-up makes hundreds of tables.
struct Type::Tables {
  struct Waiting {
    std::unique_ptr<const DeferredMembers> deferred;  // or, when null, the entry added after deferred ones
    std::unique_ptr<MemberEntry> entry;
  };
  // A list, because Members and FindMembers hand out pointers to the entries and growth must not
  // move them.
  std::list<MemberEntry> members;
  std::vector<Waiting> waiting;
  std::vector<std::pair<std::string, int64_t>> enumValues;
};

Type::~Type() = default;

void Type::BuildDeferred() const {
  DefineAwaited();
  // Deferred entries are built outside the table's lock (building may register the types they name), one type
  // at a time: a reader that finds them waiting waits for them.
  if (!deferred_.load(std::memory_order_acquire)) return;
  // Recursive because building one type's entries may read another type's table on the same thread
  // and come back here.
  static auto* buildLock = new std::recursive_mutex;
  std::lock_guard build(*buildLock);
  std::vector<Tables::Waiting> waiting;
  {
    std::lock_guard guard(tablesLock_);
    if (tables_) waiting.swap(tables_->waiting);
  }
  // Another thread may have built the entries while this one waited for the build lock.
  if (waiting.empty()) return;
  std::vector<MemberEntry> made;
  for (Tables::Waiting& w : waiting) {
    if (w.deferred) {
      w.deferred->Build(made);
    } else {
      made.push_back(std::move(*w.entry));
    }
  }
  std::lock_guard guard(tablesLock_);
  for (MemberEntry& m : made) tables_->members.push_back(std::move(m));
  // Deferred entries added while these were built wait for the next read.
  deferred_.store(!tables_->waiting.empty(), std::memory_order_release);
}

// The caller must hold the table lock; the tables are created here on the first entry.
Type::Tables& Type::WriteTables() const {
  if (!tables_) tables_ = std::make_unique<Tables>();
  return *tables_;
}

void Type::AddMember(MemberEntry member) const {
  std::lock_guard guard(tablesLock_);
  Tables& t = WriteTables();
  // Once something waits, later entries must queue behind it to keep their place. Adding A, then a
  // deferred run of B and C, then D leaves A in the list and the run and D waiting; the build
  // appends B, C and D.
  if (t.waiting.empty()) {
    t.members.push_back(std::move(member));
  } else {
    t.waiting.push_back({nullptr, std::make_unique<MemberEntry>(std::move(member))});
  }
}

void Type::AddDeferredMembers(std::unique_ptr<const DeferredMembers> members) const {
  if (!members) return;
  {
    std::lock_guard guard(tablesLock_);
    WriteTables().waiting.push_back({std::move(members), nullptr});
    // Only the change from no waiting entries to some puts the type on the registry's list. The
    // table lock is released before the registry lock is taken, so the two are not nested.
    if (deferred_.exchange(true, std::memory_order_acq_rel)) return;
  }
  Registry& r = TheRegistry();
  std::unique_lock guard(r.lock);
  r.deferred.push_back(this);
}

std::vector<const MemberEntry*> Type::Members() const {
  BuildDeferred();
  std::lock_guard guard(tablesLock_);
  std::vector<const MemberEntry*> out;
  if (!tables_) return out;
  out.reserve(tables_->members.size());
  for (const MemberEntry& m : tables_->members) {
    out.push_back(&m);
  }
  return out;
}

// Returns each entry of that name in table order, so overloads come back together; an unknown name
// gives an empty list.
std::vector<const MemberEntry*> Type::FindMembers(std::string_view name) const {
  BuildDeferred();
  std::lock_guard guard(tablesLock_);
  std::vector<const MemberEntry*> out;
  if (!tables_) return out;
  for (const MemberEntry& m : tables_->members) {
    if (m.name == name) {
      out.push_back(&m);
    }
  }
  return out;
}

std::vector<std::pair<std::string, MemberKind>> Type::MemberNames() const {
  DefineAwaited();
  std::lock_guard guard(tablesLock_);
  std::vector<std::pair<std::string, MemberKind>> out;
  if (!tables_) return out;
  out.reserve(tables_->members.size() + tables_->waiting.size());
  for (const MemberEntry& m : tables_->members) out.emplace_back(m.name, m.kind);
  // Names is called with the table lock held, so an implementation must not read or add to this
  // type's members, which would lock the same mutex again.
  for (const Tables::Waiting& w : tables_->waiting) {
    if (w.deferred) {
      w.deferred->Names(out);
    } else {
      out.emplace_back(w.entry->name, w.entry->kind);
    }
  }
  return out;
}

void Type::AddEnumValue(std::string name, int64_t value) const {
  std::lock_guard guard(tablesLock_);
  WriteTables().enumValues.emplace_back(std::move(name), value);
}

std::vector<std::pair<std::string, int64_t>> Type::EnumValues() const {
  std::lock_guard guard(tablesLock_);
  if (!tables_) return {};
  return {tables_->enumValues.begin(), tables_->enumValues.end()};
}

// Matches the exact value only, and the first name added wins. A combination of flags without an
// entry of its own has no name.
std::optional<std::string> Type::EnumName(int64_t value) const {
  std::lock_guard guard(tablesLock_);
  if (!tables_) return std::nullopt;
  for (const auto& [name, v] : tables_->enumValues) {
    if (v == value) {
      return name;
    }
  }
  return std::nullopt;
}

namespace {

// The base is passed in for every built-in except Object, so that Register does not ask Root for
// one while the table is unfinished.
const Type* MakeBuiltin(std::string_view name, TypeKind kind, const Type* base, TypeFlags flags,
                        const ValueOps* value = nullptr) {
  TypeDecl decl;
  decl.ns = "System";
  decl.name = name;
  decl.kind = kind;
  decl.base = base;
  decl.flags = flags;
  decl.value = value;
  return Type::Register(decl);
}

template <class T>
const Type* MakePrimitive(std::string_view name, const Type* valueType) {
  return MakeBuiltin(name, TypeKind::Primitive, valueType, TypeFlags::None, detail::ValueOpsOf<T>());
}

// Bases are made before the types derived from them and kept in locals, since Builtin cannot be
// called until the initialiser returns. Other threads wait on the static meanwhile; the flag is
// per thread, so they do not mistake themselves for the one making the table.
const BuiltinTable& Builtins() {
  static const BuiltinTable table = [] {
    using detail::BuiltinId;
    BuiltinTable t{};
    makingBuiltins = true;
    auto at = [&t](BuiltinId id) -> const Type*& { return t[static_cast<std::size_t>(id)]; };
    const Type* object = MakeBuiltin("Object", TypeKind::Class, nullptr, TypeFlags::None);
    const Type* valueType = MakeBuiltin("ValueType", TypeKind::Class, object,
                                        TypeFlags::Abstract | TypeFlags::ValueEquality);
    const Type* delegate = MakeBuiltin("Delegate", TypeKind::Class, object,
                                       TypeFlags::Abstract | TypeFlags::ValueEquality);
    at(BuiltinId::Object) = object;
    at(BuiltinId::ValueType) = valueType;
    at(BuiltinId::Enum) = MakeBuiltin("Enum", TypeKind::Class, valueType, TypeFlags::Abstract | TypeFlags::ValueEquality);
    // No ValueEquality here, unlike the other abstract roots: array types inherit from this one
    // and would lose identity equality through it.
    at(BuiltinId::Array) = MakeBuiltin("Array", TypeKind::Class, object, TypeFlags::Abstract);
    at(BuiltinId::Delegate) = delegate;
    at(BuiltinId::MulticastDelegate) = MakeBuiltin("MulticastDelegate", TypeKind::Class, delegate,
                                                   TypeFlags::Abstract | TypeFlags::ValueEquality);
    // Has no value operations, so Value() returns null although the kind is Struct.
    at(BuiltinId::Void) = MakeBuiltin("Void", TypeKind::Struct, valueType, TypeFlags::None);
    at(BuiltinId::Boolean) = MakePrimitive<bool>("Boolean", valueType);
    at(BuiltinId::Char) = MakePrimitive<char16_t>("Char", valueType);
    at(BuiltinId::SByte) = MakePrimitive<int8_t>("SByte", valueType);
    at(BuiltinId::Byte) = MakePrimitive<uint8_t>("Byte", valueType);
    at(BuiltinId::Int16) = MakePrimitive<int16_t>("Int16", valueType);
    at(BuiltinId::UInt16) = MakePrimitive<uint16_t>("UInt16", valueType);
    at(BuiltinId::Int32) = MakePrimitive<int32_t>("Int32", valueType);
    at(BuiltinId::UInt32) = MakePrimitive<uint32_t>("UInt32", valueType);
    at(BuiltinId::Int64) = MakePrimitive<int64_t>("Int64", valueType);
    at(BuiltinId::UInt64) = MakePrimitive<uint64_t>("UInt64", valueType);
    at(BuiltinId::Single) = MakePrimitive<float>("Single", valueType);
    at(BuiltinId::Double) = MakePrimitive<double>("Double", valueType);
    at(BuiltinId::String) = MakeBuiltin("String", TypeKind::String, object, TypeFlags::ValueEquality);
    makingBuiltins = false;
    return t;
  }();
  return table;
}

}  // namespace

namespace detail {

// The id must be below Count, which is the table's size and not a type.
const Type* Builtin(BuiltinId id) noexcept { return Builtins()[static_cast<std::size_t>(id)]; }

std::string CxxTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates the text with malloc, hence the free below, which accepts null. If
  // demangling fails, the raw name is returned.
  char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && text != nullptr ? text : type.name();
  std::free(text);
  return name;
}

std::string EnumToString(const Type* type, int64_t value) {
  if (type != nullptr) {
    if (std::optional<std::string> name = type->EnumName(value)) {
      return *name;
    }
    // Values travel as int64_t, so an unsigned 64-bit one with its top bit set arrives negative:
    // -1 has to print as 18446744073709551615. Narrower unsigned types fit in int64_t and print
    // correctly as signed.
    if (type->UnderlyingType() == Builtin(BuiltinId::UInt64)) {
      return FormatUInt64(static_cast<uint64_t>(value));
    }
  }
  return FormatInt64(value);
}

}  // namespace detail

}  // namespace System
