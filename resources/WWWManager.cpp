// The download queue and its routine over the engine's web requests.
#include "resources/WWWManager.h"

#include <cmath>
#include <exception>

#include "host/util/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetPackWebRequest.h"
#include "platform/system/Exception.h"
#include "resources/HiddenService.h"

namespace Quick {

using HalvaneEngine::AssetPackWebRequest;
using HalvaneEngine::EngineWebRequest;

namespace {

// Both handlers log under the given label and return normally, so for these exceptions the caller
// goes on with its next statement. Download relies on this to reach loadOverCallBack after a
// callback has failed.
void Guarded(const char* what, const std::function<void()>& call) {
  try {
    call();
  } catch (const System::Exception& e) {
    Log::Error(what, e.ToString());
  } catch (const std::exception& e) {
    Log::Error(what, e.what());
  }
}

}  // namespace

std::string& WWWManagerScript::path() {
  static std::string root;
  return root;
}

void WWWManagerScript::Awake() { path() = HalvaneEngine::Application::streamingAssetsPath() + "/"; }

// A remote path goes out unchanged and the hook does not see it. For a local one the hook edits a
// copy: if it returns true the copy is the URL, if it returns false its edits are dropped and the
// original path is put behind the root.
std::string WWWManagerScript::ResolveUrl(const std::string& path, bool isRemote) const {
  if (isRemote) return path;
  if (fixUrlDelegate_) {
    std::string fixed = path;
    if (fixUrlDelegate_(fixed)) return fixed;
  }
  return WWWManagerScript::path() + path;
}

void WWWManagerScript::Load(const std::string& path, bool isRemote, bool isAssetBundle, WWWCallback callBack,
                            float timeout, std::function<void()> timeoutCallBack) {
  StartCoroutine(Download(WWWRequest{path, isRemote, isAssetBundle, std::move(callBack), timeout,
                                     std::move(timeoutCallBack)}));
}

// The request is taken by value so that it lives in the coroutine's frame across the yield, after
// Load's arguments are gone. An exception while the request is prepared or sent becomes the load's
// error text and no operation is awaited, so the callback and the slot hand-over still run.
HalvaneEngine::Routine WWWManagerScript::Download(WWWRequest request) {
  auto load = System::MakeRef<WWWLoad>();
  System::Ref<HalvaneEngine::WebRequestAsyncOperation> operation;
  try {
    load->url = ResolveUrl(request.path, request.isRemote);
    System::Ref<EngineWebRequest> web =
        request.isAssetBundle ? AssetPackWebRequest::GetAssetPack(load->url) : EngineWebRequest::Get(load->url);
    // Whole seconds; a negative or unreadable time-out means none.
    float seconds = std::isfinite(request.timeout) ? std::trunc(request.timeout) : 0.0f;
    // The range test comes before the cast because converting a float beyond int32_t is undefined.
    // A time-out of 2.9 becomes 2, while 0.5 truncates to 0 and so means none.
    web->set_timeout(seconds > 0.0f && seconds < 2147483647.0f ? static_cast<int32_t>(seconds) : 0);
    load->webRequest = web;
    operation = web->SendWebRequest();
  } catch (const System::Exception& e) {
    load->error = e.Message();
  }
  if (operation) co_yield System::Any(System::Ref<System::Object>(operation));
  if (load->webRequest && load->error.empty()) {
    const EngineWebRequest& web = *load->webRequest;
    if (web.error()) {
      load->error = *web.error();
    } else if (request.isAssetBundle) {
      load->assetBundle = AssetPackWebRequest::GetContent(load->webRequest.get());
      if (!load->assetBundle) load->error = "The downloaded data is not an asset pack: " + load->url;
    } else {
      load->bytes = web.downloadHandler()->data();
    }
  }
  // The slot is handed on even when the callback throws.
  if (request.callBack) Guarded("[WWWManager] load callback failed:", [&] { request.callBack(load); });
  if (loadOverCallBack) loadOverCallBack();
}

WWWManager& WWWManager::Instance() {
  static System::Ref<WWWManager> instance(new WWWManager());
  return *instance;
}

System::Ref<WWWManagerScript> WWWManager::script() {
  // Tested before HiddenComponent is called, since afterwards the component is there either way.
  // Only a new component needs the slot callback and the remembered hook.
  bool fresh = !HalvaneEngine::IsAlive(_script);
  System::Ref<WWWManagerScript> s = HiddenComponent(_script, "WWWManagerGameObject");
  if (fresh) {
    s->SetLoadOverCallBack([this] { OneLoadOK(); });
    s->SetUrlFixFun(_hook);
  }
  return s;
}

void WWWManager::Reset() {
  _list.clear();
  _loadNum = 0;
  _hook = nullptr;
  // Only a live component is touched; going through script() here would create one just to clear
  // its hook.
  if (HalvaneEngine::IsAlive(_script)) _script->SetUrlFixFun(nullptr);
}

void WWWManager::SetUrlFixFun(fixUrlDelegate hook) {
  // The hook is kept here as well as in the component, so that script() can give it to a
  // replacement.
  _hook = std::move(hook);
  script()->SetUrlFixFun(_hook);
}

void WWWManager::Load(const std::string& path, WWWCallback callBack) {
  LoadReal(path, false, false, std::move(callBack), 0.0f, nullptr);
}

void WWWManager::LoadAssetBundle(const std::string& path, WWWCallback callBack) {
  LoadReal(path, false, true, std::move(callBack), 0.0f, nullptr);
}

void WWWManager::LoadRemote(const std::string& url, WWWCallback callBack) {
  LoadReal(url, true, false, std::move(callBack), 0.0f, nullptr);
}

void WWWManager::LoadRemote(const std::string& url, WWWCallback callBack, float timeout,
                            std::function<void()> timeoutCallBack) {
  LoadReal(url, true, false, std::move(callBack), timeout, std::move(timeoutCallBack));
}

void WWWManager::LoadReal(const std::string& path, bool isRemote, bool isAssetBundle, WWWCallback callBack,
                          float timeout, std::function<void()> timeoutCallBack) {
  if (_loadNum < maxLoadNum) {
    // The slot is taken before the start, so that a routine reporting its end has one to give
    // back.
    ++_loadNum;
    script()->Load(path, isRemote, isAssetBundle, std::move(callBack), timeout, std::move(timeoutCallBack));
    return;
  }
  _list.push_back(WWWRequest{path, isRemote, isAssetBundle, std::move(callBack), timeout, std::move(timeoutCallBack)});
}

// With requests waiting, the count stays as it is because the slot passes straight on. With 12
// loads, 10 start and 2 wait; the first two to finish start those two with the count still at 10,
// and only later ones lower it.
void WWWManager::OneLoadOK() {
  if (_list.empty()) {
    if (_loadNum > 0) --_loadNum;
    return;
  }
  // The request is moved out and removed before it is started, so the queue no longer holds it if
  // Load leads back into this class.
  WWWRequest next = std::move(_list.front());
  _list.pop_front();
  script()->Load(next.path, next.isRemote, next.isAssetBundle, std::move(next.callBack), next.timeout,
                 std::move(next.timeoutCallBack));
}

}  // namespace Quick
