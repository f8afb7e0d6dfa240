// WebViewHost: the recording stand-in of the web-view plug-in's component over the game: its initialisation,
// margins, visibility, the addresses it loads and the scripts it runs in pages, with hooks that raise the
// plug-in's page events.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Type.h"

namespace Platform::Services {

class WebViewHost : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Platform.Services", WebViewHost, HalvaneEngine::FrameBehaviour);

public:
  using TextCallback = std::function<void(const std::string&)>;
  // A page's message and the origin ("scheme://host[:port]") of the page, frame or redirect that sent it.
  using MessageCallback = std::function<void(const std::string& message, const std::string& origin)>;

  struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Margins&) const = default;
  };

  struct Settings {
    MessageCallback received;
    bool transparent = false;
    std::string userAgent;
    TextCallback errorReceived;
    TextCallback httpErrorReceived;
    TextCallback loaded;
    bool enableWKWebView = false;
    TextCallback started;
  };

  WebViewHost() = default;

  void Init(Settings settings);
  bool IsInitialized() const { return _initialized; }
  const Settings& settings() const { return _settings; }

  void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);
  const Margins& margins() const { return _margins; }
  void SetVisibility(bool visible);
  bool visibility() const { return _visible; }
  void LoadURL(const std::string& url);
  const std::string& Url() const { return _urls.empty() ? _none : _urls.back(); }
  void EvaluateJS(const std::string& script);
  const std::vector<std::string>& EvaluatedScripts() const { return _scripts; }

  // ---- Hooks: the plug-in's events, each calling the callback Init was given (nothing without one) ----
  void RaisePageStarted(const std::string& url);
  void RaisePageLoaded(const std::string& url);
  void RaiseError(const std::string& text);
  void RaiseHttpError(const std::string& text);
  void RaiseMessage(const std::string& message, const std::string& origin);

private:
  bool _initialized = false;
  Settings _settings;
  Margins _margins;
  bool _visible = false;
  std::vector<std::string> _urls;
  std::vector<std::string> _scripts;
  std::string _none;
};

}  // namespace Platform::Services
