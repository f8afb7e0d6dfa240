// The stand-in Java side of the engine's Android bridge: fake classes and objects, and a record of every call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// What the bridge raises for a Java-side failure; its message is the Java exception's text
// ("java.lang.NoSuchMethodError: ...", "java.lang.ClassNotFoundException: ...").
// (The macro inherits Base's constructors by Base's own name, so the base is named through an alias.)
using JniExceptionBase = System::Exception;
DRUNE_EXCEPTION(JniException, JniExceptionBase);

// One object on the Java side. Its fields start as the class's declared instance fields.
class JniInstance : public System::Object {
  DRUNE_CLASS("HalvaneEngine", JniInstance, System::Object);

public:
  JniInstance(std::string className, intptr_t rawId) : _className(std::move(className)), _rawId(rawId) {}

  const std::string& ClassName() const { return _className; }
  intptr_t RawId() const { return _rawId; }

  // Java code (the fakes) reads and writes fields freely; the bridge's Get/Set go through the class's rules.
  System::Any Field(const std::string& name) const;
  void SetField(const std::string& name, System::Any value);
  bool HasField(const std::string& name) const;

private:
  std::string _className;
  intptr_t _rawId;
  mutable std::mutex _mutex;
  std::map<std::string, System::Any> _fields;
};

// What a fake method or constructor receives. For instance methods and constructors `self` is the Java object;
// for static methods it is null. Arguments are as the caller passed them, except that bridge handles
// (JniObject) arrive as the Java objects they stand for (Ref<JniInstance>).
struct JniInvocation {
  const std::string& className;
  const std::string& method;
  System::Ref<JniInstance> self;
  std::span<const System::Any> args;

  // Argument i; a missing one raises IndexOutOfRangeException.
  const System::Any& Arg(size_t i) const {
    if (i >= args.size()) throw System::IndexOutOfRangeException();
    return args[i];
  }
};

// A fake method: returns the Java result (Null for void). A Ref<JniInstance> result reaches the caller as a new
// JniObject handle. It may throw JniException to act as a Java exception.
using JniMethod = std::function<System::Any(const JniInvocation& call)>;

// Builder of one fake class, returned by JniRegistry::DefineClass. Defining a name again replaces it.
class JniFakeClass {
public:
  JniFakeClass& StaticMethod(std::string name, JniMethod method);
  JniFakeClass& Method(std::string name, JniMethod method);
  JniFakeClass& StaticField(std::string name, System::Any value);
  // An instance field with its initial value in every new object.
  JniFakeClass& Field(std::string name, System::Any initial);
  // Runs after the object is made, with the constructor arguments; without one, any arguments are accepted.
  JniFakeClass& Constructor(JniMethod constructor);

private:
  friend class JniRegistry;
  std::string _name;
  intptr_t _rawId = 0;
  std::map<std::string, JniMethod> _staticMethods;
  std::map<std::string, JniMethod> _methods;
  std::map<std::string, System::Any> _staticFields;
  std::map<std::string, System::Any> _fields;
  JniMethod _constructor;
};

enum class JniCallKind : int32_t { New, Call, CallStatic, Get, Set, GetStatic, SetStatic };

// One call through the bridge, in the order the bridge saw them.
struct JniCallRecord {
  JniCallKind kind = JniCallKind::Call;
  std::string className;
  std::string member;              // method or field name; "<init>" for New
  std::vector<System::Any> args;   // as passed (a Set's value is its one argument)
  intptr_t target = 0;             // the Java object's raw id for instance calls, else 0
};

// The fake Java VM. Calls are thread-safe; a fake's own code runs without the registry's lock held, so it may
// call back into the bridge. Define classes (and fill the builder DefineClass returns) while no other thread
// uses the bridge, as a test or the demo does at set-up. Reset() leaves the classes every run of the engine
// has (below).
class JniRegistry {
public:
  // The engine's player class and its static field holding the host activity.
  static constexpr const char kPlayerClass[] = "com.halvane.player.HalvanePlayer";
  static constexpr const char kActivityField[] = "currentActivity";
  // The class of that activity. Its static "setHalvaneGameObject" (object name) and instance "Restart" (delay
  // in ms) are defined and only recorded; tests and the demo define more.
  static constexpr const char kActivityClass[] = "com.halvane.player.HalvanePlayerActivity";

  // The activity's "getContentResolver" and "getApplicationContext" give new objects of these classes.
  static constexpr const char kContentResolverClass[] = "android.content.ContentResolver";
  static constexpr const char kContextClass[] = "android.content.Context";
  // Android system classes every run has: the SDK level, the secure settings (only "android_id" has a value;
  // other names give null) and toasts ("makeText" keeps its text and duration in the fields "text" and
  // "duration"; "show" is only recorded).
  static constexpr const char kBuildVersionClass[] = "android.os.Build$VERSION";
  static constexpr const char kSettingsSecureClass[] = "android.provider.Settings$Secure";
  static constexpr const char kToastClass[] = "android.widget.Toast";
  static constexpr int32_t kDefaultApiLevel = 28;
  static constexpr const char kDefaultAndroidId[] = "d7e1a9c04b5f3a62";

  static JniFakeClass& DefineClass(const std::string& name);
  static bool HasClass(const std::string& name);
  // Forgets every class, object id and call, then defines the defaults again.
  static void Reset();

  static std::vector<JniCallRecord> Calls();
  // Only the calls of one member name (any kind).
  static std::vector<JniCallRecord> CallsOf(std::string_view member);
  static void ClearCalls();

  // A new Java object of a class (running its constructor), as a fake would create one to return it.
  static System::Ref<JniInstance> NewInstance(const std::string& className, std::span<const System::Any> args = {});

  // The bridge's entries, used by JniObject and JniClass. They record the call, then run it; unknown classes,
  // methods and fields raise JniException.
  static System::Ref<JniInstance> Construct(const std::string& className, std::span<const System::Any> args);
  static intptr_t ClassRawId(const std::string& className);
  static System::Any Invoke(const std::string& className, const System::Ref<JniInstance>& self,
                            const std::string& method, std::span<const System::Any> args);
  static System::Any GetField(const std::string& className, const System::Ref<JniInstance>& self,
                              const std::string& field);
  static void SetField(const std::string& className, const System::Ref<JniInstance>& self, const std::string& field,
                       const System::Any& value);

private:
  static void Record(JniCallRecord record);
  static void DefineAndroidSystemClasses();
};

}  // namespace HalvaneEngine
