// Draws every image of the program at both densities and writes the shipped skin document, so
// that no image and no doubled skin is kept in the source tree. The output is the same, byte for
// byte, on every run.
//
//   ferros_resource_generator <skin source> <output folder> <company name> <product name>
//
// The output folder gets one sub-folder per resource type: BVXML/app_skins, GDIPLUS/*.png,
// ICON/2002_<size>.png and CURSOR/*.png.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "Pictures.h"
#include "SkinDensities.h"
#include "XmlElement.h"

namespace {

using namespace ResourceGenerator;

void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  if (!file.flush())
    throw std::runtime_error(path.string() + ": cannot be written");
}

void Draw(const Picture &picture, const std::filesystem::path &folder) {
  std::filesystem::create_directories(folder / picture.type);
  const int lastScale = picture.twoDensities ? 2 : 1;
  for (int scale = 1; scale <= lastScale; ++scale) {
    Canvas canvas(picture.width, picture.height, scale);
    picture.draw(canvas);
    const std::string name = scale == 1 ? picture.fileName : HighDensityFileName(picture.fileName);
    canvas.WritePng((folder / picture.type / name).string());
  }
}

void Generate(const std::string &skinSource, const std::filesystem::path &folder, const Names &names) {
  const XmlElement source = ReadXmlFile(skinSource);
  const Palette palette(source);
  std::filesystem::create_directories(folder / "BVXML");
  WriteFile(folder / "BVXML" / "app_skins",
            WriteXmlDocument(MakeTwoDensitySkin(source),
                             "Made by the build from resources/skin.xml: edit that file, not this one."));
  for (const auto &group : {FramePictures(palette), DevicePictures(palette), CurvePictures(palette),
                            MarkPictures(palette, names), CursorPictures(palette),
                            KnobPictures(palette)})
    for (const Picture &picture : group)
      Draw(picture, folder);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::cerr << "usage: " << argv[0] << " <skin source> <output folder> <company name> <product name>\n";
    return 2;
  }
  try {
    Generate(argv[1], argv[2], Names{argv[3], argv[4]});
  } catch (const std::exception &error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
