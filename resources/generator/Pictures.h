#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Palette.h"

namespace ResourceGenerator {

// One image file the build draws.
struct Picture {
  std::string type;      // the resource type, the folder it goes into: "GDIPLUS", "ICON", "CURSOR"
  std::string fileName;  // lower case; the high-density twin adds "_2x" before the extension
  int width = 0;         // standard-density pixels
  int height = 0;
  bool twoDensities = true;  // also drawn at twice the size as the "_2x" twin
  std::function<void(const Canvas &)> draw;
};

// The names the version record gives the word marks.
struct Names {
  std::string company;
  std::string product;
};

// Every picture, by group. Each list is in a fixed order, so that runs write the same files.
std::vector<Picture> FramePictures(const Palette &palette);
std::vector<Picture> DevicePictures(const Palette &palette);
std::vector<Picture> CurvePictures(const Palette &palette);
std::vector<Picture> MarkPictures(const Palette &palette, const Names &names);
std::vector<Picture> CursorPictures(const Palette &palette);
std::vector<Picture> KnobPictures(const Palette &palette);

}  // namespace ResourceGenerator
