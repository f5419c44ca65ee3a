#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace BV::Test {

// The file of an installed face, found by fontconfig; empty when it is not installed.
inline std::string InstalledFile(const char *family, const char *style) {
  FcPattern *pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, FC_STYLE, FcTypeString, style,
                                      static_cast<char *>(nullptr));
  FcObjectSet *objects = FcObjectSetBuild(FC_FILE, static_cast<char *>(nullptr));
  FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
  std::string path;
  FcChar8 *file = nullptr;
  if (fonts && fonts->nfont > 0 && FcPatternGetString(fonts->fonts[0], FC_FILE, 0, &file) == FcResultMatch)
    path = reinterpret_cast<const char *>(file);
  if (fonts)
    FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace BV::Test
