// The audio clip's length rules and the WAV reader.
#include "platform/engine/anim/AudioClip.h"

#include <cmath>
#include <utility>

#include "platform/system/Exception.h"

namespace HalvaneEngine {

namespace {

// Describes a sound by frame count, channels, rate and length, deriving whichever of length and
// frame count is not given. The WAV reader walks the file's chunks, checks the format chunk, then
// works out a frame count from the data chunk and hands it to the constructor that computes the
// length. The two little-endian helpers do no bounds checks, so callers first make sure the bytes
// are there.
uint32_t U32(std::string_view b, size_t at) {
  // Going through uint8_t keeps bytes above 0x7F from sign-extending: 80 BB 00 00 gives 48000.
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

}  // namespace

AudioClip::AudioClip(std::string name, float length) : EngineObject(std::move(name)) {
  _length = length > 0 ? length : 0;
  // The frequency still has its in-class default here, so 0.5 seconds gives 24000 frames.
  double frames = static_cast<double>(_length) * _frequency;
  // Capped before the cast, since converting an out-of-range double is undefined; the cap is
  // reached after about 44739 seconds, and the length itself stays uncapped.
  _samples = frames >= 2147483647.0 ? 2147483647 : static_cast<int32_t>(frames);
}

AudioClip::AudioClip(std::string name, int32_t samples, int32_t channels, int32_t frequency)
    : EngineObject(std::move(name)), _samples(samples < 0 ? 0 : samples), _channels(channels < 1 ? 1 : channels),
      _frequency(frequency < 0 ? 0 : frequency) {
  _length = _frequency > 0 ? static_cast<float>(static_cast<double>(_samples) / _frequency) : 0;
}

System::Ref<AudioClip> AudioClip::FromWav(std::string name, std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    throw System::FormatException("not a RIFF WAVE file");
  bool haveFormat = false;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  size_t at = 12;
  // `at` never passes the end, so the unsigned subtraction cannot wrap; a tail under 8 bytes ends
  // the walk.
  while (bytes.size() - at >= 8) {
    std::string_view id = bytes.substr(at, 4);
    uint64_t size = U32(bytes, at + 4);
    size_t body = at + 8;
    uint64_t available = bytes.size() - body;
    if (id == "fmt ") {
      if (size < 16 || available < 16) throw System::FormatException("the fmt chunk is cut short");
      uint16_t format = U16(bytes, body);
      channels = U16(bytes, body + 2);
      rate = U32(bytes, body + 4);
      blockAlign = U16(bytes, body + 12);
      uint16_t bits = U16(bytes, body + 14);
      // The extensible form keeps the real format code in the first two bytes of its subformat
      // field, 24 bytes into the chunk.
      if (format == 0xFFFE) {
        if (size < 40 || available < 40) throw System::FormatException("the extensible fmt chunk is cut short");
        format = U16(bytes, body + 24);
      }
      bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      bool floats = format == 3 && (bits == 32 || bits == 64);
      if (!pcm && !floats) throw System::FormatException("only PCM and float samples are read (format " +
                                                         std::to_string(format) + ", " + std::to_string(bits) +
                                                         " bits)");
      if (channels == 0) throw System::FormatException("no channels");
      if (rate == 0 || rate > 1000000) throw System::FormatException("the sample rate is out of range");
      // 16-bit stereo must give 4. The checks above make this at least 1, so the frame division
      // below never divides by zero.
      if (blockAlign != channels * (bits / 8)) throw System::FormatException("the block size does not fit");
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) throw System::FormatException("the data chunk comes before the fmt chunk");
      uint64_t dataBytes = size < available ? size : available;
      // A declared size of 1000 with 402 bytes left and 4-byte blocks gives 100 frames; the
      // partial frame is dropped.
      uint64_t frames = dataBytes / blockAlign;
      if (frames > 2147483647u) frames = 2147483647u;
      return System::MakeRef<AudioClip>(std::move(name), static_cast<int32_t>(frames), channels,
                                        static_cast<int32_t>(rate));
    }
    // Chunks are padded to an even size.
    uint64_t next = body + size + (size & 1);
    if (next > bytes.size()) break;
    at = static_cast<size_t>(next);
  }
  throw System::FormatException(haveFormat ? "no data chunk" : "no fmt chunk");
}

}  // namespace HalvaneEngine
