// The shared HTTP client's registration as a frame poller.
#include "platform/engine/HttpFramePoller.h"

#include <cstdint>

#include "platform/engine/Application.h"
#include "platform/engine/CallbackGuard.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/net/HttpClient.h"

namespace HalvaneEngine {

namespace {

int32_t installedId = 0;
int32_t quitHandlerId = 0;

}  // namespace

void HttpFramePoller::Install() {
  // At quit the requests still in flight go, and with them the partial files of their downloads.
  if (quitHandlerId != 0) Application::quitting().Remove(quitHandlerId);
  quitHandlerId = Application::quitting().Add([] { Platform::Net::HttpClient::Shared().DropAll(); });
  if (installedId != 0) PlayerLoop::RemoveFramePoller(installedId);
  installedId = PlayerLoop::AddFramePoller([] { return Platform::Net::HttpClient::Shared().HasPending(); },
                                           [](double waitSeconds) {
                                             // A completion handler that throws is reported like any engine
                                             // callback; the other completions of the poll have run.
                                             CallbackGuard::Run([&] {
                                               Platform::Net::HttpClient::Shared().Poll(waitSeconds);
                                             });
                                           });
}

}  // namespace HalvaneEngine
