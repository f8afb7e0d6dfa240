// Container: the screen and panel node of the engine UI that scripts drive, its dispatcher, events and the modal
// layer.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/JSValue.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {
class SceneObject;
class Transform;
namespace UI {
class Image;
}
}  // namespace HalvaneEngine

namespace PalvoGames {

class CEvent : public System::Object {
  DRUNE_CLASS("PalvoGames", CEvent, System::Object);

public:
  static constexpr const char* ADDED = "ADDED";
  static constexpr const char* REMOVED = "REMOVED";
  static constexpr const char* COMPLETE = "COMPLETE";
  static constexpr const char* CHANGE = "CHANGE";
  static constexpr const char* OPEN = "OPEN";
  static constexpr const char* CLOSE = "CLOSE";

  CEvent() = default;
  explicit CEvent(std::optional<std::string> type) : _type(std::move(type)) {}
  CEvent(std::optional<std::string> type, System::Any data) : _type(std::move(type)), _data(std::move(data)) {}

  const System::Any& target() const { return _target; }
  void set_target(System::Any value) { _target = std::move(value); }
  const std::optional<std::string>& type() const { return _type; }
  const System::Any& data() const { return _data; }

protected:
  void set_type(std::optional<std::string> value) { _type = std::move(value); }

private:
  System::Any _target;
  std::optional<std::string> _type;
  System::Any _data;
};

// A multicast callback taking one event. Two callbacks are equal when they have the same target and method;
// combining appends, removal takes the last occurrence, and calls run in the order added.
class CEventHandler {
public:
  using Call = std::function<void(CEvent*)>;

  CEventHandler() = default;
  // A callback identified by a target and a method key of the caller's choosing.
  static CEventHandler Bind(const void* target, std::string method, Call call);
  template <class T>
  static CEventHandler Of(T* target, void (T::*method)(CEvent*)) {
    std::string key(sizeof(method), '\0');
    std::memcpy(key.data(), &method, sizeof(method));
    return Bind(target, std::move(key), [target, method](CEvent* e) { (target->*method)(e); });
  }

  bool empty() const { return _parts.empty(); }
  size_t size() const { return _parts.size(); }
  bool Contains(const CEventHandler& value) const;
  CEventHandler Combined(const CEventHandler& value) const;
  CEventHandler Removed(const CEventHandler& value) const;
  void Invoke(CEvent* evt) const;
  bool operator==(const CEventHandler& other) const;

private:
  struct Part {
    const void* target = nullptr;
    std::string method;
    Call call;
    bool operator==(const Part& o) const { return target == o.target && method == o.method; }
  };
  std::vector<Part> _parts;
};

class EventDispatcher : public System::Object {
  DRUNE_CLASS("PalvoGames", EventDispatcher, System::Object);

public:
  EventDispatcher() = default;

  virtual void AddEventListener(const std::string& type, const CEventHandler& listener);
  virtual bool HasEventListener(const std::string& type, const CEventHandler& listener);
  virtual void RemoveEventListener(const std::string& type, const CEventHandler& listener);
  virtual void RemoveEventListeners(const std::string& type);
  virtual void DispatchEvent(CEvent* evt);
  virtual void DispatchEvent(const std::string& type, const System::Any& data);

private:
  // An entry whose last callback went stays, empty.
  std::map<std::string, CEventHandler> _eventListeners;
};

}  // namespace PalvoGames

namespace Quick {

class Container : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", Container, HalvaneEngine::FrameBehaviour);

public:
  Container();
  ~Container() override;

  virtual void Init() {}
  virtual void SetScriptInstance(const System::Ref<JsObject>& obj);
  virtual JSValue GetScriptInstanceValue() const;
  virtual void AddEventListener(const std::string& type, const PalvoGames::CEventHandler& listener);
  virtual void RemoveEventListener(const std::string& type, const PalvoGames::CEventHandler& listener);
  virtual bool HasEventListener(const std::string& type, const PalvoGames::CEventHandler& listener);
  virtual void DispatchEvent(PalvoGames::CEvent* evt);
  virtual void DispatchEvent(const std::string& type, const System::Any& data);
  virtual void OnEnter();
  virtual void OnExit();
  // The exit request of a removal; the removal completes when callBack runs (at once here, later in an
  // override that animates the exit).
  virtual void BeginExit(std::function<void()> callBack);
  virtual void AddChild(Container* child);
  // The engine appends the child as the last sibling whatever the index.
  virtual void AddChild(Container* child, int32_t index);
  virtual void RemoveChild(Container* child, bool dispose);
  virtual void MoveChildToTopLayer(Container* child);
  virtual int32_t GetChildIndex(Container* child);
  virtual int32_t GetChildIndex(HalvaneEngine::Transform* child);
  virtual void SetChildIndex(Container* child, int32_t index);
  virtual void SetChildIndex(HalvaneEngine::Transform* child, int32_t index);
  virtual Container* GetChildAt(int32_t index);
  virtual HalvaneEngine::Transform* GetChildTransformAt(int32_t index);
  virtual void SwapChildren(HalvaneEngine::Transform* a, HalvaneEngine::Transform* b);
  virtual void SwapChildren(int32_t i, int32_t j);
  // Reorders the direct children by the comparison (less-than) and gives them their sibling indices in that order.
  virtual void SortChildren(const std::function<bool(HalvaneEngine::Transform*, HalvaneEngine::Transform*)>& less);
  virtual bool Contains(HalvaneEngine::Transform* t);
  virtual void RemoveFromParent(bool dispose);
  virtual void Destroy(float t);
  virtual void Stop();
  virtual void Unload() {}

  Container* Parent() const;
  int32_t numChildren() const;
  void UnloadUnusedAssets(const System::Ref<JsFunction>& callback);

  template <class T>
  static System::Ref<T> InstantiateWithGameObject(HalvaneEngine::SceneObject* go);

  const System::Ref<JsObject>& scriptInstance() const { return _scriptInstance; }

private:
  System::Ref<PalvoGames::EventDispatcher> _eventDispatcher;
  System::Ref<JsObject> _scriptInstance;
  System::Ref<JsFunction> _onEnterFunc, _onExitFunc;
};

// The one dimming layer: black at half opacity over its whole parent.
class ModalLayer : public Container {
  DRUNE_CLASS("Quick", ModalLayer, Container);

public:
  ModalLayer() = default;
  static ModalLayer* Instance();
  void Init() override;
  HalvaneEngine::UI::Image* image() const { return _image.get(); }

private:
  System::Ref<HalvaneEngine::UI::Image> _image;
  static System::Ref<ModalLayer> _instance;
};

}  // namespace Quick

#include "platform/engine/SceneObject.h"

namespace Quick {

template <class T>
System::Ref<T> Container::InstantiateWithGameObject(HalvaneEngine::SceneObject* go) {
  if (go == nullptr) throw System::NullReferenceException();
  System::Ref<T> c = go->AddComponent<T>();
  c->Init();
  return c;
}

}  // namespace Quick
