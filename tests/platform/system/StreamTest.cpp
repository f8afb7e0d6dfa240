// MemoryStream: reads to the end a few bytes at a time, writes that grow it or fill a gap, and a closed stream refusing both.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/Exception.h"
#include "platform/system/Stream.h"

namespace {

using System::IO::MemoryStream;

TEST(MemoryStreamTest, ReadsFromThePositionToTheEndAFewBytesAtATime) {
  MemoryStream stream({1, 2, 3, 4, 5});
  stream.SetPosition(1);
  uint8_t buffer[3] = {};
  EXPECT_EQ(stream.Read(buffer, 3), 3);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 3), (std::vector<uint8_t>{2, 3, 4}));
  // Only the byte at position 4 is left, so the count is short; buffer[1] and buffer[2] still hold
  // 3 and 4 from the read before, so a caller may use only as many bytes as the returned count.
  EXPECT_EQ(stream.Read(buffer, 3), 1);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(stream.Read(buffer, 3), 0) << "0 only at the end";
  // A position beyond the length is accepted here and only a negative one is refused, because a
  // later write may start there.
  stream.SetPosition(10);
  EXPECT_EQ(stream.Read(buffer, 3), 0) << "past the end reads nothing";
  EXPECT_EQ(stream.Read(nullptr, 0), 0);
  EXPECT_THROW(stream.Read(buffer, -1), System::ArgumentOutOfRangeException);
  EXPECT_THROW(stream.SetPosition(-1), System::ArgumentOutOfRangeException);
}

TEST(MemoryStreamTest, WritesGrowTheBytesAndFillAGapWithZeros) {
  MemoryStream stream;
  const uint8_t bytes[] = {7, 8};
  stream.Write(bytes, 2);
  // The length is 2, so moving to 4 skips bytes 2 and 3. The one-byte write then lands at 4,
  // making the length and the position 5.
  stream.SetPosition(4);
  stream.Write(bytes, 1);
  EXPECT_EQ(stream.ToArray(), (std::vector<uint8_t>{7, 8, 0, 0, 7}));
  EXPECT_EQ(stream.Length(), 5);
  EXPECT_EQ(stream.Position(), 5);
  // Passing false makes the stream read-only, and the refused write must leave its bytes as they
  // were.
  MemoryStream readOnly({1}, false);
  EXPECT_FALSE(readOnly.CanWrite());
  EXPECT_THROW(readOnly.Write(bytes, 1), System::NotSupportedException);
  EXPECT_EQ(readOnly.ToArray(), std::vector<uint8_t>{1});
}

TEST(MemoryStreamTest, AClosedStreamRefusesEverything) {
  MemoryStream stream({1, 2});
  stream.Close();
  uint8_t buffer[2] = {};
  EXPECT_FALSE(stream.CanRead());
  EXPECT_FALSE(stream.CanWrite());
  EXPECT_THROW(stream.Read(buffer, 2), System::ObjectDisposedException);
  EXPECT_THROW(stream.Write(buffer, 2), System::ObjectDisposedException);
  EXPECT_THROW((void)stream.Length(), System::ObjectDisposedException);
}

}  // namespace
