// A full disk for one scope: writes past a size limit fail (EFBIG) as writes to a full file system do.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace TestSupport {

// The process's file-size limit lowered for the scope: a write that would take any file past `bytes` fails
// instead of raising the signal that would end the process. Restored at the end of the scope.
class FileSizeLimit {
public:
  explicit FileSizeLimit(size_t bytes) {
    _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &_previous);
    rlimit lowered = _previous;
    lowered.rlim_cur = static_cast<rlim_t>(bytes);
    _active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &_previous);
    std::signal(SIGXFSZ, _previousHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the machine refused the limit (the test should then skip).
  bool active() const { return _active; }

private:
  rlimit _previous{};
  void (*_previousHandler)(int) = nullptr;
  bool _active = false;
};

}  // namespace TestSupport
