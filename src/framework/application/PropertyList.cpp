/*
 * Keeps a property-list tree in memory: it finds and makes nodes by path, changes their kind and
 * value, and tracks what was modified. Lookups compare a case-folded hash stored with each key
 * before the key itself, so keys must be set through SetKey. Find walks a path one step at a time
 * and uses the child-list methods to create or remove nodes. Children enter through Adopt, which
 * sets the parent pointer that SetDirty later climbs to mark the containers.
 */
#include "framework/application/PropertyList.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/system/CLocale.h"

namespace BV {

namespace {

char FoldCase(char c) { return static_cast<char>(c | 0x20); }

// Folding with 0x20 makes letter case irrelevant (and pairs a few punctuation characters, such
// as "@" with "`"), as the key comparison does.
int32_t HashKey(std::string_view key) {
  // Each character is multiplied with the one before it, so order counts: "ab" and "AB" give 98 *
  // 1 + 99 * 98 = 9800, "ba" gives 9801. The sum wraps as unsigned.
  uint32_t hash = 0;
  uint32_t previous = 0;
  for (const char c : key) {
    const uint32_t folded = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(FoldCase(c))));
    hash += (folded + 1) * (previous + 1);
    previous = folded;
  }
  return static_cast<int32_t>(hash);
}

bool KeysEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

bool StartsWithTrue(const char *text, size_t length) {
  constexpr std::string_view kTrue = "true";
  // The length is tested first because the view takes four bytes of a text that need not end in a
  // zero.
  return length >= kTrue.size() && KeysEqual(std::string_view(text, kTrue.size()), kTrue);
}

int32_t ParseInteger(const std::string &text) {
  const Platform::CLocaleScope cLocale;
  // Base 0 lets the prefix choose: "0x10" is 16, "010" is 8. Text without a number gives 0, and
  // values beyond 32 bits stop at the nearest limit.
  const long value = std::strtol(text.c_str(), nullptr, 0);
  return static_cast<int32_t>(std::clamp<long>(value, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()));
}

bool ParseReal(const std::string &text, float &value) {
  const Platform::CLocaleScope cLocale;
  char *end = nullptr;
  const float parsed = std::strtof(text.c_str(), &end);
  if (end == text.c_str())
    return false;
  value = parsed;
  return true;
}

}  // namespace

XNode::~XNode() = default;

XNode *XNode::FindChild(std::string_view key) const {
  const int32_t hash = HashKey(key);
  // Equal keys have equal hashes because both fold alike; the full comparison then sorts out
  // collisions.
  for (const std::unique_ptr<XNode> &child : mChildren)
    if (child && child->mKeyHash == hash && KeysEqual(child->mKey, key))
      return child.get();
  return nullptr;
}

XNode *XNode::Find(std::string_view path, uint32_t mode) {
  if (path.empty())
    return this;
  const bool create = mode & (kFindCreate | kFindCreateVolatile);
  const bool makeVolatile = mode & kFindCreateVolatile;
  XNode *node = this;
  size_t at = 0;
  while (at < path.size()) {
    const size_t stepEnd = std::min(path.find_first_of(".[", at), path.size());
    const std::string_view step = path.substr(at, stepEnd - at);
    at = stepEnd;
    if (!step.empty()) {
      XNode *child = node->FindChild(step);
      if (!child) {
        if (!create)
          return nullptr;
        // A node of another kind on the way loses its value here, an array its elements too.
        node->SetType(kDictionary);
        auto made = std::make_unique<XNode>();
        made->SetKey(step.data(), step.size());
        // Set before AddChild, which reads the flag to decide whether the container becomes
        // modified. Only the last key of the path is made volatile: for "a.b" that is b, not a.
        made->SetFlag(kVolatile, makeVolatile && at == path.size());
        child = node->AddChild(std::move(made));
      }
      node = child;
    }
    if (at == path.size())
      break;
    if (path[at++] == '.')
      continue;

    // An index step: "[", decimal digits, "]" and a "." when they follow.
    uint64_t index = 0;
    // The cap keeps a long number from wrapping round to a small index; no digits at all mean
    // index 0.
    for (; at < path.size() && path[at] >= '0' && path[at] <= '9'; ++at)
      index = std::min<uint64_t>(index * 10 + static_cast<uint64_t>(path[at] - '0'), UINT32_MAX);
    if (at < path.size() && path[at] == ']')
      ++at;
    if (at < path.size() && path[at] == '.')
      ++at;
    XNode *element = node->IsContainer() ? node->GetChild(static_cast<uint32_t>(index)) : nullptr;
    if (!element) {
      if (!create)
        return nullptr;
      // A node without children becomes an array, losing any text or number it held; one with
      // children keeps its kind.
      if (node->mChildren.empty())
        node->SetType(kArray);
      if (node->mChildren.size() > index)
        return nullptr;  // the element is empty
      // Fills up to the index with dictionaries: "[2]" on an empty array appends three, and the
      // last is the one the path goes on from.
      while (node->mChildren.size() <= index)
        element = node->AppendNew(kDictionary, makeVolatile);
    }
    node = element;
  }
  // Removal frees the node, so null is returned here too; a root has no container and stays.
  if (mode & kFindRemove) {
    if (node->mParent)
      node->mParent->RemoveChild(node);
    return nullptr;
  }
  return node;
}

int XNode::SetType(Type type) {
  if (GetType() == type)
    return 0;
  mText.clear();
  mChildren.clear();
  mBool = false;
  mInt = 0;
  mReal = 0.0f;
  mFlags = (mFlags & ~kTypeMask) | type;
  SetDirty(true);
  return 1;
}

void XNode::SetInt(int32_t value) {
  // Leaves early so that storing the same value does not mark the document as modified.
  if (GetType() == kInteger && mInt == value)
    return;
  SetType(kInteger);
  mInt = value;
  SetDirty(true);
}

void XNode::SetString(std::string_view text) {
  SetType(kString);
  mText.assign(text);
  SetDirty(true);
}

void XNode::SetValueFromText(const char *text, size_t length) {
  switch (GetType()) {
  case kString:
  case kData:
    // The parser hands text over in pieces (at line ends and entities): they add up.
    mText.append(text, length);
    break;
  case kBoolean:
    mBool = StartsWithTrue(text, length);
    break;
  case kInteger:
    mInt = ParseInteger(std::string(text, length));
    break;
  case kReal:
    ParseReal(std::string(text, length), mReal);
    break;
  default:
    break;
  }
  SetDirty(true);
}

void XNode::SetKey(const char *text, size_t length) {
  mKey.assign(text, length);
  mKeyHash = mKey.empty() ? 0 : HashKey(mKey);
}

XNode *XNode::Adopt(std::unique_ptr<XNode> &slot, std::unique_ptr<XNode> node) {
  XNode *adopted = node.get();
  if (adopted)
    adopted->mParent = this;
  // Frees whatever the slot held before. A null node is allowed: it empties the slot and counts as
  // a change.
  slot = std::move(node);
  ChildChanged(adopted);
  return adopted;
}

XNode *XNode::AddChild(std::unique_ptr<XNode> node) {
  mChildren.emplace_back();
  return Adopt(mChildren.back(), std::move(node));
}

XNode *XNode::AppendNew(Type type, bool isVolatile) {
  auto node = std::make_unique<XNode>(type);
  node->SetFlag(kVolatile, isVolatile);
  return AddChild(std::move(node));
}

XNode *XNode::SetChild(uint32_t index, std::unique_ptr<XNode> node) {
  if (GetType() != kArray)
    return nullptr;
  if (mChildren.size() <= index)
    Resize(index + 1);
  return Adopt(mChildren[index], std::move(node));
}

bool XNode::RemoveChild(const XNode *node) {
  const auto found = std::find_if(mChildren.begin(), mChildren.end(),
                                  [node](const std::unique_ptr<XNode> &child) { return child.get() == node; });
  // A null argument would match an empty array element, hence the separate test.
  if (!node || found == mChildren.end())
    return false;
  // Read before the erase, which destroys the node.
  const bool wasVolatile = node->IsVolatile();
  mChildren.erase(found);
  if (!wasVolatile)
    SetDirty(true);
  return true;
}

void XNode::Resize(uint32_t count) {
  if (GetType() != kArray || count == mChildren.size())
    return;
  mChildren.resize(count);
  SetDirty(true);
}

void XNode::ChildChanged(const XNode *child) {
  if (!child || !child->IsVolatile())
    SetDirty(true);
}

void XNode::SetDirty(bool on) {
  if (!on) {
    mFlags &= ~kModified;
    for (const std::unique_ptr<XNode> &child : mChildren)
      if (child)
        child->SetDirty(false);
    return;
  }
  // Stopping at a marked node relies on its containers being marked already, which holds because
  // clearing always covers a whole subtree.
  for (XNode *node = this; node && !(node->mFlags & (kModified | kVolatile)); node = node->mParent)
    node->mFlags |= kModified;
}

}  // namespace BV
