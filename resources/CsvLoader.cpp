// CsvLoader: where tables come from, and the channel table.
#include "resources/CsvLoader.h"

#include <filesystem>

#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/system/Exception.h"

namespace fs = std::filesystem;

// Finds the text of a table and turns it into records. A downloaded copy in the persistent folder
// wins over the packaged one, and a table found in neither place comes back as empty text. The
// channel table goes through that lookup, then through the inherited CSV reading with its column
// conversions, and every finished record is filed under its own name.
const CsvColumns CsvLoader::EMPTY_COLUMN;

std::string CsvLoader::ReadTextFromDataPath(const std::string& channel, const std::string& fileName) {
  const std::string persistent = HalvaneEngine::Application::persistentDataPath();
  // Without a persistent folder the path would be read relative to the working folder.
  if (!persistent.empty()) {
    const fs::path downloaded = fs::path(persistent) / channel / "data" / fileName;
    // With an error_code, a failed check counts as "no such file" instead of throwing, so the
    // packaged copy is tried next.
    std::error_code ec;
    if (fs::is_regular_file(downloaded, ec)) {
      return ReadAllText(downloaded.string());
    }
  }
  const std::string stem = fs::path(fileName).stem().string();
  if (System::Ref<HalvaneEngine::TextAsset> packaged = HalvaneEngine::Resources::LoadTextAsset("data/" + stem)) {
    return packaged->text();
  }
  return {};
}

std::map<std::string, System::Ref<GameChannel>> CsvLoader::LoadGameChannel(const std::string& channel) {
  const std::string content = ReadTextFromDataPath(channel, "channel.csv");
  CsvColumns columns;
  columns.emplace("source", CsvColumn(CsvColumn::ToInt32));
  columns.emplace("useTovaMerle", CsvColumn(CsvColumn::ToInt32));
  std::map<std::string, System::Ref<GameChannel>> result;
  CsvLoader().ReadCsvString<GameChannel>(content, columns, [&](System::Ref<GameChannel> record) {
    if (!record->name) {
      throw System::ArgumentNullException("Value cannot be null.", "key");
    }
    // Copied because emplace may empty the record even when the insert fails, and the message
    // below still needs the name.
    const std::string key = *record->name;
    if (!result.emplace(key, std::move(record)).second) {
      throw System::ArgumentException("An item with the same key has already been added. Key: " + key);
    }
  });
  return result;
}
