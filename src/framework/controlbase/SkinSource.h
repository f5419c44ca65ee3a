#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// The bytes of one skin or string-table document. A source that begins with "::" names an
// embedded resource of type "BVXML" (the rest of the source upper-cased, "." and blanks made
// "_", so "::app skins" is "APP_SKINS"); any other source is a file path.
class SkinSource {
public:
  // 0; E_FAIL when there is no such resource, or an empty one, or the file cannot be read, is
  // no regular file or is larger than 16 MiB; E_OUTOFMEMORY when the file's bytes find no room.
  BVRESULT Load(const WString &source);

  const char *GetData() const { return reinterpret_cast<const char *>(mBytes.data()); }
  size_t GetLength() const { return mBytes.size(); }

private:
  BVRESULT LoadFile(const WString &path);

  std::span<const uint8_t> mBytes;
  std::string mFileBytes;
};

}  // namespace BV
