// VazizUDI::PalvoDcsEventStore: opening the folder, reading the stored array, and the whole-file rewrite.
#include "app/vazizudi/PalvoDcsEventStore.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/vazizudi/Logger.h"
#include "app/vazizudi/Utils.h"
#include "platform/system/TemporaryFiles.h"

namespace VazizUDI {

namespace {

namespace fs = std::filesystem;

// Keeps the events in a vector that is the working copy and mirrors it to one file. The
// constructor settles the path and loads what the file holds; after that reads come from the
// vector alone, while PushEvent and RemoveHeadEvents change the vector first and then call
// Rewrite. File errors end in the log, so the vector can be ahead of the file until a later
// rewrite succeeds.
size_t Clamp(int32_t count, size_t size) {
  if (count <= 0) return 0;
  return std::min(static_cast<size_t>(count), size);
}

}  // namespace

PalvoDcsEventStore::PalvoDcsEventStore(const std::optional<std::string>& folder) {
  if (!folder || folder->empty()) return;
  try {
    if (!Utils::DirectoryExists(*folder)) {
      Logger::LogDebug("Directory not found, creating " + *folder);
      Utils::CreateDirectory(*folder);
    }
    _eventStoreFile = (fs::path(*folder) / EVENT_STORE_FILE_NAME).string();
  } catch (const std::exception& e) {
    Logger::LogError(std::string("Failed to initialise file stream: ") + e.what());
    // Without a path Rewrite returns at once and the store goes on in memory. The return also
    // keeps Load from dereferencing an empty optional.
    _eventStoreFile.reset();
    return;
  }
  Load();
}

void PalvoDcsEventStore::Load() {
  try {
    std::error_code ec;
    // The error_code overload makes a missing file, as on a first run, a plain false instead of an
    // exception.
    if (!fs::is_regular_file(*_eventStoreFile, ec)) return;
    std::ifstream in(*_eventStoreFile, std::ios::binary);
    if (!in) throw System::IOException("Cannot open " + *_eventStoreFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) return;
    // Parsed into a local first, so a throw from ReadArray leaves _eventList as it was.
    std::vector<StoredEvent> events = EventJson::ReadArray(text);
    for (StoredEvent& event : events) _eventList.push_back(std::move(event));
  } catch (const std::exception& e) {
    Logger::LogError(std::string("Read stored events got exception: ") + e.what());
  }
}

std::vector<StoredEvent> PalvoDcsEventStore::GetHeadEvents(int32_t count) const {
  // With 3 events stored, a count of 10 gives 3 and a count of -1 gives 0, so begin() + n never
  // passes end().
  size_t n = Clamp(count, _eventList.size());
  return std::vector<StoredEvent>(_eventList.begin(), _eventList.begin() + static_cast<std::ptrdiff_t>(n));
}

void PalvoDcsEventStore::RemoveHeadEvents(int32_t count) {
  size_t n = Clamp(count, _eventList.size());
  _eventList.erase(_eventList.begin(), _eventList.begin() + static_cast<std::ptrdiff_t>(n));
  Rewrite();
}

void PalvoDcsEventStore::PushEvent(StoredEvent event) {
  _eventList.push_back(std::move(event));
  Rewrite();
}

void PalvoDcsEventStore::Clear() { _eventList.clear(); }

void PalvoDcsEventStore::Rewrite() {
  if (!_eventStoreFile) return;
  const fs::path target(*_eventStoreFile);
  try {
    std::string text = EventJson::Write(_eventList);
    System::TemporaryFile temporary =
        System::TemporaryFile::Create(target.string(), System::TemporaryFiles::kAtomicWrite);
    {
      // The inner block closes the stream before Commit puts the file in place.
      std::ofstream out(temporary.Path(), std::ios::binary | std::ios::trunc);
      out << text;
      // Flushed before the test, because an error during the destructor's own flush would go
      // unnoticed.
      out.flush();
      if (!out) throw System::IOException("Cannot write " + temporary.Path());
    }
    if (int error = temporary.Commit(target.string()); error != 0) {
      throw System::IOException("Cannot replace " + target.string() + ": " + std::generic_category().message(error));
    }
  } catch (const std::exception& e) {
    Logger::LogError(std::string("Write stored events got exception: ") + e.what());
  }
}

}  // namespace VazizUDI
