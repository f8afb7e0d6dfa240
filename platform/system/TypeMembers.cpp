// Reflection over the bindings' member tables: lookups by name and flags, the default binder's choice among
// overloads, InvokeMember's kinds of access, derived types and the enumeration helpers.
#include "platform/system/TypeMembers.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "platform/system/AsciiText.h"
#include "platform/system/RuntimeType.h"

namespace System::Reflection {

namespace {

// The lookup bits lie below 256 and the access bits from 256 up. InvokeMember relies on that split
// when it masks with 0xFF to see whether the caller gave any lookup flags at all.
constexpr int32_t IgnoreCase = 1, DeclaredOnly = 2, Instance = 4, Static = 8, Public = 16, Flatten = 64;
constexpr int32_t InvokeMethod = 256, CreateInstance = 512, GetFieldFlag = 1024, SetFieldFlag = 2048,
                  GetPropertyFlag = 4096, SetPropertyFlag = 8192;

const Type* ObjectType() { return detail::Builtin(detail::BuiltinId::Object); }

bool NameMatches(std::string_view a, std::string_view b, bool ignoreCase) {
  return ignoreCase ? AsciiEqualsIgnoreCase(a, b) : a == b;
}

// Whether flags select the entry: only public members exist, so Public is needed; static members of base types
// only with FlattenHierarchy.
bool Selects(const MemberEntry& e, int32_t flags, bool inherited) {
  if ((flags & Public) == 0) return false;
  // With Public and Static alone (24), a static member declared on a base type is not selected
  // from a derived type; adding Flatten (88) selects it. On the type itself 24 is enough.
  if (e.isStatic) return (flags & Static) != 0 && (!inherited || (flags & Flatten) != 0);
  return (flags & Instance) != 0;
}

struct Found {
  const Type* declaring;
  const MemberEntry* entry;
};

// Entries of one kind (every kind when `kinds` has them all) by name or all, nearest type first; an entry of a
// base type that a derived one hides (same kind, name and parameters) is left out.
std::vector<Found> Collect(const Type* type, unsigned kinds, const std::optional<std::string_view>& name,
                           int32_t flags) {
  std::vector<Found> found;
  // The walk goes from the type towards its root, so earlier results come from nearer types.
  // GetField, GetEvent, GetProperty and InvokeMember rely on this order when they take the first
  // result as the nearest one.
  for (const Type* t = type; t != nullptr; t = t->BaseType()) {
    if (t != type && (flags & DeclaredOnly) != 0) break;
    for (const MemberEntry* e : t->Members()) {
      if ((kinds & (1u << static_cast<unsigned>(e->kind))) == 0) continue;
      // Constructors are not inherited, so only those of the starting type count.
      if (e->kind == MemberKind::Constructor && t != type) continue;
      if (name && !NameMatches(e->name, *name, (flags & IgnoreCase) != 0)) continue;
      if (!Selects(*e, flags, t != type)) continue;
      // Only entries already selected can hide, so a derived member that the flags rule out leaves
      // its base counterpart visible. Names are compared exactly here even under IgnoreCase.
      // Entries of the same type never hide each other; such duplicates reach Single or Bind,
      // which report them as ambiguous.
      bool hidden = std::any_of(found.begin(), found.end(), [&](const Found& f) {
        return f.declaring != t && f.entry->kind == e->kind && f.entry->name == e->name &&
               f.entry->parameterTypes == e->parameterTypes;
      });
      if (!hidden) found.push_back({t, e});
    }
  }
  return found;
}

unsigned KindBit(MemberKind kind) { return 1u << static_cast<unsigned>(kind); }
// One bit for each kind with an enumerator value from 0 to 4. A kind with a value of 5 or more
// would be left out of GetMembers until this mask is widened.
constexpr unsigned AllKinds = 0x1F;

// The reflected type is the one the lookup started from; the declaring type passed beside it may
// be one of its bases.
Members Describe(const Type* reflected, const std::vector<Found>& found) {
  Members out;
  out.reserve(found.size());
  for (const Found& f : found) out.push_back(MemberInfo::Of(f.declaring, *f.entry, reflected));
  return out;
}

// Nothing found gives null, while two or more matches throw, so callers must narrow the list
// themselves before coming here.
Ref<MemberInfo> Single(const Type* reflected, const std::vector<Found>& found) {
  if (found.empty()) return nullptr;
  if (found.size() > 1) throw AmbiguousMatchException();
  return MemberInfo::Of(found[0].declaring, *found[0].entry, reflected);
}

// The position in the list serves as a rank for AtLeastAsGood: SByte is 0, Int32 is 5, Double is
// 10, and types not listed give -1. At equal width the signed type comes first, so Int32 is
// preferred to UInt32.
int NumericOrder(const Type* t) {
  using detail::Builtin;
  using B = detail::BuiltinId;
  const B order[] = {B::SByte, B::Byte, B::Int16, B::UInt16, B::Char, B::Int32, B::UInt32,
                     B::Int64, B::UInt64, B::Single, B::Double};
  for (int i = 0; i < static_cast<int>(std::size(order)); ++i) {
    if (Builtin(order[i]) == t) return i;
  }
  return -1;
}

// How well an argument fits a parameter: 0 exactly, 1 by assignment, 2 by widening, 3 as an object; -1 not.
int Fit(const Type* parameter, const Any& argument) {
  // A parameter without a type takes any argument, but scores as loosely as Object so that a typed
  // overload wins.
  if (parameter == nullptr) return 3;
  // A null argument has no type to compare, so it must be handled before GetType is used. It
  // scores 1 for any typed parameter other than Object, so between overloads taking String and
  // Object it picks String.
  if (argument.IsNull()) return parameter == ObjectType() ? 3 : 1;
  const Type* from = argument.GetType();
  if (from == parameter) return 0;
  // Tested before assignability, since Object would otherwise score 1 and tie with a closer base
  // type.
  if (parameter == ObjectType()) return 3;
  if (parameter->IsAssignableFrom(from)) return 1;
  return ArgumentFits(parameter, argument) ? 2 : -1;
}

// p serves the argument at least as well as q.
bool AtLeastAsGood(const Type* p, const Type* q, const Any& argument) {
  // The score decides first, and the types themselves only break ties. If an argument reaches both
  // Int32 and Int64 by widening, both score 2, and the ranks 5 and 7 then make Int32 the better
  // one.
  int fp = Fit(p, argument), fq = Fit(q, argument);
  if (fp != fq) return fp < fq;
  if (p == q || p == nullptr || q == nullptr) return true;
  // When q accepts everything p does, p is the more specific of the two.
  if (q->IsAssignableFrom(p)) return true;
  int np = NumericOrder(p), nq = NumericOrder(q);
  // Two unrelated types that are not both numeric give false in both directions, so neither
  // overload can dominate the other and Bind ends in an ambiguity.
  return np >= 0 && nq >= 0 && np <= nq;
}

// The default binder: the candidates taking this many arguments that all fit, then the one at least as good as
// every other at every argument. Null when none fits; AmbiguousMatchException when no single one is best. The
// result points into candidates.
const Found* Bind(const std::vector<Found>& candidates, std::span<const Any> args, std::size_t skipLast = 0) {
  std::vector<const Found*> fitting;
  for (const Found& c : candidates) {
    const auto& params = c.entry->parameterTypes;
    // skipLast counts trailing arguments that are not parameters. A property setter passes 1 for
    // the value to store: a property without index parameters then needs 0 + 1 = 1 argument. The
    // size check also keeps args[i] in range in the loops below.
    if (params.size() + skipLast != args.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < params.size() && fits; ++i) fits = Fit(params[i], args[i]) >= 0;
    if (fits) fitting.push_back(&c);
  }
  if (fitting.empty()) return nullptr;
  // A lone candidate is taken without any comparison, however loosely it fits.
  if (fitting.size() == 1) return fitting[0];
  const Found* best = nullptr;
  for (const Found* c : fitting) {
    // A candidate must hold its own against every other one at every position. For two String
    // arguments, (String, Object) and (Object, String) each lose one position, so neither
    // dominates and the call is ambiguous.
    bool dominates = true;
    for (const Found* d : fitting) {
      if (d == c) continue;
      for (std::size_t i = 0; i < c->entry->parameterTypes.size() && dominates; ++i) {
        dominates = AtLeastAsGood(c->entry->parameterTypes[i], d->entry->parameterTypes[i], args[i]);
      }
      // Identical signatures in one type would count as equally good both ways. Neither may win,
      // so both are ruled out here.
      if (dominates && c->entry->parameterTypes == d->entry->parameterTypes && c->declaring == d->declaring) {
        dominates = false;
      }
    }
    if (dominates) {
      // Two candidates can each be at least as good as the other, for example equal signatures
      // from different types whose names differ only in case. Taking the first would hide that, so
      // it throws.
      if (best != nullptr) throw AmbiguousMatchException();
      best = c;
    }
  }
  if (best == nullptr) throw AmbiguousMatchException();
  return best;
}

// Static members and constructors need no target. The target is checked against the declaring
// type, not the type the lookup started from, because that is what the member's code works on.
void CheckTarget(const Found& f, const Any& target) {
  if (f.entry->isStatic || f.entry->kind == MemberKind::Constructor) return;
  if (target.IsNull()) {
    throw TargetException(f.entry->kind == MemberKind::Field ? "Non-static field requires a target."
                                                              : "Non-static method requires a target.");
  }
  if (!f.declaring->IsAssignableFrom(target.GetType())) throw TargetException("Object does not match target type.");
}

// A member's own failure arrives wrapped, as the base library's invocation hands it on.
template <class F>
Any Wrapped(F&& call) {
  // Handlers are tried in order, so a failure that a nested invocation has already wrapped passes
  // through unchanged instead of being wrapped again. Binding and target checks run outside this
  // helper, so their exceptions reach the caller as they are.
  try {
    return call();
  } catch (const TargetInvocationException&) {
    throw;
  } catch (const Exception& e) {
    throw TargetInvocationException("Exception has been thrown by the target of an invocation.", e);
  }
}

std::string MemberName(const Type* type, std::string_view name) { return type->FullName() + "." + std::string(name); }

// ---- Derived types.

struct Derived {
  // Guards all four maps. It is not recursive and is held while a new type is registered, so
  // Type::Register must not call back into the functions below that take it.
  std::mutex lock;
  // Keyed by the element type. A null value means that the derived type has not been made yet.
  std::map<const Type*, const Type*> pointers, byRefs;
  std::map<std::pair<const Type*, int32_t>, const Type*> arrays;
  // Keyed by the array type itself, unlike the maps above, so that GetArrayRank can go from an
  // array back to its rank.
  std::map<const Type*, int32_t> ranks;
};
Derived& TheDerived() {
  // Allocated once and never freed, so code that runs during static destruction can still use the
  // maps. The initialization of a local static is thread-safe.
  static Derived* const d = new Derived;
  return *d;
}

// Registers a new descriptor on each call, so callers must go through the caches: types are
// compared by pointer, and a second descriptor for the same element and suffix would be a
// different type.
const Type* DeriveNamed(const Type* element, const std::string& suffix, TypeKind kind) {
  TypeDecl decl;
  std::string name = element->Name() + suffix;
  decl.ns = element->Namespace();
  decl.name = name;
  decl.kind = kind;
  decl.element = element;
  decl.flags = TypeFlags::Sealed;
  return Type::Register(decl);
}

// Hands the type back so that the check can be chained in front of a use. The type must not be
// null.
const Type* RequireEnum(const Type* type) {
  if (!type->IsEnum()) throw ArgumentException("Type provided must be an Enum.", "enumType");
  return type;
}

// An integer value of any width, or nullopt.
std::optional<int64_t> IntegerOf(const Any& a) {
  switch (a.Kind()) {
    case AnyKind::SByte: return a.As<int8_t>();
    case AnyKind::Byte: return a.As<uint8_t>();
    case AnyKind::Int16: return a.As<int16_t>();
    case AnyKind::UInt16: return a.As<uint16_t>();
    case AnyKind::Int32: return a.As<int32_t>();
    case AnyKind::UInt32: return a.As<uint32_t>();
    case AnyKind::Int64: return a.As<int64_t>();
    // Values above the int64_t maximum keep their bits and turn negative: 18446744073709551615
    // becomes -1. The enumeration sorts below cast back to unsigned to undo this.
    case AnyKind::UInt64: return static_cast<int64_t>(a.As<uint64_t>());
    case AnyKind::Enum: return a.EnumValue();
    default: return std::nullopt;
  }
}

// Only a listed value counts, not a combination: with members 1 and 2, the value 3 is not defined.
bool Defined(const Type* type, int64_t value) {
  auto values = type->EnumValues();
  return std::any_of(values.begin(), values.end(), [&](const auto& p) { return p.second == value; });
}

}  // namespace

// ---- Derived types.

const Type* MakePointerType(const Type* type) {
  Derived& d = TheDerived();
  std::lock_guard guard(d.lock);
  // The lookup inserts a null slot when there is none, and the lock is held until it is filled, so
  // two threads cannot register the same type twice. If registration throws, the slot stays null
  // and the next call tries again.
  const Type*& slot = d.pointers[type];
  if (slot == nullptr) slot = DeriveNamed(type, "*", TypeKind::Class);
  return slot;
}

const Type* MakeByRefType(const Type* type) {
  Derived& d = TheDerived();
  std::lock_guard guard(d.lock);
  const Type*& slot = d.byRefs[type];
  if (slot == nullptr) slot = DeriveNamed(type, "&", TypeKind::Class);
  return slot;
}

const Type* MakeArrayType(const Type* type, int32_t rank) {
  // Ranks from 1 to 32 are accepted, and both checks come before the lock and the map, so a
  // refused rank leaves no slot behind.
  if (rank <= 0) throw IndexOutOfRangeException();
  if (rank > 32) throw TypeLoadException("Array rank " + std::to_string(rank) + " is too large.");
  Derived& d = TheDerived();
  std::lock_guard guard(d.lock);
  const Type*& slot = d.arrays[{type, rank}];
  if (slot == nullptr) {
    // Rank 1 is written "[*]"; above that there is one comma fewer than the rank, so 2 gives "[,]"
    // and 3 gives "[,,]".
    slot = DeriveNamed(type, rank == 1 ? "[*]" : "[" + std::string(static_cast<std::size_t>(rank - 1), ',') + "]",
                       TypeKind::Array);
    d.ranks[slot] = rank;
  }
  return slot;
}

bool IsPointerType(const Type* type) {
  Derived& d = TheDerived();
  std::lock_guard guard(d.lock);
  // Pointer types are registered as plain classes, so their kind does not tell them apart. A type
  // is a pointer only if it is the very one cached for its element; comparing the cached value
  // keeps out arrays and by-reference types over the same element.
  auto it = d.pointers.find(type->ElementType());
  return type->ElementType() != nullptr && it != d.pointers.end() && it->second == type;
}

bool IsByRefType(const Type* type) {
  Derived& d = TheDerived();
  std::lock_guard guard(d.lock);
  auto it = d.byRefs.find(type->ElementType());
  return type->ElementType() != nullptr && it != d.byRefs.end() && it->second == type;
}

int32_t GetArrayRank(const Type* type) {
  if (!type->IsArray()) throw ArgumentException("Must be an array type.");
  Derived& d = TheDerived();
  std::lock_guard guard(d.lock);
  auto it = d.ranks.find(type);
  // An array type that MakeArrayType did not create has no entry and counts as one-dimensional.
  return it == d.ranks.end() ? 1 : it->second;
}

const Type* GetElementType(const Type* type) { return type->ElementType(); }

// ---- Lookups.

Members GetConstructors(const Type* type, int32_t flags) {
  return Describe(type, Collect(type, KindBit(MemberKind::Constructor), std::nullopt, flags));
}

Ref<MemberInfo> GetConstructor(const Type* type, int32_t flags, std::span<const Type* const> types) {
  // Checked before the lookup, so a null entry is reported even when no constructor would match.
  for (const Type* t : types) {
    if (t == nullptr) throw ArgumentNullException("Value cannot be null.", "types");
  }
  std::vector<Found> exact;
  for (const Found& f : Collect(type, KindBit(MemberKind::Constructor), std::nullopt, flags)) {
    const auto& p = f.entry->parameterTypes;
    // Parameter types must be identical and equal in number; no assignment or widening is tried,
    // unlike in Bind.
    if (std::equal(p.begin(), p.end(), types.begin(), types.end())) exact.push_back(f);
  }
  return Single(type, exact);
}

Members GetMethods(const Type* type, int32_t flags) {
  return Describe(type, Collect(type, KindBit(MemberKind::Method), std::nullopt, flags));
}

Ref<MemberInfo> GetField(const Type* type, std::string_view name, int32_t flags) {
  std::vector<Found> found = Collect(type, KindBit(MemberKind::Field), name, flags);
  // The nearest field wins, and several matches are not an error. Under IgnoreCase, two fields of
  // one type that differ only in case give whichever comes first in its table.
  return found.empty() ? nullptr : MemberInfo::Of(found[0].declaring, *found[0].entry, type);
}

Members GetFields(const Type* type, int32_t flags) {
  return Describe(type, Collect(type, KindBit(MemberKind::Field), std::nullopt, flags));
}

Ref<MemberInfo> GetEvent(const Type* type, std::string_view name, int32_t flags) {
  std::vector<Found> found = Collect(type, KindBit(MemberKind::Event), name, flags);
  // As with fields, the nearest event is taken without an ambiguity check.
  return found.empty() ? nullptr : MemberInfo::Of(found[0].declaring, *found[0].entry, type);
}

Members GetEvents(const Type* type, int32_t flags) {
  return Describe(type, Collect(type, KindBit(MemberKind::Event), std::nullopt, flags));
}

Ref<MemberInfo> GetProperty(const Type* type, std::string_view name, int32_t flags, const Type* returnType,
                            const std::optional<std::vector<const Type*>>& types) {
  if (types) {
    for (const Type* t : *types) {
      if (t == nullptr) throw ArgumentNullException("Value cannot be null.", "types");
    }
  }
  std::vector<Found> matching;
  for (const Found& f : Collect(type, KindBit(MemberKind::Property), name, flags)) {
    if (returnType != nullptr && f.entry->resultType != returnType) continue;
    // Absent types accept any index parameters, whereas an empty list asks for a property that has
    // none.
    if (types && f.entry->parameterTypes != *types) continue;
    matching.push_back(f);
  }
  // A derived property hides a base one of the same name.
  if (matching.size() > 1 && !types) {
    // Collect drops a base property only when its parameters are the same; this step also drops
    // those with other index parameters. If several from the nearest type remain, Single still
    // throws.
    std::vector<Found> nearest;
    for (const Found& f : matching) {
      if (f.declaring == matching[0].declaring) nearest.push_back(f);
    }
    matching = std::move(nearest);
  }
  return Single(type, matching);
}

Members GetProperties(const Type* type, int32_t flags) {
  return Describe(type, Collect(type, KindBit(MemberKind::Property), std::nullopt, flags));
}

Members GetMember(const Type* type, std::string_view name, int32_t memberTypes, int32_t flags) {
  // The MemberTypes bits are translated one by one into the kind bits that Collect expects. Other
  // bits are ignored, and if none is recognized the result is empty.
  unsigned kinds = 0;
  if (memberTypes & static_cast<int32_t>(MemberTypes::Constructor)) kinds |= KindBit(MemberKind::Constructor);
  if (memberTypes & static_cast<int32_t>(MemberTypes::Event)) kinds |= KindBit(MemberKind::Event);
  if (memberTypes & static_cast<int32_t>(MemberTypes::Field)) kinds |= KindBit(MemberKind::Field);
  if (memberTypes & static_cast<int32_t>(MemberTypes::Method)) kinds |= KindBit(MemberKind::Method);
  if (memberTypes & static_cast<int32_t>(MemberTypes::Property)) kinds |= KindBit(MemberKind::Property);
  return Describe(type, Collect(type, kinds, name, flags));
}

Members GetMembers(const Type* type, int32_t flags) { return Describe(type, Collect(type, AllKinds, std::nullopt, flags)); }

const Type* GetInterface(const Type* type, std::string_view name, bool ignoreCase) {
  const Type* found = nullptr;
  for (const Type* i : type->AllInterfaces()) {
    if (NameMatches(i->FullName(), name, ignoreCase) || NameMatches(i->Name(), name, ignoreCase)) {
      // Full and short names both match, so two interfaces of the same short name in different
      // namespaces are ambiguous. The same interface listed twice is not.
      if (found != nullptr && found != i) throw AmbiguousMatchException();
      found = i;
    }
  }
  return found;
}

// ---- Invocation.

Any InvokeMember(const Type* type, std::string_view name, int32_t flags, const Any& target, std::span<const Any> args,
                 std::span<const std::string> namedParameters) {
  const int32_t access = flags & (InvokeMethod | CreateInstance | GetFieldFlag | SetFieldFlag | GetPropertyFlag |
                                  SetPropertyFlag);
  if (access == 0) {
    throw ArgumentException(
        "Must specify binding flags describing the invoke operation required (BindingFlags.InvokeMethod "
        "CreateInstance GetField SetField GetProperty SetProperty).",
        "bindingFlags");
  }
  // Without any lookup flag, public instance members are searched, and static ones too unless an
  // object is being created. Any low bit, even IgnoreCase alone, turns these defaults off, and
  // without Public nothing is then selected.
  if ((flags & 0xFF) == 0) {
    flags |= Instance | Public;
    if ((flags & CreateInstance) == 0) flags |= Static;
  }
  if (namedParameters.size() > args.size()) {
    throw ArgumentException("Named parameter array cannot be bigger than argument array.", "namedParameters");
  }
  if ((access & GetFieldFlag) && (access & SetFieldFlag)) {
    throw ArgumentException("Cannot specify both Get and Set on a field.", "bindingFlags");
  }
  if ((access & GetPropertyFlag) && (access & SetPropertyFlag)) {
    throw ArgumentException("Cannot specify both Get and Set on a property.", "bindingFlags");
  }
  // Host members have no parameter names to bind by.
  const bool named = !namedParameters.empty();

  if (access & CreateInstance) {
    if (access != CreateInstance) {
      throw ArgumentException("Cannot specify both CreateInstance and another access type.", "bindingFlags");
    }
    const std::vector<Found> ctors = Collect(type, KindBit(MemberKind::Constructor), std::nullopt, flags);
    // With named parameters no constructor is bound, so the call ends in the same exception as a
    // missing one.
    const Found* ctor = named ? nullptr : Bind(ctors, args);
    if (ctor == nullptr) throw MissingMethodException("Constructor on type '" + type->FullName() + "' not found.");
    return Wrapped([&] { return ctor->entry->invoke(Any(), args); });
  }

  // Fields are tried before methods and properties. When flags are combined, a field of that name
  // settles the call, by a result or an exception, and nothing further is looked up.
  if (access & (GetFieldFlag | SetFieldFlag)) {
    std::vector<Found> fields = Collect(type, KindBit(MemberKind::Field), name, flags);
    if (!fields.empty()) {
      const Found& f = fields[0];
      CheckTarget(f, target);
      if (access & GetFieldFlag) {
        if (!args.empty()) throw ArgumentException("No arguments can be provided to Get a field value.", "bindingFlags");
        return f.entry->get(f.entry->isStatic ? Any() : target);
      }
      if (args.size() != 1) {
        throw ArgumentException("Only the field value can be specified to set a field value.", "bindingFlags");
      }
      // An entry without a setter is treated as a constant.
      if (!f.entry->set) throw FieldAccessException("Cannot set a constant field.");
      CheckArgument(f.entry->resultType, args[0]);
      f.entry->set(f.entry->isStatic ? Any() : target, args[0]);
      return Any();
    }
    // The error is final only if field access was all the caller asked for; otherwise the search
    // goes on with methods and properties.
    if ((access & ~(GetFieldFlag | SetFieldFlag)) == 0) {
      throw MissingFieldException("Field '" + MemberName(type, name) + "' not found.");
    }
  }

  if ((access & InvokeMethod) && !named) {
    const std::vector<Found> methods = Collect(type, KindBit(MemberKind::Method), name, flags);
    // When no overload fits, the call falls through to the property step, which matters if both
    // kinds of access were requested.
    if (const Found* m = Bind(methods, args)) {
      CheckTarget(*m, target);
      return Wrapped([&] { return m->entry->invoke(m->entry->isStatic ? Any() : target, args); });
    }
  }

  if ((access & (GetPropertyFlag | SetPropertyFlag)) && !named) {
    const bool get = (access & GetPropertyFlag) != 0;
    std::vector<Found> properties;
    for (const Found& f : Collect(type, KindBit(MemberKind::Property) | KindBit(MemberKind::Field), name, flags)) {
      // Only properties with the needed accessor remain. Hiding has already happened in Collect,
      // so a derived property without a setter still hides a base one that has the same name and
      // parameters.
      if (f.entry->kind == MemberKind::Property && (get ? static_cast<bool>(f.entry->get) : static_cast<bool>(f.entry->set))) {
        properties.push_back(f);
      }
    }
    // For a set, the last argument is the value and takes no part in the choice. A match therefore
    // means that args holds at least one element, which makes args.back() below valid.
    if (const Found* p = Bind(properties, args, get ? 0 : 1)) {
      CheckTarget(*p, target);
      const Any self = p->entry->isStatic ? Any() : target;
      if (get) return Wrapped([&] { return p->entry->get(self); });
      CheckArgument(p->entry->resultType, args.back());
      return Wrapped([&] {
        p->entry->set(self, args.back());
        return Any();
      });
    }
  }

  // A request that included InvokeMethod reports a missing method, even if property access was
  // asked for as well.
  if (access & InvokeMethod) throw MissingMethodException("Method '" + MemberName(type, name) + "' not found.");
  throw MissingMemberException("Member '" + MemberName(type, name) + "' not found.");
}

// ---- Enumerations.

std::vector<std::string> GetEnumNames(const Type* type) {
  auto values = RequireEnum(type)->EnumValues();
  // Sorting as unsigned puts negative values last: -1, 0, 1 comes out as 0, 1, -1. The stable sort
  // keeps names that share a value in the order EnumValues gave them.
  std::stable_sort(values.begin(), values.end(),
                   [](const auto& a, const auto& b) { return static_cast<uint64_t>(a.second) < static_cast<uint64_t>(b.second); });
  std::vector<std::string> names;
  for (auto& v : values) names.push_back(std::move(v.first));
  return names;
}

std::vector<int64_t> GetEnumValues(const Type* type) {
  auto values = RequireEnum(type)->EnumValues();
  std::stable_sort(values.begin(), values.end(),
                   [](const auto& a, const auto& b) { return static_cast<uint64_t>(a.second) < static_cast<uint64_t>(b.second); });
  std::vector<int64_t> out;
  for (const auto& v : values) {
    // Equal values are adjacent after the sort, so comparing with the last one is enough: 0, 1, 1,
    // 2 gives 0, 1, 2. GetEnumNames keeps every name, so the two lists can differ in length.
    if (out.empty() || out.back() != v.second) out.push_back(v.second);
  }
  return out;
}

const Type* GetEnumUnderlyingType(const Type* type) { return RequireEnum(type)->UnderlyingType(); }

bool IsEnumDefined(const Type* type, const Any& value) {
  if (value.IsNull()) throw ArgumentNullException("Value cannot be null.", "value");
  RequireEnum(type);
  // A string is compared with the member names exactly, including case; it is not parsed as a
  // number.
  if (value.Is<std::string>()) {
    auto values = type->EnumValues();
    const std::string& text = value.AsString();
    return std::any_of(values.begin(), values.end(), [&](const auto& p) { return p.first == text; });
  }
  const Type* from = value.GetType();
  if (value.Kind() == AnyKind::Enum) {
    // A value of another enumeration is refused even if its number is defined here.
    if (from != type) {
      throw ArgumentException("Object must be the same type as the enum. The type passed in was '" + from->FullName() +
                              "'; the enum type was '" + type->FullName() + "'.");
    }
    return Defined(type, value.EnumValue());
  }
  if (!from->IsPrimitive()) throw InvalidOperationException("Unknown enum type.");
  // No widening is done: an Int16 passed for an enumeration based on Int32 throws, even when its
  // number is defined.
  if (from != type->UnderlyingType()) {
    throw ArgumentException("Enum underlying type and the object must be same type or object must be a String. Type "
                            "passed in was '" + from->FullName() + "'; the enum underlying type was '" +
                            type->UnderlyingType()->FullName() + "'.");
  }
  return Defined(type, *IntegerOf(value));
}

std::optional<std::string> GetEnumName(const Type* type, const Any& value) {
  if (value.IsNull()) throw ArgumentNullException("Value cannot be null.", "value");
  RequireEnum(type);
  // Less strict than IsEnumDefined: an integer of any width or a value of another enumeration is
  // accepted, and only its number counts. A string has no integer value and is refused.
  std::optional<int64_t> v = IntegerOf(value);
  if (!v) {
    throw ArgumentException("The value passed in must be an enum base or an underlying type for an enum, such as an "
                            "Int32.",
                            "value");
  }
  return type->EnumName(*v);
}

}  // namespace System::Reflection
