#pragma once

#include <map>
#include <string>

#include "XmlElement.h"

namespace ResourceGenerator {

// A colour with straight (not premultiplied) channels from 0 to 1.
struct Colour {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  Colour WithAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
};

// The skin's colorizers by name, so that the pictures are drawn in the very colours the skin
// paints with.
class Palette {
public:
  // Reads the "Colorizer" elements of the skin source's "Colorizers" section.
  explicit Palette(const XmlElement &skinSource);

  // The colour of the colorizer "Palette.<role>"; throws std::runtime_error when there is none.
  Colour operator[](const std::string &role) const;

private:
  std::map<std::string, Colour> mColours;
};

}  // namespace ResourceGenerator
