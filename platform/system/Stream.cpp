// MemoryStream: reads, writes and the position over bytes in memory.
#include "platform/system/Stream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/system/Exception.h"

namespace System::IO {

namespace {
// Serves a byte vector through one position that reads and writes share and both move forward. The
// calls here check first that the stream is open, then their arguments, and change state only
// after that, so a refused call leaves contents and position as they were.
constexpr int64_t kMaxLength = INT32_MAX;
std::string TooLong() { return "A memory stream holds at most " + std::to_string(kMaxLength) + " bytes."; }
}  // namespace

MemoryStream::MemoryStream(std::vector<uint8_t> bytes, bool writable)
    : _bytes(std::move(bytes)), _writable(writable) {}

void MemoryStream::RequireOpen() const {
  if (_closed) throw ObjectDisposedException("The stream is closed.");
}

int32_t MemoryStream::Read(uint8_t* buffer, int32_t count) {
  RequireOpen();
  if (count < 0) throw ArgumentOutOfRangeException("A count cannot be negative.", "count");
  if (buffer == nullptr && count > 0) throw ArgumentNullException("Value cannot be null.", "buffer");
  // The position may lie past the end, so this test has to come before the unsigned subtraction
  // below: position 10 in 4 bytes would wrap to a huge count.
  if (_position >= _bytes.size()) return 0;
  const size_t n = std::min(static_cast<size_t>(count), _bytes.size() - _position);
  if (n > 0) std::memcpy(buffer, _bytes.data() + _position, n);
  _position += n;
  return static_cast<int32_t>(n);
}

void MemoryStream::Write(const uint8_t* buffer, int32_t count) {
  RequireOpen();
  if (!_writable) throw NotSupportedException("The stream cannot be written.");
  if (count < 0) throw ArgumentOutOfRangeException("A count cannot be negative.", "count");
  if (count == 0) return;
  if (buffer == nullptr) throw ArgumentNullException("Value cannot be null.", "buffer");
  // Summed in 64 bits and refused before the resize, so nothing has changed when it throws.
  if (static_cast<int64_t>(_position) + count > kMaxLength) throw NotSupportedException(TooLong());
  const size_t end = _position + static_cast<size_t>(count);
  // Grows only, so overwriting inside keeps the length. With 4 bytes, position 6 and count 2, the
  // length becomes 8: bytes 4 and 5 stay zero and the copy fills 6 and 7.
  if (end > _bytes.size()) _bytes.resize(end, 0);
  std::memcpy(_bytes.data() + _position, buffer, static_cast<size_t>(count));
  _position = end;
}

int64_t MemoryStream::Position() const {
  RequireOpen();
  return static_cast<int64_t>(_position);
}

void MemoryStream::SetPosition(int64_t value) {
  RequireOpen();
  if (value < 0) throw ArgumentOutOfRangeException("A position cannot be negative.", "value");
  if (value > kMaxLength) throw ArgumentOutOfRangeException(TooLong(), "value");
  _position = static_cast<size_t>(value);
}

int64_t MemoryStream::Length() const {
  RequireOpen();
  return static_cast<int64_t>(_bytes.size());
}

}  // namespace System::IO
