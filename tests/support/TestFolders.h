#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace BV::Test {

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ferros-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
      mPath = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  TemporaryFolder(const TemporaryFolder &) = delete;
  TemporaryFolder &operator=(const TemporaryFolder &) = delete;

  const std::string &Path() const { return mPath; }
  std::string operator/(const std::string &name) const { return mPath + "/" + name; }

private:
  std::string mPath;
};

// Sets (or, given no value, removes) an environment variable for the lifetime of the object.
class ScopedVariable {
public:
  ScopedVariable(const char *name, const char *value) : mName(name) {
    if (const char *old = ::getenv(name))
      mOld = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { mOld ? ::setenv(mName, mOld->c_str(), 1) : ::unsetenv(mName); }
  ScopedVariable(const ScopedVariable &) = delete;
  ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
  const char *mName;
  std::optional<std::string> mOld;
};

inline void WriteTextFile(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadTextFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace BV::Test
