// VazizUDI::Utils: the folder helpers of the event store, which follow the client's UseEventStore setting.
#pragma once

#include <string>

namespace VazizUDI {

class Utils {
public:
  Utils() = delete;

  // Creates the folder when missing, then a file of a random name in it, and deletes that file: true when all
  // of that worked.
  static bool IsDirectoryWritable(const std::string& folder);
  // False whenever the client's settings turn the event store off; else whether the folder exists.
  static bool DirectoryExists(const std::string& folder);
  // With its parents; nothing whenever the client's settings turn the event store off. Throws
  // System::IOException when it cannot.
  static void CreateDirectory(const std::string& folder);
};

}  // namespace VazizUDI
