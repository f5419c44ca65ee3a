#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/application/PropertyList.h"
#include "framework/core/XmlReader.h"
#include "platform/system/Files.h"

namespace BV {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i]))
      return false;
  return true;
}

// What the three handlers share. Level n holds the node that the elements at that depth fill;
// one slot more than the deepest level lets a container at the last level close cleanly.
struct ParseState : IXmlHandler {
  std::unique_ptr<XNode> root;
  int level = 0;
  XNode *current[XNode::kMaxDepth + 1] = {};
  bool ignoreText[XNode::kMaxDepth + 1] = {};

  void OnStartElement(const char *name, const char **attributes) override;
  void OnEndElement(const char *name) override;
  void OnCharacterData(const char *text, int length) override;
};

// Stops the reading with the reason as its error.
[[noreturn]] void Refuse(const char *reason) { throw std::runtime_error(reason); }

// The node the element at the current level fills, made when the level has none.
XNode *NodeForElement(ParseState &state) {
  XNode *&node = state.current[state.level];
  if (node)
    return node;
  auto made = std::make_unique<XNode>();
  if (state.level > 0) {
    node = state.current[state.level - 1]->AddChild(std::move(made));
  } else if (!state.root) {
    node = made.get();
    state.root = std::move(made);
  } else {
    return nullptr;
  }
  state.ignoreText[state.level] = true;
  return node;
}

void ApplyAttributes(XNode &node, const char **attributes) {
  for (; attributes[0]; attributes += 2) {
    const bool on = EqualsIgnoringCase(attributes[1], "true");
    if (EqualsIgnoringCase(attributes[0], "visible"))
      node.SetVisible(on);
    else if (EqualsIgnoringCase(attributes[0], "locked"))
      node.SetLocked(on);
  }
}

void StartElement(ParseState &state, std::string_view name, const char **attributes) {
  if (state.level >= XNode::kMaxDepth)
    Refuse("nesting deeper than 64 levels");
  XNode *node = NodeForElement(state);
  if (!node)
    Refuse("more than one root element");
  ApplyAttributes(*node, attributes);

  struct Kind {
    std::string_view name;
    XNode::Type type;
  };
  static constexpr Kind kValueKinds[] = {{"integer", XNode::kInteger},
                                         {"real", XNode::kReal},
                                         {"string", XNode::kString},
                                         {"data", XNode::kData}};
  bool &ignoreText = state.ignoreText[state.level];
  if (EqualsIgnoringCase(name, "plist")) {
    ignoreText = true;
  } else if (EqualsIgnoringCase(name, "key")) {
    if (node->GetType() == XNode::kNone)
      node->SetKey("", 0);  // the key's text follows, possibly in pieces
    ignoreText = false;
  } else if (EqualsIgnoringCase(name, "dict") || EqualsIgnoringCase(name, "array")) {
    node->SetType(EqualsIgnoringCase(name, "dict") ? XNode::kDictionary : XNode::kArray);
    ++state.level;
    state.current[state.level] = nullptr;
  } else if (EqualsIgnoringCase(name, "true") || EqualsIgnoringCase(name, "false")) {
    node->SetType(XNode::kBoolean);
    node->SetValueFromText(name.data(), name.size());
  } else {
    for (const Kind &kind : kValueKinds) {
      if (EqualsIgnoringCase(name, kind.name)) {
        node->SetType(kind.type);
        ignoreText = false;
      }
    }
  }
}

void EndElement(ParseState &state, std::string_view name) {
  const bool container =
      EqualsIgnoringCase(name, "plist") || EqualsIgnoringCase(name, "dict") || EqualsIgnoringCase(name, "array");
  if (container && state.level > 0)
    --state.level;
  state.ignoreText[state.level] = true;
  XNode *&node = state.current[state.level];
  if (node && node->GetType() != XNode::kNone)
    node = nullptr;  // the next element at this level starts a new node
}

void CharacterData(ParseState &state, const char *text, int length) {
  XNode *node = state.current[state.level];
  if (!node || state.ignoreText[state.level] || length <= 0)
    return;
  if (node->GetType() == XNode::kNone) {
    const std::string key = node->GetKey() + std::string(text, static_cast<size_t>(length));
    node->SetKey(key.data(), key.size());
  } else {
    node->SetValueFromText(text, static_cast<size_t>(length));
  }
}

void ParseState::OnStartElement(const char *name, const char **attributes) { StartElement(*this, name, attributes); }

void ParseState::OnEndElement(const char *name) { EndElement(*this, name); }

void ParseState::OnCharacterData(const char *text, int length) { CharacterData(*this, text, length); }

// Far beyond any settings file: a larger file is taken for a damaged one and not read.
constexpr size_t kMaxFileSize = size_t{16} << 20;

// Deep enough for every document whose containers nest kMaxDepth deep, so that those are
// refused by the container count with its own message.
constexpr uint32_t kMaxElementDepth = 4 * XNode::kMaxDepth;

void ReportError(const char *name, unsigned long line, const std::string &message, XNode *errorNode) {
  std::fprintf(stderr, "%s:%lu: %s\n", name ? name : "XML Load Error", line, message.c_str());
  if (errorNode)
    errorNode->SetString("XML Load Error \"" + message + "\" line " + std::to_string(line));
}

}  // namespace

std::unique_ptr<XNode> XNode::Parse(const char *text, size_t length, const char *name, XNode *errorNode) {
  if (length == 0)
    length = text ? std::strlen(text) : 0;
  ParseState state;
  XmlReader::Error error;
  if (!XmlReader::Read(text, length, kMaxElementDepth, state, error) || !state.root) {
    ReportError(name, error.line, error.message, errorNode);
    return nullptr;
  }
  state.root->SetDirty(false);
  return std::move(state.root);
}

std::unique_ptr<XNode> XNode::LoadFile(const std::string &path, XNode *errorNode) {
  std::string bytes;
  try {
    if (!Platform::ReadWholeFile(path, kMaxFileSize, bytes)) {
      const int error = errno;
      if (error != ENOENT)
        std::fprintf(stderr, "%s: not read: %s\n", path.c_str(),
                     error == EINVAL ? "not a regular file" : std::strerror(error));
      return nullptr;
    }
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
  return Parse(bytes.data(), bytes.size(), path.c_str(), errorNode);
}

}  // namespace BV
