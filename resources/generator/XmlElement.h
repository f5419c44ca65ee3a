#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ResourceGenerator {

// One element of a small XML document held whole in memory: its name, its attributes in document
// order, the text it holds directly (an element holds either text or child elements) and its
// children. Comments, processing instructions and blank text are not kept.
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  std::vector<XmlElement> children;

  // The attribute's value, or null when the element has none of that name.
  const std::string *Find(const std::string &attribute) const;
  // Sets the attribute, appending it when the element has none of that name.
  void Set(const std::string &attribute, const std::string &value);
  // The first child of that name, or null.
  const XmlElement *Child(const std::string &childName) const;
};

// Reads an XML file in UTF-8. Throws std::runtime_error naming the file and line on a parse error,
// and for text mixed with child elements.
XmlElement ReadXmlFile(const std::string &path);

// The element as a UTF-8 document with an XML declaration, one element per line and not indented:
// the program reads its skin at every start, and indentation would be a third of its bytes. A
// text is written where it stands, escaped but otherwise unchanged.
std::string WriteXmlDocument(const XmlElement &root, const std::string &comment);

}  // namespace ResourceGenerator
