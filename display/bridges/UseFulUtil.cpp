// The dialog helper over the Java side, its host-message entries, and the holder component.
#include "display/bridges/UseFulUtil.h"

#include <mutex>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/HostMessages.h"
#include "platform/engine/JniClass.h"
#include "platform/engine/SceneObject.h"

namespace {

// Shows a dialog through a static Java method and runs the matching callback when the answer comes
// back as a host message. ShowDialogOne and ShowDialogTwo store their callbacks and then go
// through CallDialog; Confirm or Cancel later takes the stored callback out and runs it. The
// callbacks live in the persistent instance, so a new dialog replaces the ones it sets. The second
// component only carries a list of references through cloning.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<UseFulUtil>(),
                                          HalvaneEngine::ComponentRegistry::Register<IOSDummyDic>(), true);

System::Ref<UseFulUtil>& StoredInstance() {
  static System::Ref<UseFulUtil> instance;
  return instance;
}

std::string& DialogClass() {
  static std::string name = "com.drune.dialog.ConfirmDialog";
  return name;
}

}  // namespace

UseFulUtil::UseFulUtil() {
  // Registered here, not at load, so that the entries exist whenever a component can receive them.
  static std::once_flag once;
  // The constructor runs for each component made, but the entries are registered by type, so once
  // per process is enough.
  std::call_once(once, [] {
    HalvaneEngine::HostMessages::Register<UseFulUtil>("Confirm", &UseFulUtil::Confirm);
    HalvaneEngine::HostMessages::Register<UseFulUtil>("Cancel", &UseFulUtil::Cancel);
  });
}

UseFulUtil* UseFulUtil::Instance() {
  System::Ref<UseFulUtil>& stored = StoredInstance();
  if (!HalvaneEngine::IsAlive(stored)) {
    auto go = System::MakeRef<HalvaneEngine::SceneObject>(kObjectName);
    HalvaneEngine::EngineObject::DontDestroyOnLoad(go.get());
    stored = go->AddComponent<UseFulUtil>();
  }
  return stored.get();
}

void UseFulUtil::set_dialogClassName(std::string name) { DialogClass() = std::move(name); }

void UseFulUtil::ResetStatics() { StoredInstance() = nullptr; }

void UseFulUtil::CallDialog(const char* method, const std::string& msg, const std::string& title) {
  // The class name is read at each call, so a name set through set_dialogClassName applies from
  // the next dialog on.
  HalvaneEngine::JniClass cls(DialogClass());
  // The class handle is released on every path, a failing call included.
  try {
    cls.CallStatic(method, {System::Any(msg), System::Any(title)});
  } catch (...) {
    cls.Dispose();
    // Rethrown so that the failure still reaches the caller of ShowDialogOne or ShowDialogTwo.
    throw;
  }
  cls.Dispose();
}

void UseFulUtil::ShowDialogOne(const std::string& msg, const std::string& title,
                               std::function<void()> confirmCallback) {
  // Stored before the Java call, so that an answer arriving early finds its callback.
  _confirmCallBack = std::move(confirmCallback);
  CallDialog("ShowDialogConfirm", msg, title);
}

void UseFulUtil::ShowDialogTwo(const std::string& msg, const std::string& title, std::function<void()> comfirmCallBack,
                               std::function<void()> cancelCallBack) {
  _confirmCallBack = std::move(comfirmCallBack);
  _cancelCallBack = std::move(cancelCallBack);
  CallDialog("ShowDialogConfirmCancel", msg, title);
}

void UseFulUtil::Confirm(const std::string&) {
  if (!_confirmCallBack) return;
  // Taken out and cleared before it runs: the callback may show another dialog, and clearing
  // afterwards would wipe the callback just stored for it. The explicit null is needed because a
  // moved-from std::function is left in an unspecified state. A second Confirm then finds nothing
  // and returns.
  auto callback = std::move(_confirmCallBack);
  _confirmCallBack = nullptr;
  callback();
}

void UseFulUtil::Cancel(const std::string&) {
  if (!_cancelCallBack) return;
  // Same order as in Confirm, so that the callback can show a dialog with a new cancel callback.
  auto callback = std::move(_cancelCallBack);
  _cancelCallBack = nullptr;
  callback();
}

void IOSDummyDic::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<IOSDummyDic&>(clone);
  // Emptied first so that entries already in the clone's list are not kept beside the mapped ones.
  c.list.clear();
  for (const auto& r : list) c.list.push_back(map.Map(r));
}
