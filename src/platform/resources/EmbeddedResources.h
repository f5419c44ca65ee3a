#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace BV::Platform {

// One resource compiled into the program (see cmake/EmbedResources.cmake).
struct EmbeddedResourceEntry {
  const char *type;
  const char *name;
  const unsigned char *begin;
  const unsigned char *end;
};

// The table of the program; defined by the resource-table library the program links.
extern const EmbeddedResourceEntry kEmbeddedResources[];
extern const size_t kEmbeddedResourceCount;

// A resource's name as the build derives it from a file name: upper-cased, with "." and " "
// replaced by "_".
std::string EmbeddedResourceName(std::string_view fileName);

// The bytes of the resource of that type and (derived) name; empty when there is none.
std::span<const uint8_t> FindEmbeddedResource(std::string_view type, std::string_view name);

}  // namespace BV::Platform
