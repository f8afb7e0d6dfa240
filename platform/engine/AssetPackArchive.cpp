// AssetPackArchive: zip reading and writing in memory through libzip, and the pack's checksum.
#include "platform/engine/AssetPackArchive.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>
#include <zip.h>
#include <zlib.h>

#include "platform/engine/AssetPack.h"
#include "platform/engine/ZipInflation.h"

namespace HalvaneEngine {

namespace {

// Turns zip bytes in memory into a list of files and such a list back into zip bytes, through
// libzip's buffer sources. Read inflates entry by entry against one running total. Write fills an
// archive and, once it is closed, reads the bytes back from the source it went to. BuildPack puts
// a JSON manifest ahead of the files and adds the pack header to what Write gives. Failures are
// thrown as AssetPackArchiveError, with libzip's text copied before the object that owns it is
// freed.
std::string ErrorText(zip_error_t* error) { return zip_error_strerror(error); }

bool IsPasswordError(int code) { return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD; }

// Discarding also frees the source the archive was opened from, so Read frees that source itself
// only when the open fails.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

}  // namespace

std::vector<AssetPackArchive::File> AssetPackArchive::Read(const uint8_t* data, size_t size,
                                                           const std::string& password) {
  zip_error_t error;
  zip_error_init(&error);
  // libzip reads an empty buffer as an empty archive; an archive has at least its end record.
  if (size == 0) throw AssetPackArchiveError("Not a zip archive", false);
  // The 0 leaves the bytes with the caller: libzip neither copies nor frees them, so data must
  // stay valid until the archive is discarded on leaving Read.
  zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
  if (source == nullptr) {
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw AssetPackArchiveError(text, false);
  }
  ArchivePtr archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    zip_source_free(source);
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw AssetPackArchiveError(text, false);
  }
  zip_error_fini(&error);
  if (!password.empty()) zip_set_default_password(archive.get(), password.c_str());

  std::vector<File> files;
  zip_uint64_t total = 0;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0)
      throw AssetPackArchiveError(zip_strerror(archive.get()), false);
    std::string path = stat.name != nullptr ? stat.name : "";
    // A name ending in a slash is a directory entry; it is skipped before it can count towards the
    // total.
    if (path.empty() || path.back() == '/') continue;
    // libzip leaks what it set up for an entry whose encryption it cannot undo: such an entry is refused first.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE &&
        !zip_encryption_method_supported(stat.encryption_method, 0))
      throw AssetPackArchiveError(path + ": Encryption method not supported", false);
    // The declared sizes bound what the inflation may give; a pack never holds more than the cap in memory.
    zip_uint64_t declared = ZipDeclaredSize(stat);
    // Subtracting from the cap avoids a sum that a huge declared size could wrap. With 200 MiB
    // already read, 56 MiB remain, so an entry declaring 57 MiB is refused before it is opened.
    if (declared > MaxInflatedSize - total)
      throw AssetPackArchiveError(path + ": the pack inflates to more than " + std::to_string(MaxInflatedSize) +
                                      " bytes", false);
    zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr) {
      zip_error_t* e = zip_get_error(archive.get());
      throw AssetPackArchiveError(path + ": " + zip_error_strerror(e), IsPasswordError(zip_error_code_zip(e)));
    }
    std::string contents;
    uint64_t budget = MaxInflatedSize - total;
    ZipInflation outcome = ReadZipEntry(file, declared, budget,
                                        [&](const char* bytes, size_t n) { contents.append(bytes, n); });
    if (outcome == ZipInflation::ReadFailed) {
      // The error belongs to the open file, so its text and codes are taken before zip_fclose. A
      // bad checksum counts as a password failure only for an encrypted entry; in a plain one it
      // means damaged data.
      zip_error_t* e = zip_file_get_error(file);
      std::string text = path + ": " + zip_error_strerror(e);
      bool decrypt = IsPasswordError(zip_error_code_zip(e)) || zip_error_code_zip(e) == ZIP_ER_CRC;
      zip_fclose(file);
      // A wrong password shows only as a bad checksum of the decrypted data when the archive was encrypted.
      throw AssetPackArchiveError(text, decrypt && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                                            stat.encryption_method != ZIP_EM_NONE);
    }
    zip_fclose(file);
    // The declared size was checked against the cap, so only a size the entry understates stops the read.
    if (outcome != ZipInflation::Complete)
      throw AssetPackArchiveError(path + ": the entry inflates to more than its declared size", false);
    // The bytes really produced are counted, not the declared size, and they shrink the budget of
    // the next entry.
    total += contents.size();
    files.push_back({std::move(path), std::move(contents)});
  }
  return files;
}

std::vector<uint8_t> AssetPackArchive::Write(const std::vector<File>& files, const BuildCompression& compression,
                                             const std::string& password) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (target == nullptr) {
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw AssetPackArchiveError(text, false);
  }
  // The archive's close frees its source; the bytes are read from it afterwards.
  zip_source_keep(target);
  // Gives back the extra reference when Write returns or throws; the opened archive holds the
  // other one and drops it when closed or discarded.
  struct SourceRelease {
    zip_source_t* s;
    ~SourceRelease() { zip_source_free(s); }
  } release{target};
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    std::string text = ErrorText(&error);
    zip_error_fini(&error);
    throw AssetPackArchiveError(text, false);
  }
  zip_error_fini(&error);
  // Always throws, so the checks below need no other exit. The archive is a raw pointer here and
  // has to be discarded by hand, after its error text is copied.
  auto fail = [&](const std::string& what) {
    std::string text = what + ": " + zip_strerror(archive);
    zip_discard(archive);
    throw AssetPackArchiveError(text, false);
  };
  const bool store = compression.compression == CompressionType::None;
  zip_uint32_t level = 0;
  // For deflate, 0 is libzip's default level, not "no compression": High gives 7, while a level
  // not listed here falls back to that default.
  switch (compression.level) {
    case CompressionLevel::Fastest: level = 1; break;
    case CompressionLevel::Fast: level = 3; break;
    case CompressionLevel::High: level = 7; break;
    case CompressionLevel::Maximum: level = 9; break;
    default: level = 0; break;
  }
  for (const File& file : files) {
    // libzip keeps a pointer to the contents and compresses them only in zip_close, so files must
    // stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, file.contents.data(), file.contents.size(), 0);
    if (data == nullptr) fail(file.path);
    // A successful add takes over data; after a failed one it is still ours to free. Without the
    // overwrite flag a path that is already in the archive makes the add fail.
    zip_int64_t index = zip_file_add(archive, file.path.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      fail(file.path);
    }
    auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, level) != 0) fail(file.path);
    if (!password.empty() && zip_file_set_encryption(archive, at, ZIP_EM_AES_256, password.c_str()) != 0)
      fail(file.path);
  }
  // The entries are compressed, encrypted and written here. A failed close leaves the archive
  // open, which is why fail may still discard it.
  if (zip_close(archive) != 0) fail("close");

  std::vector<uint8_t> bytes;
  if (zip_source_open(target) != 0) throw AssetPackArchiveError("Could not read the written archive", false);
  // The position at the end is the size; the second seek returns to the start so that the read
  // begins at the first byte.
  zip_source_seek(target, 0, SEEK_END);
  zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  if (size > 0) {
    bytes.resize(static_cast<size_t>(size));
    zip_int64_t read = zip_source_read(target, bytes.data(), static_cast<zip_uint64_t>(size));
    if (read != size) {
      zip_source_close(target);
      throw AssetPackArchiveError("Could not read the written archive", false);
    }
  }
  zip_source_close(target);
  return bytes;
}

std::vector<uint8_t> AssetPackArchive::BuildPack(const std::string& name, const std::vector<File>& files,
                                                 const std::vector<std::string>& scenes,
                                                 const BuildCompression& compression, const std::string& password) {
  // The keys keep this order: the name "a" without scenes gives
  // {"format":1,"name":"a","scenes":[]}. The manifest becomes the first entry, so a file in the
  // list with the manifest's name makes Write throw, and a password encrypts the manifest as well.
  nlohmann::ordered_json manifest = {{"format", 1}, {"name", name}, {"scenes", scenes}};
  std::vector<File> all;
  all.reserve(files.size() + 1);
  all.push_back({std::string(AssetPack::kManifestName), manifest.dump()});
  all.insert(all.end(), files.begin(), files.end());
  return AssetPack::WrapArchive(Write(all, compression, password));
}

uint32_t AssetPackArchive::Crc32(const uint8_t* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    // zlib takes a 32-bit length, so larger buffers go in pieces of at most 1 GiB: 2.5 GiB takes
    // three rounds. Passing the running crc on gives the same value as a single pass.
    auto chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    crc = crc32(crc, data, chunk);
    data += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace HalvaneEngine
