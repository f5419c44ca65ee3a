/*
 * Builds an XmlElement tree from a file through expat's callbacks and turns such a tree back into
 * text. ReadXmlFile hands the parser a ReadState, in which OnStart, OnText and OnEnd grow the tree
 * and keep a stack of the open elements, the innermost last. A callback reports trouble through
 * Fail, and ReadXmlFile throws once the parser has returned. Writing is a plain recursion that
 * escapes text and attribute values on the way out.
 */
#include "XmlElement.h"

#include <expat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace ResourceGenerator {

namespace {

// The pointers in open lead into the children vectors. They stay valid because a parent gains a
// child only while it is the innermost open element, so a growing vector moves closed siblings
// alone.
struct ReadState {
  XML_Parser parser;
  XmlElement root;
  std::vector<XmlElement *> open;
  std::string error;
};

bool IsBlank(const std::string &text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Expat may still deliver a callback after being stopped, so the first message is kept. XML_FALSE
// makes the stop final, and XML_Parse then returns an error.
void Fail(ReadState &state, const std::string &message) {
  if (state.error.empty())
    state.error = message;
  XML_StopParser(state.parser, XML_FALSE);
}

void OnStart(void *data, const XML_Char *name, const XML_Char **attributes) {
  auto &state = *static_cast<ReadState *>(data);
  XmlElement *element = &state.root;
  if (!state.open.empty()) {
    XmlElement &parent = *state.open.back();
    // Catches text before a child; text after the last child is caught in OnEnd. Blank text is
    // dropped so that line breaks between elements do not count as content.
    if (!IsBlank(parent.text))
      return Fail(state, "element <" + parent.name + "> mixes text with child elements");
    parent.text.clear();
    parent.children.emplace_back();
    element = &parent.children.back();
  }
  element->name = name;
  // Expat passes names and values in turn, ended by a null name.
  for (; attributes[0]; attributes += 2)
    element->attributes.emplace_back(attributes[0], attributes[1]);
  state.open.push_back(element);
}

void OnEnd(void *data, const XML_Char *) {
  auto &state = *static_cast<ReadState *>(data);
  XmlElement &element = *state.open.back();
  if (IsBlank(element.text))
    element.text.clear();
  else if (!element.children.empty())
    return Fail(state, "element <" + element.name + "> mixes text with child elements");
  state.open.pop_back();
}

void OnText(void *data, const XML_Char *text, int length) {
  auto &state = *static_cast<ReadState *>(data);
  // Expat may deliver one run of text in several pieces, so each is appended.
  if (!state.open.empty())
    state.open.back()->text.append(text, static_cast<size_t>(length));
}

std::string Escaped(const std::string &text, bool inAttribute) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += inAttribute ? "&quot;" : "\""; break;
      default: out += c;
    }
  }
  return out;
}

void Write(const XmlElement &element, std::string &out) {
  out += '<' + element.name;
  for (const auto &[name, value] : element.attributes)
    out += ' ' + name + "=\"" + Escaped(value, true) + '"';
  if (element.children.empty() && element.text.empty()) {
    out += "/>\n";
    return;
  }
  if (element.children.empty()) {
    out += '>' + Escaped(element.text, false) + "</" + element.name + ">\n";
    return;
  }
  out += ">\n";
  for (const XmlElement &child : element.children)
    Write(child, out);
  out += "</" + element.name + ">\n";
}

}  // namespace

// The pointer leads into this element's attributes and may dangle once Set appends another.
const std::string *XmlElement::Find(const std::string &attribute) const {
  for (const auto &[name, value] : attributes)
    if (name == attribute)
      return &value;
  return nullptr;
}

void XmlElement::Set(const std::string &attribute, const std::string &value) {
  for (auto &[name, old] : attributes) {
    if (name == attribute) {
      old = value;
      return;
    }
  }
  attributes.emplace_back(attribute, value);
}

const XmlElement *XmlElement::Child(const std::string &childName) const {
  for (const XmlElement &child : children)
    if (child.name == childName)
      return &child;
  return nullptr;
}

XmlElement ReadXmlFile(const std::string &path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error(path + ": cannot be opened");
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                                      &XML_ParserFree);
  if (!parser)
    throw std::runtime_error("out of memory");
  // Expat keeps the address of state, so it must stay in place until parsing is over.
  ReadState state{parser.get(), {}, {}, {}};
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), &OnStart, &OnEnd);
  XML_SetCharacterDataHandler(parser.get(), &OnText);
  // XML_TRUE marks the bytes as the complete document, which makes an empty or cut-off file an
  // error.
  if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) != XML_STATUS_OK) {
    const std::string message = state.error.empty() ? XML_ErrorString(XML_GetErrorCode(parser.get())) : state.error;
    throw std::runtime_error(path + ":" + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " + message);
  }
  return std::move(state.root);
}

// The comment goes in unescaped, so it must not contain "--", which XML forbids there.
std::string WriteXmlDocument(const XmlElement &root, const std::string &comment) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- " + comment + " -->\n";
  Write(root, out);
  return out;
}

}  // namespace ResourceGenerator
