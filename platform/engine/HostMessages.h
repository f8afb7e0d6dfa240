// Messages from the platform side to a named scene object: a method name and one text, as the host delivers them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Component classes name the methods the host may call on them; Send delivers a message to every component of
// the first active object with the name whose class (or a base) took that method name. Main thread only.
class HostMessages {
public:
  HostMessages() = delete;

  template <class T>
  static void Register(const std::string& method, void (T::*member)(const std::string&)) {
    Add(System::TypeOf<T>(), method,
        [member](Component& c, const std::string& text) { (static_cast<T&>(c).*member)(text); });
  }
  // False when no such object is active or none of its components takes the method.
  static bool Send(std::string_view objectName, std::string_view method, const std::string& text);

private:
  using Handler = std::function<void(Component&, const std::string&)>;
  static void Add(const System::Type* type, const std::string& method, Handler handler);
};

}  // namespace HalvaneEngine
