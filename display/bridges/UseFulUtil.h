// The native confirmation dialogs of the Java side, with the answer passed back to a one-shot callback, and two
// components that carry nothing but what scenes put in them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Ref.h"

// Lives on the scene object "ThirdUtil", which survives scene loads; the Java side answers by calling Confirm or
// Cancel on that object by name. Each callback runs at most once per dialog.
class UseFulUtil : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", UseFulUtil, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char kObjectName[] = "ThirdUtil";

  UseFulUtil();

  static UseFulUtil* Instance();
  static void set_dialogClassName(std::string name);

  void ShowDialogOne(const std::string& msg, const std::string& title, std::function<void()> confirmCallback);
  void ShowDialogTwo(const std::string& msg, const std::string& title, std::function<void()> comfirmCallBack,
                     std::function<void()> cancelCallBack);
  // The text the Java side sends is ignored.
  void Confirm(const std::string& data);
  void Cancel(const std::string& data);

  // For tests: forgets the instance.
  static void ResetStatics();

private:
  void CallDialog(const char* method, const std::string& msg, const std::string& title);

  std::function<void()> _confirmCallBack;
  std::function<void()> _cancelCallBack;
};

// Holds a list of component references filled in the scene; no behaviour.
class IOSDummyDic : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", IOSDummyDic, HalvaneEngine::FrameBehaviour);

public:
  IOSDummyDic() = default;
  std::vector<System::Ref<HalvaneEngine::Component>> list;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;
};

// No key store on this platform: the class carries nothing.
class KeyChain {
public:
  KeyChain() = default;
};
