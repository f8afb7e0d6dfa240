// CS.File, CS.Directory, CS.Path and CS.FileUtils: argument reads, the host operation, the result, the guard.
#include "host/services/QuickJsFile.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/util/FileUtils.h"
#include "marshal/Marshal.h"
#include "host/runtime/NativeGuard.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/JsBindingRegistry.h"
#include "platform/system/Exception.h"
#include "platform/system/ZeroCharacter.h"

namespace Quick {
namespace {

using Text = std::optional<std::string>;

// Publishes host file, folder and path operations to scripts as native functions under CS. Set-up
// puts tables of functions on four objects; after that each call runs on its own, with no state
// kept here between calls. A call enters the guard, which supplies the ScriptRuntime, reads its
// arguments through the small readers at the top, hands them to FileUtils or FilePath and turns
// the result into a script value, or undefined where there is none. Paths go through a reader that
// also checks them, while file content is read as plain text.
Text TextArg(ScriptRuntime& rt, JSValue* argv, int32_t index) { return rt.GetValue<Text>(argv, index); }

// The text arrives whole, so "dir/a\0b" is refused here rather than quietly becoming "dir/a" further down.
Text PathArg(ScriptRuntime& rt, JSValue* argv, int32_t index) {
  // A missing text skips the check and is passed on as an empty optional, so what to do without a
  // path is left to the host operation or to the caller, as in the exists functions.
  Text path = TextArg(rt, argv, index);
  if (path) System::RefusePath(*path, "path");
  return path;
}
bool FlagArg(ScriptRuntime& rt, JSValue* argv, int32_t index) { return rt.GetValue<bool>(argv, index); }
JSValue Bool(bool value) { return value ? JSValue::True : JSValue::False; }

}  // namespace

// ---- Set-up ----

void QuickJsFile::Init(JSContext* ctx) {
  // The number in each entry is the argument count the engine guarantees: shorter calls are padded
  // with undefined up to it. A callback that reads argv[1] must therefore be entered with at least
  // 2, or a one-argument call would read past the array.
  static constexpr QuickFunctionEntry file[] = {
      QuickFunction("readAllText", &JsFileReadAllText, 1),
      QuickFunction("writeAllText", &JsFileWriteAllText, 2),
      QuickFunction("readAllBytes", &JsFileReadAllBytes, 1),
      QuickFunction("writeAllBytes", &JsFileWriteAllBytes, 2),
      QuickFunction("exists", &JsFileExists, 1),
      QuickFunction("delete", &JsFileDelete, 1),
  };
  static constexpr QuickFunctionEntry directory[] = {
      QuickFunction("delete", &JsDirectoryDelete, 2),
      QuickFunction("exists", &JsDirectoryExists, 1),
      QuickFunction("createDirectory", &JsDirectoryCreateDirectory, 1),
      QuickFunction("move", &JsDirectoryMove, 2),
  };
  // Property names are case-sensitive in scripts: these start with a capital, those of File and
  // Directory with a small letter, and renaming one breaks its callers.
  static constexpr QuickFunctionEntry path[] = {
      QuickFunction("ChangeExtension", &JsPathChangeExtension, 2),
      QuickFunction("Combine", &JsPathCombine, 2),
      QuickFunction("GetDirectoryName", &JsPathGetDirectoryName, 1),
      QuickFunction("GetExtension", &JsPathGetExtension, 1),
      QuickFunction("GetFileName", &JsPathGetFileName, 1),
      QuickFunction("GetFileNameWithoutExtension", &JsPathGetFileNameWithoutExtension, 1),
      QuickFunction("GetFullPath", &JsPathGetFullPath, 1),
      QuickFunction("GetPathRoot", &JsPathGetPathRoot, 1),
      QuickFunction("GetTempFileName", &JsPathGetTempFileName, 0),
      QuickFunction("GetTempPath", &JsPathGetTempPath, 0),
      QuickFunction("HasExtension", &JsPathHasExtension, 1),
      QuickFunction("IsPathRooted", &JsPathIsPathRooted, 1),
  };
  // FreeSpace is a getter, read without parentheses, and its null setter means there is nothing to
  // run on assignment.
  static constexpr QuickFunctionEntry fileUtils[] = {
      QuickAccessor("FreeSpace", &JsFileUtilsFreeSpace, nullptr),
      QuickFunction("FileList", &JsFileUtilsFileList, 3),
      QuickFunction("DeleteDirectoryIfExists", &JsFileUtilsDeleteDirectoryIfExists, 1),
      QuickFunction("CopyAndReplaceDirectory", &JsFileUtilsCopyAndReplaceDirectory, 2),
      QuickFunction("CopyFiles", &JsFileUtilsCopyFiles, 2),
      QuickFunction("DeleteFileIfExists", &JsFileUtilsDeleteFileIfExists, 1),
  };

  ScopedValue cs(ctx, JsBindingRegistry::quick_namespace(ctx, "CS"));
  // On failure the error is dumped, not thrown, so Init returns normally and the context goes on
  // without these four objects.
  if (cs.get().IsException()) {
    QuickJs::quick_dump_exception(ctx, "QuickJsFile");
    return;
  }
  // Fills a fresh object before hanging it on CS under name. An object already there under that
  // name is replaced, not added to.
  auto install = [&](const char* name, std::span<const QuickFunctionEntry> functions) {
    JSValue object = QuickJs::JS_NewObject(ctx);
    QuickJs::quick_define_functions(ctx, object, functions);
    // Setting the property takes over the reference to object, so it must not be freed here.
    QuickJs::JS_SetPropertyStr(ctx, cs.get(), name, object);
  };
  install("File", file);
  install("Directory", directory);
  install("Path", path);
  install("FileUtils", fileUtils);
}

// ---- File ----

JSValue QuickJsFile::JsFileReadAllText(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  // Reading, host call and conversion all sit inside the lambda, so a refused path and a failed
  // read both come out through the guard as script errors.
  return GuardNative(ctx,
                     [&](ScriptRuntime& rt) { return rt.NewJsValue(Text(FileUtils::ReadAllText(PathArg(rt, argv, 0)))); });
}

JSValue QuickJsFile::JsFileWriteAllText(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    // Read in its own statement: C++ does not fix the order in which call arguments are evaluated,
    // and reading a value may fail. This way the path is read and checked before the content.
    Text path = PathArg(rt, argv, 0);
    // Content is not a path, so zero characters in it are let through to the file operation.
    FileUtils::WriteAllText(path, TextArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileReadAllBytes(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    std::vector<uint8_t> bytes = FileUtils::ReadAllBytes(PathArg(rt, argv, 0));
    return QuickJs::JS_NewBytes(ctx, &bytes);
  });
}

JSValue QuickJsFile::JsFileWriteAllBytes(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    // The path is settled before the text is taken, so a refused path leaves no engine string to
    // free.
    Text path = PathArg(rt, argv, 0);
    SizeT length;
    const char* text = QuickJs::quick_to_lstring(ctx, argv[1], &length);
    // No text form (a symbol): the engine's own error is already pending.
    if (!text) return JSValue::Exception;
    // Copied by length, not up to the first zero byte: for a length of 3 whose middle byte is
    // zero, all three bytes are kept. The copy is needed because text belongs to the engine.
    std::vector<uint8_t> bytes(text, text + length.Value());
    // Freed before the write, so a write that throws does not leave the engine's string behind.
    QuickJs::quick_free_cstring(ctx, text);
    FileUtils::WriteAllBytes(path, bytes);
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileExists(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    // Without a path the left side is false and the host is not asked, so the empty optional is
    // not dereferenced and the script gets false, not an error.
    return Bool(path && FileUtils::FileExists(*path));
  });
}

JSValue QuickJsFile::JsFileDelete(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    FileUtils::DeleteFile(PathArg(rt, argv, 0));
    return JSValue::Undefined;
  });
}

// ---- Directory ----

JSValue QuickJsFile::JsDirectoryDelete(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    FileUtils::DeleteDirectory(path, FlagArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsDirectoryExists(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    return Bool(path && FileUtils::DirectoryExists(*path));
  });
}

JSValue QuickJsFile::JsDirectoryCreateDirectory(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    FileUtils::CreateDirectory(PathArg(rt, argv, 0));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsDirectoryMove(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text source = PathArg(rt, argv, 0);
    // The source is read first, so when both paths are refused it is the source that the error is
    // about.
    FileUtils::MoveDirectory(source, PathArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

// ---- Path ----

JSValue QuickJsFile::JsPathChangeExtension(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text path = PathArg(rt, argv, 0);
    // The new extension is checked like a path, so a zero character cannot enter the result
    // through it.
    return rt.NewJsValue(FilePath::ChangeExtension(path, PathArg(rt, argv, 1)));
  });
}

JSValue QuickJsFile::JsPathCombine(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text a = PathArg(rt, argv, 0);
    return rt.NewJsValue(Text(FilePath::Combine(a, PathArg(rt, argv, 1))));
  });
}

JSValue QuickJsFile::JsPathGetDirectoryName(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx,
                     [&](ScriptRuntime& rt) { return rt.NewJsValue(FilePath::GetDirectoryName(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathGetExtension(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(FilePath::GetExtension(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathGetFileName(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(FilePath::GetFileName(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathGetFileNameWithoutExtension(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    return rt.NewJsValue(FilePath::GetFileNameWithoutExtension(PathArg(rt, argv, 0)));
  });
}

JSValue QuickJsFile::JsPathGetFullPath(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx,
                     [&](ScriptRuntime& rt) { return rt.NewJsValue(Text(FilePath::GetFullPath(PathArg(rt, argv, 0)))); });
}

JSValue QuickJsFile::JsPathGetPathRoot(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(FilePath::GetPathRoot(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathGetTempFileName(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(Text(FilePath::GetTempFileName())); });
}

JSValue QuickJsFile::JsPathGetTempPath(JSContext* ctx, JSValue, int32_t, JSValue*) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) { return rt.NewJsValue(Text(FilePath::GetTempPath())); });
}

JSValue QuickJsFile::JsPathHasExtension(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) { return Bool(FilePath::HasExtension(PathArg(rt, argv, 0))); });
}

JSValue QuickJsFile::JsPathIsPathRooted(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) { return Bool(FilePath::IsPathRooted(PathArg(rt, argv, 0))); });
}

// ---- FileUtils ----

JSValue QuickJsFile::JsFileUtilsFreeSpace(JSContext* ctx, JSValue, int32_t, JSValue*) {
  // JS_NewInt64 makes a small integer or, beyond 32 bits, a double, which is exact up to 2^53:
  // 5000000000 reaches the script unchanged.
  return GuardNative(ctx, [&](ScriptRuntime&) { return QuickJs::JS_NewInt64(ctx, FileUtils::FreeSpace()); });
}

JSValue QuickJsFile::JsFileUtilsFileList(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text folder = PathArg(rt, argv, 0);
    bool recursive = FlagArg(rt, argv, 1);
    // The third argument is read as text without the path check, and is an empty optional when
    // left out.
    return rt.NewJsArray(FileUtils::FileList(folder, recursive, TextArg(rt, argv, 2)));
  });
}

JSValue QuickJsFile::JsFileUtilsDeleteDirectoryIfExists(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    // The script gets undefined whether or not there was a directory to delete, and cannot tell
    // the two apart.
    FileUtils::DeleteDirectoryIfExists(PathArg(rt, argv, 0));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileUtilsCopyAndReplaceDirectory(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text source = PathArg(rt, argv, 0);
    FileUtils::CopyAndReplaceDirectory(source, PathArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileUtilsCopyFiles(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    Text source = PathArg(rt, argv, 0);
    FileUtils::CopyFiles(source, PathArg(rt, argv, 1));
    return JSValue::Undefined;
  });
}

JSValue QuickJsFile::JsFileUtilsDeleteFileIfExists(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return GuardNative(ctx, [&](ScriptRuntime& rt) {
    FileUtils::DeleteFileIfExists(PathArg(rt, argv, 0));
    return JSValue::Undefined;
  });
}

}  // namespace Quick
