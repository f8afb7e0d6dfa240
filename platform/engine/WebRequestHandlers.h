// What the engine's web request does with a response body (download handlers) and where its request body
// comes from (upload handlers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class EngineWebRequest;

// Receives the body as it arrives, on the main thread. The base class keeps nothing; subclasses that decode
// what they receive (an asset pack, say) override ReceiveData and CompleteContent and may report a
// processing error, which fails the request with WebRequestResult::DataProcessingError.
class DownloadHandler : public System::Object {
  DRUNE_CLASS("HalvaneEngine", DownloadHandler, System::Object);

public:
  DownloadHandler() = default;

  // True once the whole body has arrived (or the request ended).
  bool isDone() const { return _isDone; }
  // The body as bytes and as UTF-8 text (a leading byte-order mark left out); empty in this base class.
  virtual std::vector<uint8_t> data() const { return {}; }
  virtual std::string text() const { return {}; }
  // Null unless processing the body failed.
  const std::optional<std::string>& error() const { return _error; }

protected:
  friend class EngineWebRequest;
  // Returns false to stop the download (the handler cannot go on); set a processing error first.
  virtual bool ReceiveData(std::string_view /*bytes*/) { return true; }
  virtual void ReceiveContentLength(int64_t /*length*/) {}
  virtual void CompleteContent() {}

private:
  void Finish() {
    if (_isDone) return;
    _isDone = true;
    CompleteContent();
  }
  bool _isDone = false;
  std::optional<std::string> _error;
};

// Keeps the whole body in memory.
class DownloadHandlerBuffer final : public DownloadHandler {
  DRUNE_CLASS("HalvaneEngine", DownloadHandlerBuffer, DownloadHandler);

public:
  DownloadHandlerBuffer() = default;

  std::vector<uint8_t> data() const override { return std::vector<uint8_t>(_data.begin(), _data.end()); }
  std::string text() const override;
  const std::string& rawData() const { return _data; }

protected:
  bool ReceiveData(std::string_view bytes) override {
    _data.append(bytes);
    return true;
  }

private:
  std::string _data;
};

// The body a request sends and its content type.
class UploadHandler : public System::Object {
  DRUNE_CLASS("HalvaneEngine", UploadHandler, System::Object);

public:
  std::vector<uint8_t> data() const { return std::vector<uint8_t>(_data.begin(), _data.end()); }
  const std::string& rawData() const { return _data; }
  // Null means "application/octet-stream" is sent, unless the request sets Content-Type itself.
  const std::optional<std::string>& contentType() const { return _contentType; }
  void set_contentType(std::optional<std::string> value) { _contentType = std::move(value); }
  // 0 until the request has been sent, 1 once the whole body went out.
  float progress() const { return _progress; }

protected:
  explicit UploadHandler(std::string data) : _data(std::move(data)) {}

private:
  friend class EngineWebRequest;
  std::string _data;
  std::optional<std::string> _contentType;
  float _progress = 0.0f;
};

// A body of raw bytes.
class UploadHandlerRaw final : public UploadHandler {
  DRUNE_CLASS("HalvaneEngine", UploadHandlerRaw, UploadHandler);

public:
  explicit UploadHandlerRaw(std::string bytes) : UploadHandler(std::move(bytes)) {}
  explicit UploadHandlerRaw(const std::vector<uint8_t>& bytes) : UploadHandler(std::string(bytes.begin(), bytes.end())) {}
};

}  // namespace HalvaneEngine
