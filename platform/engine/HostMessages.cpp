// The table of host-callable methods per component class, and delivery by object name.
#include "platform/engine/HostMessages.h"

#include <utility>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace HalvaneEngine {

namespace {

struct Entry {
  const System::Type* type;
  std::string method;
  std::function<void(Component&, const std::string&)> handler;
};

std::vector<Entry>& Table() {
  static std::vector<Entry> table;
  return table;
}

}  // namespace

void HostMessages::Add(const System::Type* type, const std::string& method, Handler handler) {
  for (Entry& e : Table()) {
    if (e.type == type && e.method == method) {
      e.handler = std::move(handler);
      return;
    }
  }
  Table().push_back(Entry{type, method, std::move(handler)});
}

bool HostMessages::Send(std::string_view objectName, std::string_view method, const std::string& text) {
  System::Ref<SceneObject> target = SceneObject::Find(objectName);
  if (!target) return false;
  // A copy of the list: a handler may add or remove components.
  const std::vector<System::Ref<Component>> components = target->components();
  bool taken = false;
  for (const auto& c : components) {
    if (!IsAlive(c)) continue;
    for (const Entry& e : Table()) {
      if (e.method != method || !e.type->IsAssignableFrom(c->GetType())) continue;
      e.handler(*c, text);
      taken = true;
      break;
    }
  }
  return taken;
}

}  // namespace HalvaneEngine
