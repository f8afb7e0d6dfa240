// ZipHelper over libzip.
#include "resources/ZipHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

std::string ErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

[[noreturn]] void ThrowOpenError(int code, const std::string& path) {
  switch (code) {
    case ZIP_ER_NOENT:
      throw System::FileNotFoundException("Could not find file '" + path + "'.");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE:
    case ZIP_ER_MEMORY:
      throw System::IOException("Cannot open zip file '" + path + "': " + ErrorText(code));
    default:
      throw ZipException("Cannot open zip file '" + path + "': " + ErrorText(code));
  }
}

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) {
    return false;
  }
  return system == ZIP_OPSYS_UNIX && S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

// A new, empty file beside `target`, created with the mode a plain create would give (0666 less the umask).
std::pair<int, std::string> CreateSibling(const fs::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = (target.parent_path() / ("." + target.filename().string() + ".unzip-" +
                                                std::to_string(random() % 1000000000ULL)))
                           .string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return {fd, path};
    }
    if (errno != EEXIST) {
      break;
    }
  }
  throw System::IOException("Could not create a file beside '" + target.string() + "': " + std::strerror(errno));
}

void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw System::IOException("Could not write '" + path + "': " + std::strerror(errno));
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// Copies the entry's bytes in 2048-byte chunks into a sibling file and moves that over the target.
void ExtractEntry(zip_t* archive, zip_uint64_t index, const std::string& name, const fs::path& target) {
  Entry entry(zip_fopen_index(archive, index, 0));
  if (!entry) {
    throw ZipException("Cannot read entry '" + name + "': " + zip_strerror(archive));
  }
  auto [fd, temporary] = CreateSibling(target);
  try {
    char buffer[2048];
    for (;;) {
      zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
      if (n < 0) {
        throw ZipException("Cannot read entry '" + name + "': " + zip_file_strerror(entry.get()));
      }
      if (n == 0) {
        break;
      }
      WriteAll(fd, buffer, static_cast<size_t>(n), temporary);
    }
    if (::close(std::exchange(fd, -1)) != 0) {
      throw System::IOException("Could not write '" + temporary + "': " + std::strerror(errno));
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
      throw System::IOException("Could not write '" + target.string() + "': " + ec.message());
    }
  } catch (...) {
    if (fd >= 0) {
      ::close(fd);
    }
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

void CreateFolders(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    throw System::IOException("Could not create folder '" + folder.string() + "': " + ec.message());
  }
}

[[noreturn]] void ThrowMissingSource(const std::string& filePath) {
  throw System::FileNotFoundException("指定要压缩的文件: " + filePath + " 不存在!");
}

}  // namespace

bool ZipHelper::IsSafeEntryName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return false;
  }
  if (name.size() >= 2 && name[1] == ':' && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return false;
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

void ZipHelper::UnZip(const std::string& zipFile, const std::string& folder,
                      const std::optional<std::string>& password, bool overwrite) {
  std::string root = folder.empty() ? fs::current_path().string() : folder;
  if (root.back() != '/') {
    root += '/';
  }
  std::error_code ec;
  if (!fs::exists(zipFile, ec)) {
    throw System::FileNotFoundException("Could not find file '" + zipFile + "'.");
  }
  int code = 0;
  Archive archive(zip_open(zipFile.c_str(), ZIP_RDONLY, &code));
  if (!archive) {
    ThrowOpenError(code, zipFile);
  }
  if (zip_set_default_password(archive.get(), password ? password->c_str() : nullptr) != 0) {
    throw ZipException("Cannot set the password of '" + zipFile + "': " + zip_strerror(archive.get()));
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    if (rawName == nullptr) {
      throw ZipException("Cannot read entry " + std::to_string(i) + " of '" + zipFile + "': " +
                         zip_strerror(archive.get()));
    }
    const std::string name = rawName;
    if (!IsSafeEntryName(name) || IsSymbolicLink(archive.get(), index)) {
      continue;
    }
    const size_t slash = name.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    CreateFolders(root + dir);
    if (file.empty() || file == ".") {
      continue;
    }
    const fs::path target = root + dir + file;
    if (!overwrite && fs::exists(target, ec)) {
      continue;
    }
    ExtractEntry(archive.get(), index, name, target);
  }
}

void ZipHelper::ZipFile(const std::string& filePath, const std::string& zipPath) {
  ZipFile(filePath, zipPath, 5, 2048);
}

void ZipHelper::ZipFile(const std::string& filePath, const std::string& zipPath, int32_t compressionLevel,
                        int32_t blockSize) {
  std::error_code ec;
  if (!fs::is_regular_file(filePath, ec)) {
    ThrowMissingSource(filePath);
  }
  if (compressionLevel < 0 || compressionLevel > 9) {
    throw System::ArgumentOutOfRangeException("Compression level must be 0 to 9.", "compressionLevel");
  }
  if (blockSize < 1) {
    // A block of nothing would copy nothing and report an empty entry as success.
    throw System::ArgumentOutOfRangeException("Block size must be at least 1.", "blockSize");
  }
  int code = 0;
  Archive archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive) {
    ThrowOpenError(code, zipPath);
  }
  zip_source_t* source = zip_source_file(archive.get(), filePath.c_str(), 0, -1);
  if (source == nullptr) {
    throw System::IOException("Could not read '" + filePath + "': " + zip_strerror(archive.get()));
  }
  const size_t slash = filePath.rfind('/');
  const std::string entryName = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
  zip_int64_t index = zip_file_add(archive.get(), entryName.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    zip_source_free(source);
    throw ZipException("Could not add '" + entryName + "': " + zip_strerror(archive.get()));
  }
  const zip_int32_t method = compressionLevel == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), method,
                               static_cast<zip_uint32_t>(compressionLevel)) != 0) {
    throw ZipException("Could not set the compression of '" + entryName + "': " + zip_strerror(archive.get()));
  }
  if (zip_close(archive.get()) != 0) {
    throw System::IOException("Could not write '" + zipPath + "': " + zip_strerror(archive.get()));
  }
  (void)archive.release();
}

void ZipHelper::ZipFileDirectory(const std::string& folder, const std::string& zipPath) {
  (void)folder;
  // libzip removes an archive that would hold no entries, so the end-of-central-directory record is written
  // here: signature PK\5\6 and eighteen zero bytes.
  static const char emptyArchive[22] = {'P', 'K', 5, 6};
  std::ofstream out(zipPath, std::ios::binary | std::ios::trunc);
  out.write(emptyArchive, sizeof emptyArchive);
  out.close();
  if (!out) {
    throw System::IOException("Could not write '" + zipPath + "'.");
  }
}
