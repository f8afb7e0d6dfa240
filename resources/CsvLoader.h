// CsvLoader: tables read from the channel's downloaded data or the package, and the channel table.
#pragma once

#include <map>
#include <string>

#include "platform/system/Ref.h"
#include "resources/CsvBaseLoader.h"
#include "resources/CsvColumn.h"
#include "resources/GameChannel.h"

class CsvLoader : public CsvBaseLoader {
public:
  // Empty column settings, for callers that have none.
  static const CsvColumns EMPTY_COLUMN;

  // The file <persistent data folder>/<channel>/data/<fileName> when it exists, else the packaged text
  // resource "data/" + the file name without its extension, else the empty text.
  static std::string ReadTextFromDataPath(const std::string& channel, const std::string& fileName);

  // The channel table "channel.csv" (ReadTextFromDataPath) as records by name; "source" and "useTovaMerle"
  // read as integers. A second row with a name already taken throws ArgumentException, a row without a name
  // ArgumentNullException. Empty when there is no table.
  static std::map<std::string, System::Ref<GameChannel>> LoadGameChannel(const std::string& channel);
};
