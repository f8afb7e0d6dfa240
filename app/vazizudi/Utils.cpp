// VazizUDI::Utils: folder tests and creation for the event store.
#include "app/vazizudi/Utils.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "app/vazizudi/PalvoDcs.h"
#include "app/vazizudi/Settings.h"
#include "platform/system/Exception.h"

namespace VazizUDI {

namespace {

namespace fs = std::filesystem;

// Wraps std::filesystem for the event store. StoreEnabled looks up the client on every call, so a
// changed setting takes effect at once, and a null client or null settings count as off;
// IsDirectoryWritable does not ask it.
bool StoreEnabled() {
  System::Ref<PalvoDcs> client = PalvoDcs::Instance();
  return client && client->settings() && client->settings()->UseEventStore;
}

}  // namespace

bool Utils::IsDirectoryWritable(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return false;
  }
  std::random_device device;
  fs::path probe = fs::path(folder) / ("probe-" + std::to_string(device()) + "-" + std::to_string(device()));
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << 'x';
    out.flush();
    if (!out) {
      // Closed first, so that the probe is no longer open when it is removed.
      out.close();
      fs::remove(probe, ec);
      return false;
    }
  }
  // remove gives false without an error when the probe is already gone, which also counts as
  // failure.
  return fs::remove(probe, ec) && !ec;
}

bool Utils::DirectoryExists(const std::string& folder) {
  if (!StoreEnabled()) return false;
  std::error_code ec;
  return fs::is_directory(folder, ec);
}

void Utils::CreateDirectory(const std::string& folder) {
  if (!StoreEnabled()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Tests the error code because create_directories also returns false for a folder that already
  // exists.
  if (ec) throw System::IOException("Cannot create " + folder + ": " + ec.message());
}

}  // namespace VazizUDI
