// Loading a shared library by name at run time and finding its functions, with errors that name what is missing.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/system/Exception.h"

namespace Quick {

DRUNE_EXCEPTION_MSG(TypeLoadException, System::SystemException, "Failure has occurred while loading a type.");
DRUNE_EXCEPTION_MSG(DllNotFoundException, TypeLoadException, "Unable to load shared library.");
DRUNE_EXCEPTION_MSG(EntryPointNotFoundException, TypeLoadException, "Entry point was not found.");
DRUNE_EXCEPTION_MSG(MissingMethodException, System::SystemException, "Attempted to access a missing method.");

// One shared library, opened on first use and never closed (entry points handed out stay valid for the
// process). Looked for beside the executable first, then on the loader's normal search path, then at the
// fallback path (the setting: SetFallbackPath, else the environment variable DRUNE_QUICKJS_LIBRARY).
class NativeLibrary {
public:
  // name: how errors call the library ("quickjs"); fileName: the file to look for ("libquickjs.so").
  NativeLibrary(std::string name, std::string fileName);
  NativeLibrary(const NativeLibrary&) = delete;
  NativeLibrary& operator=(const NativeLibrary&) = delete;

  // The library's entry point for symbol; loads the library first when needed. Raises DllNotFoundException
  // naming the library, or EntryPointNotFoundException naming the symbol and the library.
  void* Symbol(const char* symbol);
  // Opens the library now (DllNotFoundException when it cannot be found or loaded).
  void Load();
  // The path the library was opened from; empty before.
  std::string LoadedPath() const;
  const std::string& Name() const { return _name; }

  // The library of the script engine and its glue.
  static NativeLibrary& QuickJs();
  // A folder holding the library, or the library file itself, tried after the normal search path.
  static void SetFallbackPath(std::string path);
  static std::string FallbackPath();

private:
  std::string _name;
  std::string _fileName;
  std::atomic<void*> _handle{nullptr};
  mutable std::mutex _mutex;
  std::string _loadedPath;
};

}  // namespace Quick
