// The one bounded read of a zip entry, shared by every reader of archives (asset packs, unpacking to folders).
#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>

namespace HalvaneEngine {

// How a bounded entry read ended.
enum class ZipInflation { Complete, ReadFailed, BeyondDeclared, BeyondBudget };

// The size an entry declares once inflated, or 0 when the archive gives none (which allows no bytes).
inline uint64_t ZipDeclaredSize(const zip_stat_t& stat) { return (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0; }

// Reads an open entry chunk by chunk into sink(const char*, size_t), never taking more than the entry declares
// nor more than `budget` (lowered by what was read): a small archive must not inflate without end. The caller
// checks the declared size against its budget before it opens the entry, so a well-formed archive past its cap
// is refused before anything is read. On ReadFailed the entry's own error (zip_file_get_error) tells why.
template <class Sink>
ZipInflation ReadZipEntry(zip_file_t* file, uint64_t declared, uint64_t& budget, Sink&& sink) {
  char buffer[16384];
  uint64_t read = 0;
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
    if (n < 0) return ZipInflation::ReadFailed;
    if (n == 0) return ZipInflation::Complete;
    const auto count = static_cast<uint64_t>(n);
    if (count > declared - read) return ZipInflation::BeyondDeclared;
    if (count > budget) return ZipInflation::BeyondBudget;
    read += count;
    budget -= count;
    sink(static_cast<const char*>(buffer), static_cast<size_t>(count));
  }
}

}  // namespace HalvaneEngine
