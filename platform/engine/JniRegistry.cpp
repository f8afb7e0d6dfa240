// The fake Java VM behind the engine's Android bridge: class table, object ids, call record.
#include "platform/engine/JniRegistry.h"

#include <algorithm>
#include <utility>

#include "platform/engine/JniObject.h"

namespace HalvaneEngine {

using System::Any;
using System::Ref;

// A missing field reads as null, the same as a field that holds null; HasField tells the two
// apart.
System::Any JniInstance::Field(const std::string& name) const {
  std::lock_guard lock(_mutex);
  auto it = _fields.find(name);
  return it == _fields.end() ? Any() : it->second;
}

// Creates the field if it is absent. The bridge's SetField checks HasField first, so only direct
// callers can add fields this way.
void JniInstance::SetField(const std::string& name, System::Any value) {
  std::lock_guard lock(_mutex);
  _fields[name] = std::move(value);
}

bool JniInstance::HasField(const std::string& name) const {
  std::lock_guard lock(_mutex);
  return _fields.count(name) != 0;
}

JniFakeClass& JniFakeClass::StaticMethod(std::string name, JniMethod method) {
  _staticMethods[std::move(name)] = std::move(method);
  return *this;
}

JniFakeClass& JniFakeClass::Method(std::string name, JniMethod method) {
  _methods[std::move(name)] = std::move(method);
  return *this;
}

JniFakeClass& JniFakeClass::StaticField(std::string name, System::Any value) {
  _staticFields[std::move(name)] = std::move(value);
  return *this;
}

JniFakeClass& JniFakeClass::Field(std::string name, System::Any initial) {
  _fields[std::move(name)] = std::move(initial);
  return *this;
}

JniFakeClass& JniFakeClass::Constructor(JniMethod constructor) {
  _constructor = std::move(constructor);
  return *this;
}

namespace {

struct State {
  // Guards the tables only; fakes run with it released. Recursive because a class may be defined from inside
  // a default's setup.
  std::recursive_mutex mutex;
  std::map<std::string, JniFakeClass> classes;
  std::vector<JniCallRecord> calls;
  // NextRawId adds 0x10 before it returns, so the first id is 0x10010 and the next 0x10020. That
  // leaves 0 free to mean "no object" in call records. Reset does not rewind the counter, so ids
  // given after a reset differ from earlier ones.
  intptr_t nextRawId = 0x10000;
  bool defaultsMade = false;
};

State& S() {
  // Leaked: handles held by statics may be released after other statics are gone.
  static State* state = new State();
  return *state;
}

intptr_t NextRawId(State& s) {
  s.nextRawId += 0x10;
  return s.nextRawId;
}

// The registry's lock must be held.
void EnsureDefaultsLocked(State& s) {
  // The defaults are made on first use. Reset takes the lock again on the same thread, which works
  // because the mutex is recursive.
  if (!s.defaultsMade) JniRegistry::Reset();
}

[[noreturn]] void ThrowClassNotFound(const std::string& name) {
  throw JniException("java.lang.ClassNotFoundException: " + name);
}

// The registry's lock must be held.
JniFakeClass& FindClassLocked(State& s, const std::string& name) {
  EnsureDefaultsLocked(s);
  auto it = s.classes.find(name);
  if (it == s.classes.end()) ThrowClassNotFound(name);
  return it->second;
}

// What a fake sees: handles become the Java objects they stand for.
std::vector<Any> Unwrap(std::span<const Any> args) {
  std::vector<Any> out;
  out.reserve(args.size());
  for (const Any& arg : args) {
    if (arg.Is<Ref<JniObject>>()) {
      auto handle = arg.As<Ref<JniObject>>();
      // A disposed handle has no instance either, so without this check it would fall through
      // below and reach the fake as a plain handle.
      if (handle->IsDisposed()) throw System::ObjectDisposedException("Cannot access a disposed object.");
      if (handle->Instance()) {
        out.emplace_back(handle->Instance());
        continue;
      }
    }
    // Plain values, and handles with no Java object behind them, go through as they are.
    out.push_back(arg);
  }
  return out;
}

}  // namespace

void JniRegistry::Record(JniCallRecord record) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Must come before the push: the first use runs Reset, which clears the calls and would wipe the
  // new record.
  EnsureDefaultsLocked(s);
  s.calls.push_back(std::move(record));
}

// The returned reference points into the map, where adding other classes does not move it, but
// Reset destroys it. The lock is released on return, so the builder calls that follow run without
// it.
JniFakeClass& JniRegistry::DefineClass(const std::string& name) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsureDefaultsLocked(s);
  JniFakeClass& c = s.classes[name];
  // Redefining a class empties its old entry in place and gives it a new id. Objects made earlier
  // keep their fields, but their methods are looked up by class name and so come from the new
  // definition.
  c = JniFakeClass();
  c._name = name;
  c._rawId = NextRawId(s);
  return c;
}

bool JniRegistry::HasClass(const std::string& name) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsureDefaultsLocked(s);
  return s.classes.count(name) != 0;
}

void JniRegistry::Reset() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Set before anything is defined: DefineClass checks this flag, and would call Reset again
  // without end if it were still false.
  s.defaultsMade = true;
  s.classes.clear();
  s.calls.clear();
  auto recordOnly = [](const JniInvocation&) { return Any(); };
  DefineClass(kActivityClass)
      .StaticMethod("setHalvaneGameObject", recordOnly)
      .Method("Restart", recordOnly)
      .Method("getContentResolver", [](const JniInvocation&) { return Any(NewInstance(kContentResolverClass)); })
      .Method("getApplicationContext", [](const JniInvocation&) { return Any(NewInstance(kContextClass)); });
  DefineAndroidSystemClasses();
  // The activity class must be defined by now, or this raises ClassNotFoundException. It has no
  // constructor at this point, so no fake code runs under the lock held here.
  Ref<JniInstance> activity = NewInstance(kActivityClass);
  s.calls.clear();  // making the default activity is not a call of the game's
  // The field holds one object, so repeated reads of it give the same raw id until it is set again
  // or the registry is reset.
  DefineClass(kPlayerClass).StaticField(kActivityField, Any(activity));
}

void JniRegistry::DefineAndroidSystemClasses() {
  auto recordOnly = [](const JniInvocation&) { return Any(); };
  DefineClass(kContentResolverClass);
  DefineClass(kContextClass);
  DefineClass(kBuildVersionClass).StaticField("SDK_INT", Any(kDefaultApiLevel));
  // The size is tested first because Arg(1) raises on a missing argument. So (resolver,
  // "android_id") gives the id, while (resolver, "other"), a lone resolver or a name that is not a
  // string gives null.
  DefineClass(kSettingsSecureClass).StaticMethod("getString", [](const JniInvocation& call) -> Any {
    // (resolver, name): only the Android id is known.
    if (call.args.size() >= 2 && call.Arg(1).Is<std::string>() && call.Arg(1).As<std::string>() == "android_id")
      return Any(std::string(kDefaultAndroidId));
    return Any();
  });
  DefineClass(kToastClass)
      .StaticField("LENGTH_SHORT", Any(int32_t{0}))
      .StaticField("LENGTH_LONG", Any(int32_t{1}))
      .Field("text", Any())
      .Field("duration", Any(int32_t{0}))
      .StaticMethod("makeText",
                    [](const JniInvocation& call) -> Any {
                      // (context, text, duration)
                      Ref<JniInstance> toast = NewInstance(kToastClass);
                      // With fewer than three arguments the toast keeps its declared values, a
                      // null text and duration 0.
                      if (call.args.size() >= 3) {
                        toast->SetField("text", call.Arg(1));
                        toast->SetField("duration", call.Arg(2));
                      }
                      return Any(toast);
                    })
      .Method("show", recordOnly);
}

// Returns a copy taken under the lock, so the caller can walk it while other threads go on
// recording.
std::vector<JniCallRecord> JniRegistry::Calls() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.calls;
}

std::vector<JniCallRecord> JniRegistry::CallsOf(std::string_view member) {
  std::vector<JniCallRecord> out;
  // Calls() gives a private copy, so moving records out of it leaves the registry's own list
  // intact.
  for (auto& record : Calls()) {
    if (record.member == member) out.push_back(std::move(record));
  }
  return out;
}

void JniRegistry::ClearCalls() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.calls.clear();
}

// Records nothing itself, so objects that fakes create do not show up among the calls; Construct
// adds the record for those made through the bridge.
Ref<JniInstance> JniRegistry::NewInstance(const std::string& className, std::span<const Any> args) {
  State& s = S();
  JniMethod constructor;
  Ref<JniInstance> instance;
  {
    std::lock_guard lock(s.mutex);
    JniFakeClass& c = FindClassLocked(s, className);
    instance = System::MakeRef<JniInstance>(className, NextRawId(s));
    // The initial values are in place before the constructor runs, so it can read or replace them.
    for (const auto& [name, initial] : c._fields) instance->SetField(name, initial);
    // Copied so that it can run after the lock is released, even if the class is redefined
    // meanwhile.
    constructor = c._constructor;
  }
  if (constructor) {
    // Arguments are unwrapped only for a constructor. Without one they are ignored, and a disposed
    // handle among them raises nothing.
    std::vector<Any> unwrapped = Unwrap(args);
    static const std::string kInit = "<init>";
    // The constructor's result is dropped. If it throws, the exception reaches the caller and the
    // new object is not returned.
    constructor(JniInvocation{className, kInit, instance, unwrapped});
  }
  return instance;
}

Ref<JniInstance> JniRegistry::Construct(const std::string& className, std::span<const Any> args) {
  Record(JniCallRecord{JniCallKind::New, className, "<init>", std::vector<Any>(args.begin(), args.end()), 0});
  return NewInstance(className, args);
}

intptr_t JniRegistry::ClassRawId(const std::string& className) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  EnsureDefaultsLocked(s);
  return FindClassLocked(s, className)._rawId;
}

// A null self selects the static table. Calling "Restart" with 500 on the activity records a Call
// with the object's id and finds it among the instance methods; the same name through CallStatic
// records target 0 and raises NoSuchMethodError.
Any JniRegistry::Invoke(const std::string& className, const Ref<JniInstance>& self, const std::string& method,
                        std::span<const Any> args) {
  // Recorded before the lookup, so a call that fails is still listed, with its arguments as passed
  // and not unwrapped.
  Record(JniCallRecord{self ? JniCallKind::Call : JniCallKind::CallStatic, className, method,
                       std::vector<Any>(args.begin(), args.end()), self ? self->RawId() : 0});
  State& s = S();
  JniMethod body;
  {
    std::lock_guard lock(s.mutex);
    JniFakeClass& c = FindClassLocked(s, className);
    auto& table = self ? c._methods : c._staticMethods;
    auto it = table.find(method);
    if (it == table.end()) {
      throw JniException(std::string("java.lang.NoSuchMethodError: no ") + (self ? "non-static" : "static") +
                         " method with name='" + method + "' in class " + className);
    }
    body = it->second;
  }
  // JniInvocation holds only a span and references, so this vector has to live until the body
  // returns, and a fake must copy what it wants to keep.
  std::vector<Any> unwrapped = Unwrap(args);
  // A method defined with an empty function returns null, where calling it would throw
  // std::bad_function_call.
  return body ? body(JniInvocation{className, method, self, unwrapped}) : Any();
}

Any JniRegistry::GetField(const std::string& className, const Ref<JniInstance>& self, const std::string& field) {
  Record(JniCallRecord{self ? JniCallKind::Get : JniCallKind::GetStatic, className, field, {},
                       self ? self->RawId() : 0});
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Needed for instance reads too, as it raises ClassNotFoundException if the class is no longer
  // defined.
  JniFakeClass& c = FindClassLocked(s, className);
  if (self) {
    // Looks at the object's own fields, not the class's declared ones, so a field added by a fake
    // can be read as well. The object's mutex is taken inside the registry's lock; JniInstance
    // never takes the registry's lock, so the two cannot deadlock.
    if (self->HasField(field)) return self->Field(field);
  } else {
    auto it = c._staticFields.find(field);
    if (it != c._staticFields.end()) return it->second;
  }
  throw JniException(std::string("java.lang.NoSuchFieldError: no ") + (self ? "non-static" : "static") +
                     " field with name='" + field + "' in class " + className);
}

void JniRegistry::SetField(const std::string& className, const Ref<JniInstance>& self, const std::string& field,
                           const Any& value) {
  Record(JniCallRecord{self ? JniCallKind::Set : JniCallKind::SetStatic, className, field, {value},
                       self ? self->RawId() : 0});
  State& s = S();
  // A handle is stored as its Java object, so disposing the handle later does not affect the
  // field. A disposed handle raises here, after the call is recorded but before the field changes.
  std::vector<Any> unwrapped = Unwrap(std::span<const Any>(&value, 1));
  std::lock_guard lock(s.mutex);
  JniFakeClass& c = FindClassLocked(s, className);
  if (self) {
    // Only an existing field can be set, though a value of another kind is accepted. Setting the
    // static "SDK_INT" to 30, for example, replaces the default 28 until the class is redefined or
    // the registry is reset.
    if (self->HasField(field)) {
      self->SetField(field, unwrapped[0]);
      return;
    }
  } else {
    auto it = c._staticFields.find(field);
    if (it != c._staticFields.end()) {
      it->second = unwrapped[0];
      return;
    }
  }
  throw JniException(std::string("java.lang.NoSuchFieldError: no ") + (self ? "non-static" : "static") +
                     " field with name='" + field + "' in class " + className);
}

}  // namespace HalvaneEngine
