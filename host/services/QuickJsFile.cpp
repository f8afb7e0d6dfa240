// CS.File, CS.Directory, CS.Path and CS.FileUtils: argument reads, the host operation, the result, the guard.
#include "host/services/QuickJsFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/util/FileUtils.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/JsBindingRegistry.h"
#include "platform/system/Exception.h"

namespace Quick {
namespace {

using Text = std::optional<std::string>;

// Runs one wrapper body with the context's runtime; a host failure becomes the script error.
template <class Body>
JSValue Guarded(JSContext* ctx, Body body) noexcept {
  try {
    System::Ref<ScriptRuntime> runtime = JsEngine::GetRuntime(ctx);
    if (!runtime) throw System::InvalidOperationException("No script runtime owns this context.");
    return body(*runtime);
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

Text TextArg(ScriptRuntime& rt, JSValue* argv, int32_t index) { return rt.GetValue<Text>(argv, index); }

// A path, read whole: text handed on to the engine ends at a zero character, so "dir/a\0b" would quietly become
// "dir/a". A path holding one is refused instead.
bool HasZero(ScriptRuntime& rt, JSValue v) {
  if (!v.IsString()) return false;
  JSContext* ctx = rt.nativeContext();
  SizeT length;
  const char* text = QuickJs::quick_to_lstring(ctx, v, &length);
  if (!text) return false;
  bool zero = std::memchr(text, 0, length.Value()) != nullptr;
  QuickJs::quick_free_cstring(ctx, text);
  return zero;
}

Text PathArg(ScriptRuntime& rt, JSValue* argv, int32_t index) {
  if (HasZero(rt, argv[index])) throw System::ArgumentException("Null character in path.", "path");
  return TextArg(rt, argv, index);
}
bool FlagArg(ScriptRuntime& rt, JSValue* argv, int32_t index) { return rt.GetValue<bool>(argv, index); }
JSValue Bool(bool value) { return value ? JSValue::True : JSValue::False; }

// The extension's "." position in the last segment, or npos.
size_t ExtensionDot(const std::string& path) {
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  return dot;
}

std::string CollapseSeparators(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

}  // namespace

// ---- Path operations ----

std::optional<std::string> FilePath::ChangeExtension(const Text& path, const Text& extension) {
  if (!path) return std::nullopt;
  if (path->empty()) return path;
  std::string s = *path;
  size_t dot = ExtensionDot(s);
  if (dot != std::string::npos) s.erase(dot);
  if (!extension) return s;
  if (extension->empty() || extension->front() != '.') s += '.';
  s += *extension;
  return s;
}

std::string FilePath::Combine(const Text& a, const Text& b) {
  if (!a) throw System::ArgumentNullException("Value cannot be null.", "path1");
  if (!b) throw System::ArgumentNullException("Value cannot be null.", "path2");
  if (b->empty()) return *a;
  if (a->empty() || b->front() == '/') return *b;
  return a->back() == '/' ? *a + *b : *a + "/" + *b;
}

std::optional<std::string> FilePath::GetDirectoryName(const Text& path) {
  if (!path || path->empty()) return std::nullopt;
  const std::string& s = *path;
  size_t root = s.front() == '/' ? 1 : 0;
  size_t last = s.rfind('/');
  if (last == std::string::npos) return std::string();
  if (s.find_first_not_of('/') == std::string::npos) return std::nullopt;
  size_t end = last;
  while (end > root && s[end - 1] == '/') --end;
  return CollapseSeparators(s.substr(0, std::max(end, root)));
}

std::optional<std::string> FilePath::GetExtension(const Text& path) {
  if (!path) return std::nullopt;
  size_t dot = ExtensionDot(*path);
  if (dot == std::string::npos || dot + 1 == path->size()) return std::string();
  return path->substr(dot);
}

std::optional<std::string> FilePath::GetFileName(const Text& path) {
  if (!path) return std::nullopt;
  size_t slash = path->rfind('/');
  return slash == std::string::npos ? *path : path->substr(slash + 1);
}

std::optional<std::string> FilePath::GetFileNameWithoutExtension(const Text& path) {
  Text name = GetFileName(path);
  if (!name) return std::nullopt;
  size_t dot = name->rfind('.');
  return dot == std::string::npos ? *name : name->substr(0, dot);
}

std::string FilePath::GetFullPath(const Text& path) {
  if (!path) throw System::ArgumentNullException("Value cannot be null.", "path");
  if (path->empty()) throw System::ArgumentException("The path is empty.", "path");
  if (path->find('\0') != std::string::npos) throw System::ArgumentException("Null character in path.", "path");
  std::string absolute = *path;
  if (absolute.front() != '/') absolute = std::filesystem::current_path().string() + "/" + absolute;
  std::vector<std::string> kept;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t next = absolute.find('/', start);
    std::string piece = absolute.substr(start, next == std::string::npos ? std::string::npos : next - start);
    if (piece == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!piece.empty() && piece != ".") {
      kept.push_back(std::move(piece));
    }
    if (next == std::string::npos) break;
    start = next + 1;
  }
  std::string full;
  for (const std::string& piece : kept) full += "/" + piece;
  if (full.empty()) return "/";
  if (absolute.back() == '/') full += '/';
  return full;
}

std::optional<std::string> FilePath::GetPathRoot(const Text& path) {
  if (!path) return std::nullopt;
  return IsPathRooted(path) ? std::string("/") : std::string();
}

std::string FilePath::GetTempFileName() {
  std::string pattern = GetTempPath() + "tmpXXXXXX.tmp";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) throw System::IOException(std::string(std::strerror(errno)) + " : '" + pattern + "'");
  ::close(fd);
  return std::string(name.data());
}

std::string FilePath::GetTempPath() {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = tmp && *tmp ? tmp : "/tmp/";
  if (path.back() != '/') path += '/';
  return path;
}

bool FilePath::HasExtension(const Text& path) {
  if (!path) return false;
  size_t dot = ExtensionDot(*path);
  return dot != std::string::npos && dot + 1 < path->size();
}

bool FilePath::IsPathRooted(const Text& path) { return path && !path->empty() && path->front() == '/'; }

// ---- Set-up ----

void QuickJsFile::Init(JSContext* ctx) {
  struct Function {
    const char* name;
    QuickJsFunction function;
    int32_t length;
  };
  static constexpr Function file[] = {
      {"readAllText", &JsFileReadAllText, 1},
      {"writeAllText", &JsFileWriteAllText, 2},
      {"readAllBytes", &JsFileReadAllBytes, 1},
      {"writeAllBytes", &JsFileWriteAllBytes, 2},
      {"exists", &JsFileExists, 1},
      {"delete", &JsFileDelete, 1},
  };
  static constexpr Function directory[] = {
      {"delete", &JsDirectoryDelete, 2},
      {"exists", &JsDirectoryExists, 1},
      {"createDirectory", &JsDirectoryCreateDirectory, 1},
      {"move", &JsDirectoryMove, 2},
  };
  static constexpr Function path[] = {
      {"ChangeExtension", &JsPathChangeExtension, 2},
      {"Combine", &JsPathCombine, 2},
      {"GetDirectoryName", &JsPathGetDirectoryName, 1},
      {"GetExtension", &JsPathGetExtension, 1},
      {"GetFileName", &JsPathGetFileName, 1},
      {"GetFileNameWithoutExtension", &JsPathGetFileNameWithoutExtension, 1},
      {"GetFullPath", &JsPathGetFullPath, 1},
      {"GetPathRoot", &JsPathGetPathRoot, 1},
      {"GetTempFileName", &JsPathGetTempFileName, 0},
      {"GetTempPath", &JsPathGetTempPath, 0},
      {"HasExtension", &JsPathHasExtension, 1},
      {"IsPathRooted", &JsPathIsPathRooted, 1},
  };
  static constexpr Function fileUtils[] = {
      {"FileList", &JsFileUtilsFileList, 3},
      {"DeleteDirectoryIfExists", &JsFileUtilsDeleteDirectoryIfExists, 1},
      {"CopyAndReplaceDirectory", &JsFileUtilsCopyAndReplaceDirectory, 2},
      {"CopyFiles", &JsFileUtilsCopyFiles, 2},
      {"DeleteFileIfExists", &JsFileUtilsDeleteFileIfExists, 1},
  };

  JSValue cs = JsBindingRegistry::quick_namespace(ctx, "CS");
  if (cs.IsException()) {
    QuickJs::quick_dump_exception(ctx, "QuickJsFile");
    return;
  }
  auto install = [&](const char* name, std::span<const Function> functions, bool freeSpace) {
    JSValue object = QuickJs::JS_NewObject(ctx);
    if (freeSpace) QuickJs::quick_set_prop_get_set(ctx, object, "FreeSpace", &JsFileUtilsFreeSpace, nullptr);
    for (const Function& f : functions) QuickJs::quick_set_prop_function(ctx, object, f.name, f.function, f.length);
    QuickJs::JS_SetPropertyStr(ctx, cs, name, object);
  };
  install("File", file, false);
  install("Directory", directory, false);
  install("Path", path, false);
  install("FileUtils", fileUtils, true);
  QuickJs::JS_FreeValue(ctx, cs);
}

// ---- File ----

JSValue QuickJsFile::JsFileReadAllText(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx,
                 [&](ScriptRuntime& rt) { return rt.NewJsValue(Text(FileUtils::ReadAllText(PathArg(rt, argv, 0)))); });
}

JSValue QuickJsFile::JsFileWriteAllText(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    FileUtils::WriteAllText(path, TextArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileReadAllBytes(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    std::vector<uint8_t> bytes = FileUtils::ReadAllBytes(PathArg(rt, argv, 0));
    return QuickJs::JS_NewBytes(ctx, &bytes);
  });
}

JSValue QuickJsFile::JsFileWriteAllBytes(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    SizeT length;
    const char* text = QuickJs::quick_to_lstring(ctx, argv[1], &length);
    // No text form (a symbol): the engine's own error is already pending.
    if (!text) return JSValue::Exception;
    std::vector<uint8_t> bytes(text, text + length.Value());
    QuickJs::quick_free_cstring(ctx, text);
    FileUtils::WriteAllBytes(path, bytes);
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileExists(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    return Bool(path && FileUtils::FileExists(*path));
  });
}

JSValue QuickJsFile::JsFileDelete(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    FileUtils::DeleteFile(PathArg(rt, argv, 0));
    return JSValue::Undefined;
  });
}

// ---- Directory ----

JSValue QuickJsFile::JsDirectoryDelete(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    FileUtils::DeleteDirectory(path, FlagArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsDirectoryExists(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    return Bool(path && FileUtils::DirectoryExists(*path));
  });
}

JSValue QuickJsFile::JsDirectoryCreateDirectory(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    FileUtils::CreateDirectory(PathArg(rt, argv, 0));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsDirectoryMove(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text source = PathArg(rt, argv, 0);
    FileUtils::MoveDirectory(source, PathArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

// ---- Path ----

JSValue QuickJsFile::JsPathChangeExtension(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    return rt.NewJsValue(FilePath::ChangeExtension(path, PathArg(rt, argv, 1)));
  });
}

JSValue QuickJsFile::JsPathCombine(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text a = PathArg(rt, argv, 0);
    return rt.NewJsValue(Text(FilePath::Combine(a, PathArg(rt, argv, 1))));
  });
}

JSValue QuickJsFile::JsPathGetDirectoryName(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx,
                 [&](ScriptRuntime& rt) { return rt.NewJsValue(FilePath::GetDirectoryName(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathGetExtension(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(FilePath::GetExtension(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathGetFileName(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(FilePath::GetFileName(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathGetFileNameWithoutExtension(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    return rt.NewJsValue(FilePath::GetFileNameWithoutExtension(PathArg(rt, argv, 0)));
  });
}

JSValue QuickJsFile::JsPathGetFullPath(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx,
                 [&](ScriptRuntime& rt) { return rt.NewJsValue(Text(FilePath::GetFullPath(PathArg(rt, argv, 0)))); });
}

JSValue QuickJsFile::JsPathGetPathRoot(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(FilePath::GetPathRoot(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathGetTempFileName(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return Guarded(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(Text(FilePath::GetTempFileName())); });
}

JSValue QuickJsFile::JsPathGetTempPath(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return Guarded(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(Text(FilePath::GetTempPath())); });
}

JSValue QuickJsFile::JsPathHasExtension(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) { return Bool(FilePath::HasExtension(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathIsPathRooted(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) { return Bool(FilePath::IsPathRooted(PathArg(rt, argv, 0))); });
}

// ---- FileUtils ----

JSValue QuickJsFile::JsFileUtilsFreeSpace(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return Guarded(ctx, [&](ScriptRuntime&) { return QuickJs::JS_NewInt64(ctx, FileUtils::FreeSpace()); });
}

JSValue QuickJsFile::JsFileUtilsFileList(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text folder = PathArg(rt, argv, 0);
    bool recursive = FlagArg(rt, argv, 1);
    return rt.NewJsArray(FileUtils::FileList(folder, recursive, TextArg(rt, argv, 2)));
  });
}

JSValue QuickJsFile::JsFileUtilsDeleteDirectoryIfExists(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    FileUtils::DeleteDirectoryIfExists(PathArg(rt, argv, 0));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileUtilsCopyAndReplaceDirectory(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text source = PathArg(rt, argv, 0);
    FileUtils::CopyAndReplaceDirectory(source, PathArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileUtilsCopyFiles(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    Text source = PathArg(rt, argv, 0);
    FileUtils::CopyFiles(source, PathArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileUtilsDeleteFileIfExists(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guarded(ctx, [&](ScriptRuntime& rt) {
    FileUtils::DeleteFileIfExists(PathArg(rt, argv, 0));
    return JSValue::Undefined;
  });
}

}  // namespace Quick
