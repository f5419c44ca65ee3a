#pragma once

#include <string>

namespace BV::Platform {

// A shared library loaded at run time; unloaded by Close or when the object goes.
class DynamicLibrary {
public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary &) = delete;
  DynamicLibrary &operator=(const DynamicLibrary &) = delete;

  // Loads the library at `path` (all its symbols resolved now, none made global), unloading
  // any library loaded before. False on failure, with the reason in Error().
  bool Open(const std::string &path);
  bool IsOpen() const { return mHandle != nullptr; }
  // The address of an exported symbol; null when the library is closed or lacks it (the reason
  // is then in Error()).
  void *Symbol(const std::string &name);
  void Close();
  const std::string &Error() const { return mError; }

private:
  void *mHandle = nullptr;
  std::string mError;
};

}  // namespace BV::Platform
