#pragma once

#include <string>

#include "XmlElement.h"

namespace ResourceGenerator {

// The file name of an image's high-density twin: "_2x" before the extension ("knob.png" gives
// "knob_2x.png").
std::string HighDensityFileName(const std::string &fileName);

// The shipped skin document made from the skin source. The source is a skin document with one
// skin root, written in standard-density pixels. The result holds the source's colorizers once and
// everything else twice, first for high density, then for standard density:
// - the names of parts, looks and look lists, and every reference to them, get the suffix
//   ".HighDPI" or ".StandardDPI"; a skin root's name gets "_HighDPI" or "_StandardDPI";
// - in the high-density copy every length (part sizes and image locations, part offsets and sizes in
//   looks, the Abs edges of text rectangles, every Abs attribute of a control) and every font size
//   that is not relative is doubled, and image files name their "_2x" twins;
// - an attribute written "HighDPI.<name>" or "StandardDPI.<name>" gives <name> its value, as
//   written, in that copy only (for limits that are not in the ratio of the densities).
// Throws std::runtime_error for a source it cannot double (a length that is not a whole number, a
// section it does not know, no skin root).
XmlElement MakeTwoDensitySkin(const XmlElement &source);

}  // namespace ResourceGenerator
