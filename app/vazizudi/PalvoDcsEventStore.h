// VazizUDI::PalvoDcsEventStore: the events kept in the file "palvo_es" between runs, in order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/vazizudi/EventJson.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace VazizUDI {

// The file holds one JSON array of events and is rewritten whole on every change, through a temporary file
// renamed over it, so a crash mid-write leaves the previous array. Errors are logged and leave the store in
// memory. Main thread.
class PalvoDcsEventStore final : public System::Object {
  DRUNE_CLASS("VazizUDI", PalvoDcsEventStore, System::Object);

public:
  static constexpr const char* EVENT_STORE_FILE_NAME = "palvo_es";

  // On that folder (created when missing), loading the events already in its file; with no folder (null or
  // empty) the store has no file and lives in memory only.
  explicit PalvoDcsEventStore(const std::optional<std::string>& folder);

  // The first min(count, size) events; the store is unchanged.
  std::vector<StoredEvent> GetHeadEvents(int32_t count) const;
  // Removes the first min(count, size) events and rewrites the file with the rest ("[]" when none are left).
  void RemoveHeadEvents(int32_t count);
  // Appends one event and rewrites the file.
  void PushEvent(StoredEvent event);
  // Empties the list; the file is left as it is.
  void Clear();

  size_t Count() const { return _eventList.size(); }
  // The full path of the file, or none.
  const std::optional<std::string>& file() const { return _eventStoreFile; }

private:
  void Load();
  void Rewrite();

  std::vector<StoredEvent> _eventList;
  std::optional<std::string> _eventStoreFile;
};

}  // namespace VazizUDI
