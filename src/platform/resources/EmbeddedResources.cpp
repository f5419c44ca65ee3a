/*
 * Serves files compiled into the program by scanning the linked table; the match is exact, so a
 * file name must first go through EmbeddedResourceName.
 */
#include "platform/resources/EmbeddedResources.h"

namespace BV::Platform {

std::string EmbeddedResourceName(std::string_view fileName) {
  std::string name(fileName);
  for (char &c : name) {
    // Changes ASCII letters only: "logo 1.png" becomes "LOGO_1_PNG".
    if (c == '.' || c == ' ')
      c = '_';
    else if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

std::span<const uint8_t> FindEmbeddedResource(std::string_view type, std::string_view name) {
  for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
    const EmbeddedResourceEntry &entry = kEmbeddedResources[i];
    if (type == entry.type && name == entry.name)
      return {entry.begin, static_cast<size_t>(entry.end - entry.begin)};
  }
  return {};
}

}  // namespace BV::Platform
