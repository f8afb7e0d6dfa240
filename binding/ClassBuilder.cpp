// The type-independent half of the binding kit's builder: class definition, the fixed definition order, the
// member-table entries.
#include "binding/ClassBuilder.h"

#include <algorithm>
#include <exception>

#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "marshal/HostObjects.h"
#include "platform/system/Exception.h"

namespace Quick::BindingKit {

namespace {

// The UI toolkit's and the skeletal runtime's methods begin with a lower-case letter in scripts.
bool LowersMethodNames(std::string_view ns) {
  // A root matches as a whole namespace segment: "Lumerel" and "Lumerel.X" match, "LumerelX" does
  // not. The size comparison comes first so that the index of the dot is inside ns.
  for (std::string_view root : {std::string_view("Lumerel"), std::string_view("Ossivars")}) {
    if (ns == root || (ns.size() > root.size() && ns.starts_with(root) && ns[root.size()] == '.')) return true;
  }
  return false;
}

// FNV-1a: enough to tell method names apart before comparing them.
uint32_t NameHash(std::string_view name) {
  // The cast keeps bytes above 127 from being sign-extended into the upper bits, and the unsigned
  // multiplication wraps modulo 2^32.
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

// One list's member-table entries as what builds them: the member's descriptor, its stored callables and its
// name. Reflection is rare and a start-up enters thousands of members: each is built at the first read of its
// type's table (System::Type::Members), in the order the list gave them.
class BuilderBase::ListMembers final : public System::DeferredMembers {
public:
  ListMembers() {
    _items.reserve(32);
    _names.reserve(256);
  }

  // Keeps the address of the descriptor, so spec must outlive the table, as the kit's constants
  // do. The callable and the name are copied, so the caller's may go away.
  void Overload(const OverloadSpec& spec, std::string_view name, const CallableSlot& fn, System::MemberKind kind) {
    _items.push_back(Item{&spec, nullptr, fn, CallableSlot(), Keep(name), static_cast<uint32_t>(name.size()), kind, 0});
  }
  void Accessor(const AccessorSpec& spec, std::string_view name, const CallableSlot& getter,
                const CallableSlot& setter) {
    // The getter goes into first and the setter into second. Without a set thunk the passed setter
    // is ignored and an empty slot is stored.
    _items.push_back(Item{nullptr, &spec, getter, spec.set != nullptr ? setter : CallableSlot(), Keep(name),
                          static_cast<uint32_t>(name.size()), spec.kind, 0});
  }
  // An entry a builder made by hand.
  void Entry(System::MemberEntry entry) {
    // The index is taken before the entry is appended, and the name is copied before the entry is
    // moved from.
    auto index = static_cast<uint32_t>(_entries.size());
    _items.push_back(Item{nullptr, nullptr, CallableSlot(), CallableSlot(), Keep(entry.name),
                          static_cast<uint32_t>(entry.name.size()), entry.kind, index});
    _entries.push_back(std::move(entry));
  }

  // Appends one entry per item in list order and leaves the stored items as they are. Descriptor
  // items call their reflect function here, and hand-made entries are copied out.
  void Build(std::vector<System::MemberEntry>& out) const override {
    out.reserve(out.size() + _items.size());
    for (const Item& item : _items) {
      std::string_view name(_names.data() + item.name, item.length);
      if (item.overload != nullptr) {
        out.push_back(item.overload->reflect(name, item.first));
      } else if (item.accessor != nullptr) {
        out.push_back(item.accessor->reflect(name, item.first, item.second));
      } else {
        out.push_back(_entries[item.entry]);
      }
    }
  }
  // Gives names and kinds without calling any reflect function, so asking for them does not build
  // the entries.
  void Names(std::vector<std::pair<std::string, System::MemberKind>>& out) const override {
    out.reserve(out.size() + _items.size());
    for (const Item& item : _items) out.emplace_back(std::string(_names.data() + item.name, item.length), item.kind);
  }

private:
  struct Item {
    // At most one of overload and accessor is set, and Build tests them in this order. Only when
    // both are null does entry mean anything, as an index into _entries.
    const OverloadSpec* overload;  // a method's or constructor's overload, or
    const AccessorSpec* accessor;  // a property, field, static variable or constant, or neither: _entries
    CallableSlot first;
    CallableSlot second;
    // An offset into _names rather than a pointer, because the string may move when it grows. The
    // length is kept beside it since these names have no terminator.
    uint32_t name;
    uint32_t length;
    System::MemberKind kind;
    uint32_t entry;
  };
  uint32_t Keep(std::string_view name) {
    auto at = static_cast<uint32_t>(_names.size());
    _names.append(name);
    return at;
  }
  std::vector<Item> _items;
  std::string _names;
  std::vector<System::MemberEntry> _entries;
};

BuilderBase::ListMembers& BuilderBase::Reflection() {
  // Made on first use, so a list whose members all stood in the table already leaves this null and
  // finish adds nothing.
  if (!_reflection) _reflection = std::make_unique<ListMembers>();
  return *_reflection;
}

struct BuilderBase::Scratch {
  std::vector<Pending> pending;
  std::string names;
  std::vector<QuickFunctionEntry> entries;

  // One pool per thread, so taking and returning scratch needs no lock. A nested builder finds the
  // pool without the outer one's scratch and takes or makes another.
  static std::vector<std::unique_ptr<Scratch>>& Spare() {
    thread_local std::vector<std::unique_ptr<Scratch>> spare;
    return spare;
  }
};

BuilderBase::Scratch* BuilderBase::TakeScratch() {
  auto& spare = Scratch::Spare();
  if (spare.empty()) return new Scratch();
  Scratch* s = spare.back().release();
  spare.pop_back();
  return s;
}

// The deleter of _scratch: it empties the lists but keeps their capacity, then puts the scratch
// back in the pool instead of freeing it.
void BuilderBase::GiveBack::operator()(Scratch* scratch) const {
  scratch->pending.clear();
  scratch->names.clear();
  scratch->entries.clear();
  Scratch::Spare().emplace_back(scratch);
}

// The references _pending and _names point into the scratch, so _scratch must be initialized
// before them, which the member order in the class ensures.
BuilderBase::BuilderBase(QuickJsBinding& binding, std::string_view ns, const System::Type* type)
    : _binding(binding), _type(type), _lowerMethods(LowersMethodNames(ns)), _uncaught(std::uncaught_exceptions()),
      _scratch(TakeScratch()), _pending(_scratch->pending), _names(_scratch->names) {
  // Checked before anything is defined. Throwing here skips the destructor, so nothing is
  // finished, but the scratch already taken still returns to the pool.
  if (binding.csType() != type) {
    throw System::InvalidOperationException("The binding of " +
                                            (binding.csType() ? binding.csType()->FullName() : std::string("nothing")) +
                                            " cannot export " + type->FullName() + ".");
  }
  // A snapshot from before this list adds anything, so overloads that share a name within one list
  // do not count as existing.
  _existing = type->MemberNames();
  // Room for a class of the usual size: one allocation each, instead of one per doubling.
  _pending.reserve(32);
  _names.reserve(512);
  binding.quick_namespace(std::string(ns));
  // The constructor record is made empty because the class definition needs its number now. The
  // list fills the record later through Constructors().
  _ctorMagic = Dispatch::AddMethod();
  binding.quick_define_class(&Dispatch::CallConstructor, _ctorMagic, &HostObjects::Finalizer);
  int32_t typeMagic = Dispatch::AddType(type);
  const QuickFunctionEntry typeOf[] = {QuickMagicFunction("TypeOf", &Dispatch::CallTypeOf, 0, typeMagic)};
  QuickJs::quick_set_function_list_lazy(binding.nativeContext(), binding.ctorValue(), typeOf, 1);
}

BuilderBase::~BuilderBase() {
  // Compares counts rather than testing for any exception: a builder made while one is already in
  // flight starts at 1, and if it still sees 1 at the end, its list succeeded and is finished
  // normally.
  if (!_finished && std::uncaught_exceptions() > _uncaught) {
    // The list failed part way: what was defined stays, the namespace is let go, the error goes on.
    _finished = true;
    _binding.finish();
  } else if (!_finished) {
    // A destructor is noexcept by default, so an exception leaving it would end the process. The
    // failure is logged instead.
    try {
      finish();
    } catch (const std::exception& e) {
      Log::Error("[binding] Export of", _type->FullName(), "failed:", e.what());
    }
  }
}

// Returns the offset of a zero-terminated copy: in an empty buffer "Lerp" gets 0 and fills five
// bytes, so the next name gets 5. Offsets stay right when the buffer grows, pointers would not.
uint32_t BuilderBase::KeepName(std::string_view name) {
  auto at = static_cast<uint32_t>(_names.size());
  _names.append(name);
  _names.push_back('\0');
  return at;
}

MethodRecord& BuilderBase::MethodFor(Group group, std::string_view hostName) {
  uint32_t hash = NameHash(hostName);
  // The hash rejects most other names cheaply, and the full comparison keeps two names with equal
  // hashes apart. The group is part of the key, so a static and an instance method of one name
  // have separate records.
  for (const Pending& p : _pending) {
    if (p.hash == hash && p.group == group && std::string_view(_names.data() + p.hostName, p.hostLength) == hostName) {
      return Dispatch::Method(p.magic);
    }
  }
  int32_t magic = Dispatch::AddMethod();
  uint32_t host = KeepName(hostName);
  uint32_t script = host;
  // Only an ASCII capital is lowered, in a second copy: "Add" is kept as the host name and "add"
  // becomes the script name. Lookups go on using the host name, so a repeated "Add" still finds
  // its record.
  if (_lowerMethods && !hostName.empty() && hostName[0] >= 'A' && hostName[0] <= 'Z') {
    script = KeepName(hostName);
    _names[script] = static_cast<char>(_names[script] - 'A' + 'a');
  }
  _pending.push_back(Pending{group, false, magic, host, static_cast<uint32_t>(hostName.size()), script, hash});
  return Dispatch::Method(magic);
}

MethodRecord& BuilderBase::Constructors() { return Dispatch::Method(_ctorMagic); }

void BuilderBase::AddOverload(MethodRecord& record, const OverloadSpec& spec, const CallableSlot& fn) {
  Overload o;
  o.invoke = spec.invoke;
  o.direct = spec.direct;
  o.arity = spec.arity;
  // Taken before the tests are appended, since all overloads of a record share one test list. With
  // parameter lists of three and two floats, the overloads start at 0 and 3.
  o.firstTest = static_cast<uint32_t>(record.tests.size());
  // Null for an overload without parameters, which adds no tests.
  if (spec.tests != nullptr) spec.tests(record.tests);
  o.fn = fn;
  record.overloads.push_back(o);
}

void BuilderBase::AddSet(MethodRecord& record, std::string_view name, System::MemberKind kind,
                         const OverloadSpec* const* specs, const CallableSlot* fns, size_t count, DirectFn wholeSet) {
  // Must be read before the loop adds overloads: it tells whether this set is the record's first
  // and so may be served by wholeSet.
  bool whole = record.overloads.empty();
  record.overloads.reserve(record.overloads.size() + count);
  for (size_t i = 0; i < count; ++i) {
    AddOverload(record, *specs[i], fns[i]);
    if (Reflects(name, kind)) Reflection().Overload(*specs[i], name, fns[i], kind);
  }
  // A set given in more than one list is left to the dispatcher.
  record.direct = whole ? wholeSet : nullptr;
}

void BuilderBase::AddOverloads(Group group, std::string_view name, const OverloadSpec* const* specs,
                               const CallableSlot* fns, size_t count, DirectFn wholeSet) {
  AddSet(MethodFor(group, name), name, System::MemberKind::Method, specs, fns, count, wholeSet);
}

void BuilderBase::AddConstructors(const OverloadSpec* const* specs, const CallableSlot* fns, size_t count,
                                  DirectFn wholeSet) {
  AddSet(Constructors(), ".ctor", System::MemberKind::Constructor, specs, fns, count, wholeSet);
}

void BuilderBase::AddAccessor(Group group, std::string_view name, const AccessorSpec& spec, const CallableSlot& getter,
                              const CallableSlot& setter) {
  AccessorRecord record;
  record.get = spec.get;
  record.directGet = spec.directGet;
  record.getter = getter;
  // For a read-only member the setter fields keep their defaults. The null set is what the
  // overload below reads to mark the member as having no setter.
  if (spec.set != nullptr) {
    record.set = spec.set;
    record.directSet = spec.directSet;
    record.setter = setter;
  }
  AddAccessor(group, name, record);
  if (Reflects(name, spec.kind)) Reflection().Accessor(spec, name, getter, setter);
}

void BuilderBase::AddAccessor(Group group, std::string_view name, const AccessorRecord& record) {
  bool hasSetter = record.set != nullptr;
  int32_t magic = Dispatch::AddAccessor(record);
  uint32_t at = KeepName(name);
  // Accessor names are never lowered, so host and script name share one offset. The hash stays 0
  // because MethodFor is asked only for method groups and never matches an accessor.
  _pending.push_back(Pending{group, hasSetter, magic, at, static_cast<uint32_t>(name.size()), at, 0});
}

// Enters the entry without asking Reflects, unlike members that come with a descriptor.
void BuilderBase::AddReflection(System::MemberEntry entry) { Reflection().Entry(std::move(entry)); }

System::MemberEntry MethodEntry(std::string_view name, System::MemberKind kind, bool isStatic,
                                std::vector<const System::Type*> params, const System::Type* result,
                                std::function<System::Any(const System::Any&, std::span<const System::Any>)> invoke) {
  System::MemberEntry entry;
  entry.name = std::string(name);
  entry.kind = kind;
  entry.isStatic = isStatic;
  entry.parameterTypes = std::move(params);
  entry.resultType = result;
  entry.invoke = std::move(invoke);
  return entry;
}

System::MemberEntry ValueEntry(std::string_view name, System::MemberKind kind, bool isStatic, const System::Type* type,
                               std::function<System::Any(const System::Any&)> get,
                               std::function<void(const System::Any&, const System::Any&)> set) {
  System::MemberEntry entry;
  entry.name = std::string(name);
  entry.kind = kind;
  entry.isStatic = isStatic;
  entry.resultType = type;
  entry.get = std::move(get);
  entry.set = std::move(set);
  return entry;
}

bool BuilderBase::Reflects(std::string_view name, System::MemberKind kind) const {
  // A list exported again asks in the order it entered its members: the next entry is usually the one.
  if (_existing.empty()) return true;
  auto matches = [&](const std::pair<std::string, System::MemberKind>& e) { return e.second == kind && e.first == name; };
  // For existing entries Lerp, Equals, Equals, the same list asked again matches at 0, 1 and 2
  // without a search, and each overload of Equals uses up its own entry.
  if (_nextExisting < _existing.size() && matches(_existing[_nextExisting])) {
    ++_nextExisting;
    return false;
  }
  auto found = std::find_if(_existing.begin(), _existing.end(), matches);
  if (found == _existing.end()) return true;
  // After a search the guess resumes behind the entry found: a hit at 5 makes 6 the next place to
  // look. At the end of the list the size check above sends the next question back to a search.
  _nextExisting = static_cast<size_t>(found - _existing.begin()) + 1;
  return false;
}

void BuilderBase::SetConstructorFailure(std::string_view suffix) {
  // A text set here also keeps finish from choosing its default message.
  Constructors().failure = _binding.className() + std::string(suffix);
}

void BuilderBase::finish() {
  if (_finished) return;
  // Set before the work, so if a step below throws, the destructor does not run the definitions a
  // second time.
  _finished = true;
  MethodRecord& ctors = Constructors();
  // The default applies only when the list gave neither a constructor nor a failure text of its
  // own.
  if (ctors.overloads.empty() && ctors.failure.empty()) {
    ctors.failure = _binding.className() + (_type->IsAbstract() ? " cannot be instantiated." : " no constructor available.");
  }
  Dispatch::EnterConstructors(_ctorMagic);
  JSContext* ctx = _binding.nativeContext();
  // Each object's members in one engine call, their functions made when first used.
  std::vector<QuickFunctionEntry>& entries = _scratch->entries;
  entries.reserve(_pending.size());
  // Fills the shared entries list for one object, accessors first and then methods, each in list
  // order. Name pointers are taken only here, when no more names are added and the buffer can no
  // longer move.
  auto define = [&](JSValue obj, Group accessors, Group methods) {
    entries.clear();
    for (const Pending& p : _pending) {
      if (p.group == accessors) entries.push_back(Dispatch::AccessorEntry(_names.data() + p.scriptName, p.magic, p.hasSetter));
    }
    for (const Pending& p : _pending) {
      if (p.group == methods) {
        // Read at the end because a name given again may have added overloads to the record since
        // it was made.
        int32_t length = Dispatch::FindMethod(p.magic)->Length();
        entries.push_back(Dispatch::FunctionEntry(_names.data() + p.scriptName, p.magic, length));
      }
    }
    QuickJs::quick_set_function_list_lazy(ctx, obj, entries.data(), static_cast<int32_t>(entries.size()));
  };
  // Static members go on the constructor and instance members on the prototype, which gives the
  // fixed order of the four groups.
  define(_binding.ctorValue(), Group::StaticProperty, Group::StaticMethod);
  define(_binding.prototype(), Group::Property, Group::Method);
  // Some types enter members of their own; a table filled by an earlier export keeps what it has (the entries
  // it holds or awaits were not entered again).
  if (_reflection) _type->AddDeferredMembers(std::move(_reflection));
  // Comes last, since the definitions above still use the binding's context, constructor and
  // prototype.
  _binding.finish();
}

}  // namespace Quick::BindingKit
