// System.IO.Stream: a sequence of bytes read (and written) from a position; MemoryStream keeps them in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace System::IO {

class Stream : public System::Object {
  DRUNE_ABSTRACT_CLASS("System.IO", Stream, System::Object);

public:
  virtual bool CanRead() const = 0;
  virtual bool CanWrite() const = 0;
  // Copies up to `count` bytes from the position into buffer, moves the position past them and answers how many
  // came: 0 only at the end. NotSupportedException when the stream cannot be read, ObjectDisposedException once
  // it is closed.
  virtual int32_t Read(uint8_t* buffer, int32_t count) = 0;
  virtual void Write(const uint8_t* buffer, int32_t count) = 0;
  virtual int64_t Position() const = 0;
  virtual void SetPosition(int64_t value) = 0;
  virtual int64_t Length() const = 0;
  // Nothing can be read or written afterwards.
  virtual void Close() = 0;
};

// Bytes in memory, from a copy of an array or growing as they are written.
class MemoryStream final : public Stream {
  DRUNE_CLASS("System.IO", MemoryStream, Stream);

public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes, bool writable = true);

  bool CanRead() const override { return !_closed; }
  bool CanWrite() const override { return !_closed && _writable; }
  int32_t Read(uint8_t* buffer, int32_t count) override;
  void Write(const uint8_t* buffer, int32_t count) override;
  int64_t Position() const override;
  // Past the end is allowed: a later write fills the gap with zeros.
  void SetPosition(int64_t value) override;
  int64_t Length() const override;
  void Close() override { _closed = true; }
  // Every byte, whatever the position.
  const std::vector<uint8_t>& ToArray() const { return _bytes; }

private:
  void RequireOpen() const;
  std::vector<uint8_t> _bytes;
  size_t _position = 0;
  bool _writable = true;
  bool _closed = false;
};

}  // namespace System::IO
