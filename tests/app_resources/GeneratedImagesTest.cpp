/*
 * Runs the resource generator as a separate process and compares what it writes with the resources
 * built into the program. The first test generates into two temporary folders, compares the two
 * runs with each other and then one of them with the embedded bytes. The second starts no
 * generator: it walks the embedded table, pairs high-density images with their partners by name
 * and compares the sizes in their PNG headers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/resources/EmbeddedResources.h"
#include "support/TestFolders.h"

namespace {

namespace fs = std::filesystem;
using BV::Platform::kEmbeddedResourceCount;
using BV::Platform::kEmbeddedResources;

// Runs the generator into `folder`; whether it succeeded.
bool Generate(const std::string &folder) {
  // The single quotes make the shell pass each value as one argument even when it contains spaces.
  const std::string command = std::string("'") + FERROS_RESOURCE_GENERATOR + "' '" + FERROS_SKIN_SOURCE + "' '" +
                              folder + "' '" + FERROS_COMPANY_NAME + "' '" + FERROS_PRODUCT_NAME + "'";
  return std::system(command.c_str()) == 0;
}

// Every file below the folder by its path relative to it, with its bytes.
std::map<std::string, std::string> Files(const std::string &folder) {
  std::map<std::string, std::string> files;
  // Relative paths as keys let maps taken from two different folders compare equal.
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = BV::Test::ReadTextFile(entry.path().string());
  return files;
}

struct Size {
  uint32_t width = 0;
  uint32_t height = 0;
};

// The size in a PNG's header; 0 x 0 for bytes that are not a PNG.
Size PngSize(const unsigned char *bytes, size_t length) {
  // The 24 bytes are the signature (8), the first chunk's length and type (8), width (4) and
  // height (4). The length is tested first, so an empty resource is never read.
  if (length < 24 || std::string_view(reinterpret_cast<const char *>(bytes), 8) != "\x89PNG\r\n\x1a\n")
    return {};
  // PNG numbers are big-endian: the bytes 0, 0, 1, 0 give 256.
  const auto be = [bytes](size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
  };
  return {be(16), be(20)};
}

TEST(GeneratedImages, EveryRunWritesTheBytesTheProgramEmbeds) {
  BV::Test::TemporaryFolder first;
  BV::Test::TemporaryFolder second;
  ASSERT_TRUE(Generate(first / "out"));
  ASSERT_TRUE(Generate(second / "out"));
  const auto files = Files(first / "out");
  // Two empty maps would compare equal, and the loop below would check nothing.
  ASSERT_FALSE(files.empty());
  EXPECT_TRUE(files == Files(second / "out")) << "two runs wrote different files";
  for (const auto &[path, bytes] : files) {
    const fs::path file(path);
    const auto embedded = BV::Platform::FindEmbeddedResource(
        file.parent_path().string(), BV::Platform::EmbeddedResourceName(file.filename().string()));
    EXPECT_TRUE(std::string_view(reinterpret_cast<const char *>(embedded.data()), embedded.size()) == bytes)
        << path << " differs from the embedded resource";
  }
}

TEST(GeneratedImages, EveryHighDensityTwinIsTwiceItsPartnersSize) {
  int twins = 0;
  for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
    const std::string name = kEmbeddedResources[i].name;
    const std::string suffix = "_2X_PNG";
    // The length test keeps the subtraction from wrapping below zero for names shorter than the
    // suffix.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    ++twins;
    const auto &twin = kEmbeddedResources[i];
    // For example, KNOB_2X_PNG looks for KNOB_PNG.
    const std::string partnerName = name.substr(0, name.size() - suffix.size()) + "_PNG";
    const auto partner = BV::Platform::FindEmbeddedResource(twin.type, partnerName);
    const Size large = PngSize(twin.begin, static_cast<size_t>(twin.end - twin.begin));
    const Size small = PngSize(partner.data(), partner.size());
    EXPECT_GT(small.width, 0u) << name << " has no partner " << partnerName;
    EXPECT_EQ(large.width, 2 * small.width) << name;
    EXPECT_EQ(large.height, 2 * small.height) << name;
  }
  // Fails when no name carries the suffix, as the loop would then have compared nothing.
  EXPECT_GT(twins, 0);
}

}  // namespace
