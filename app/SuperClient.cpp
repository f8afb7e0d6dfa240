// SuperClient over non-blocking POSIX sockets.
#include "app/SuperClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/Time.h"
#include "platform/system/Exception.h"

namespace {

// Runs one TCP client connection that is driven by polling. Open resolves the host, starts a
// non-blocking connect and keeps three callbacks; repeated Update calls then carry the state from
// CONNECTING to CONNECTOVER and deliver incoming bytes. Send appends to a queue that FlushSend
// drains once the connection stands. Each ending passes through Clear, which also drops the
// callbacks, so a callback is copied before clearing and called last. A failed host lookup throws,
// while later connection failures arrive through the connect-over callback.
DRUNE_EXCEPTION_MSG(SocketException, System::SystemException, "A socket operation failed.");

std::string ErrorText(int error) { return std::string("SocketException: ") + std::strerror(error); }

}  // namespace

SuperClient::~SuperClient() { Clear(); }

void SuperClient::Open(const std::string& host, int32_t port, int32_t timeoutSeconds, DataCallback getData,
                       DisconnectCallback disconnect, ConnectOverCallback connectOver) {
  getDataCallBack = std::move(getData);
  disconnectCallBack = std::move(disconnect);
  connectOverCallBack = std::move(connectOver);

  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  // The lookup is synchronous and lies outside the timeout, which starts only at the end of Open.
  // Only the first address found is tried.
  if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found) {
    throw SocketException(std::string("No such host is known: ") + host + " (" + ::gai_strerror(rc) + ")");
  }

  auto failStart = [this](const std::string& why) {
    ConnectOverCallback cb = connectOverCallBack;
    Clear();
    if (cb) cb(false, "error:" + why);
  };

  int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    // errno is saved at once because freeaddrinfo may overwrite it.
    int error = errno;
    ::freeaddrinfo(found);
    failStart(ErrorText(error));
    return;
  }
  if (port < 0 || port > 65535) {
    ::close(fd);
    ::freeaddrinfo(found);
    failStart("ArgumentOutOfRangeException: Specified argument was out of the range of valid values. (port)");
    return;
  }
  {
    std::lock_guard lock(locker);
    _socket = fd;
    _connectError.clear();
    _outgoing.clear();
    _connectStatus = CONNECT_STATUS::CONNECTING;
  }
  // On a non-blocking socket EINPROGRESS is the normal answer; Update finds out later how the
  // attempt ended.
  int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
  int error = rc == 0 ? 0 : errno;
  ::freeaddrinfo(found);
  if (rc != 0 && error != EINPROGRESS) {
    // Refused (or unreachable) at once: the same report a later failure gives, in the next frame.
    std::lock_guard lock(locker);
    _connectError = ErrorText(error);
  }
  // Measured on the engine clock: a 5-second timeout set at 12.5 expires at 17.5.
  _deadline = HalvaneEngine::Time::time() + static_cast<float>(timeoutSeconds);
}

void SuperClient::Update() {
  switch (_connectStatus.load()) {
    case CONNECT_STATUS::CONNECTING: {
      std::string failure;
      {
        std::lock_guard lock(locker);
        // The status may have changed between the switch and taking the lock, so it is checked
        // again.
        if (_connectStatus.load() != CONNECT_STATUS::CONNECTING) break;
        if (_connectError.empty()) {
          pollfd p{_socket, POLLOUT, 0};
          // A zero timeout makes this a mere check. Any event means the attempt has ended, and
          // SO_ERROR tells success from failure.
          if (::poll(&p, 1, 0) > 0) {
            int error = 0;
            socklen_t len = sizeof error;
            ::getsockopt(_socket, SOL_SOCKET, SO_ERROR, &error, &len);
            if (error == 0) _connectStatus = CONNECT_STATUS::CONNECTED;
            else _connectError = ErrorText(error);
          }
        }
        // Copied out so that Clear, which takes the same lock and empties the error, runs after
        // this scope ends.
        failure = _connectError;
      }
      if (!failure.empty()) {
        ConnectOverCallback cb = connectOverCallBack;
        Clear();
        if (cb) cb(false, "error:" + failure);
        return;
      }
      if (_connectStatus.load() == CONNECT_STATUS::CONNECTING) {
        if (HalvaneEngine::Time::time() >= _deadline) {
          ConnectOverCallback cb = connectOverCallBack;
          Close();
          if (cb) cb(false, "timeout");
        }
        return;
      }
      [[fallthrough]];
    }
    case CONNECT_STATUS::CONNECTED: {
      // Set before the callback, so success is reported once and a Send made inside it goes out
      // directly, behind the bytes queued while connecting.
      _connectStatus = CONNECT_STATUS::CONNECTOVER;
      FlushSend();
      if (auto cb = connectOverCallBack) cb(true, std::string());
      return;
    }
    case CONNECT_STATUS::CONNECTOVER: {
      FlushSend();
      if (_socket < 0) return;
      pollfd p{_socket, POLLIN, 0};
      // The frame waits at most 10 microseconds, as a short select would.
      if (::poll(&p, 1, 0) <= 0) return;
      int available = 0;
      if (::ioctl(_socket, FIONREAD, &available) != 0) available = 0;
      // A readable socket with no bytes waiting is how TCP shows that the peer has closed.
      if (available <= 0) {
        DisconnectCallback cb = disconnectCallBack;
        Clear();
        if (cb) cb();
        return;
      }
      std::vector<uint8_t> data(static_cast<size_t>(available));
      ssize_t got = ::recv(_socket, data.data(), data.size(), 0);
      if (got <= 0) {
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        DisconnectCallback cb = disconnectCallBack;
        Clear();
        if (cb) cb();
        return;
      }
      data.resize(static_cast<size_t>(got));
      // One call delivers whatever has arrived, which may be part of a message or several. The
      // copy keeps the function alive if it closes the client.
      if (auto cb = getDataCallBack) cb(data);
      return;
    }
    case CONNECT_STATUS::CLOSED: return;
  }
}

// Bytes given before the connection stands wait in the queue; without a socket they are dropped.
void SuperClient::Send(const std::vector<uint8_t>& bytes) {
  if (_socket < 0) return;
  _outgoing.insert(_outgoing.end(), bytes.begin(), bytes.end());
  if (_connectStatus.load() == CONNECT_STATUS::CONNECTOVER) FlushSend();
}

void SuperClient::FlushSend() {
  while (_socket >= 0 && !_outgoing.empty()) {
    // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE that would
    // end the process.
    ssize_t sent = ::send(_socket, _outgoing.data(), _outgoing.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;  // full now (or failing: the read side notices a dead peer)
    // A send may take only part: if 600 of 1000 bytes go out, the other 400 stay first in line.
    _outgoing.erase(_outgoing.begin(), _outgoing.begin() + sent);
  }
}

void SuperClient::Close() {
  // Closing locally does not call the disconnect callback, and a repeated call returns here.
  if (_socket < 0) return;
  ::shutdown(_socket, SHUT_RDWR);
  Clear();
}

void SuperClient::Clear() {
  std::lock_guard lock(locker);
  _connectStatus = CONNECT_STATUS::CLOSED;
  if (_socket >= 0) ::close(_socket);
  _socket = -1;
  _outgoing.clear();
  _connectError.clear();
  getDataCallBack = nullptr;
  disconnectCallBack = nullptr;
  connectOverCallBack = nullptr;
}

void SuperClient::OnDestroy() { Clear(); }
