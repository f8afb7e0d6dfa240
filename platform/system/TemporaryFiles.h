// The files written beside their targets before they take their place, the journal of those made outside the
// data folder, and the start-up sweep of what a killed process left behind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace System {

// A temporary's name is ".<stem>\xFF<kind>-<pid>-<n>". The byte 0xFF is the mark: it never occurs in UTF-8, and
// every name a game can give (scripts' texts, archive entries, downloads) is UTF-8, so no game file carries it.
// The kind says which writer made it, the pid and n make the name unique. The stem is the target's name,
// shortened (with a hash of the whole name) where the temporary's name would pass the file system's 255 bytes.
//
// A temporary is locked (flock) from its creation until it has taken its target's place or been removed, so the
// sweep tells a live one from a leftover by trying the lock, whatever program or path its owner runs from.
// Unpacked entries are the exception: an archive stages many at once, more than a process may keep open, so they
// are recorded in a journal (itself a locked temporary in the journal folder) and go with their journal.
class TemporaryFiles {
public:
  TemporaryFiles() = delete;

  static constexpr std::string_view kAtomicWrite = "tmp";
  static constexpr std::string_view kDownload = "part";
  static constexpr std::string_view kUnzip = "unzip";
  static constexpr std::string_view kJournal = "journal";
  static constexpr char kMark = '\xFF';
  static constexpr size_t kMaxNameBytes = 255;

  // The name (no folder) of a new temporary for a target named `targetName`, within kMaxNameBytes.
  static std::string NameFor(std::string_view targetName, std::string_view kind);
  // The kind when `fileName` (no folder) is a temporary's name.
  static std::optional<std::string_view> Kind(std::string_view fileName);

  // Where journals of temporaries made elsewhere are kept (the data folder the sweep reads); empty: none are.
  static void SetJournalFolder(const std::string& folder);
  static std::string JournalFolder();

  // Removes, in `folder` and below (links to folders not followed), every temporary that no live process holds,
  // and every temporary named in a journal there that no live process holds. Returns how many went. A missing
  // folder removes nothing.
  static size_t RemoveStale(const std::string& folder);
};

// One temporary, locked while it is open. Movable; the destructor removes a temporary that did not take its
// target's place.
class TemporaryFile {
public:
  TemporaryFile() = default;
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  class Journal;

  // A new, empty, locked file beside `target` (a path), made with `mode` less the umask. An unpacked entry's
  // path is recorded in `journal` first. Throws IOException naming the target when no file can be made.
  static TemporaryFile Create(const std::string& target, std::string_view kind, Journal* journal = nullptr,
                              unsigned mode = 0666);
  // The same, giving an empty object and the errno of the failure instead of raising it.
  static TemporaryFile TryCreate(const std::string& target, std::string_view kind, int& error,
                                 Journal* journal = nullptr, unsigned mode = 0666);

  const std::string& Path() const { return _path; }
  // Open for writing while the file is locked; -1 after Close.
  int Fd() const { return _fd; }
  explicit operator bool() const { return !_path.empty(); }

  // Moves the file over `target`. Returns 0, or the errno of a failed move (the temporary is then still there
  // and still this object's); a temporary that is gone raises IOException naming it and the target.
  int Commit(const std::string& target);
  // Gives up the descriptor and its lock; the file stays this object's. Only for journalled kinds.
  int Close() noexcept;
  // Removes the file (when it is still the one this object made) and gives up the lock.
  void Discard() noexcept;

private:
  std::string _path;
  int _fd = -1;
  unsigned long long _device = 0, _inode = 0;
};

// The record of the temporaries one piece of work makes, kept in the journal folder while the work runs.
// Without a journal folder, or when the journal cannot be written, nothing is recorded and the work goes on.
class TemporaryFile::Journal {
public:
  Journal();
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Records `path` (made absolute) before the file is made.
  void Record(const std::string& path) noexcept;
  bool Active() const { return static_cast<bool>(_file); }

private:
  TemporaryFile _file;
  bool _full = false;
};

}  // namespace System
