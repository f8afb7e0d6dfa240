// SuperClient: a small TCP client component: connect with a time-out, send raw bytes, and each frame hand the
// bytes that arrived to a callback and notice a peer that closed. Non-blocking sockets polled every frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Type.h"

enum class CONNECT_STATUS : int32_t { CONNECTING = 0, CONNECTED = 1, CONNECTOVER = 2, CLOSED = 3 };

// Every callback runs on the main thread, inside the frame's update (or Open for a connect that cannot start).
class SuperClient : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", SuperClient, HalvaneEngine::FrameBehaviour);

public:
  using DataCallback = std::function<void(const std::vector<uint8_t>&)>;
  using DisconnectCallback = std::function<void()>;
  using ConnectOverCallback = std::function<void(bool success, const std::string& text)>;

  SuperClient() = default;
  ~SuperClient() override;

  // A host name that does not resolve raises SocketException here. A connect that cannot start calls
  // connectOver (false, "error:" + why) at once; one that fails later (a refused port) does so in the next
  // frame; one still pending after the time-out (game seconds) gives (false, "timeout").
  void Open(const std::string& host, int32_t port, int32_t timeoutSeconds, DataCallback getData,
            DisconnectCallback disconnect, ConnectOverCallback connectOver);
  // Sends the whole array, what the socket cannot take now in later frames.
  void Send(const std::vector<uint8_t>& bytes);
  // Ends the connection without calling the disconnect callback.
  void Close();
  void Clear();

  CONNECT_STATUS connectStatus() const { return _connectStatus.load(); }

protected:
  void Update() override;
  void OnDestroy() override;

private:
  void FlushSend();

  std::mutex locker;
  int _socket = -1;
  DataCallback getDataCallBack;
  DisconnectCallback disconnectCallBack;
  ConnectOverCallback connectOverCallBack;
  std::atomic<CONNECT_STATUS> _connectStatus{CONNECT_STATUS::CLOSED};
  float _deadline = 0.0f;
  std::string _connectError;  // set when the connect failed; reported in the next frame
  std::vector<uint8_t> _outgoing;
};
