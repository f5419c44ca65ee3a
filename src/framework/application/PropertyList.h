#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace BV {

// One node of a property-list document: a string, boolean, integer, real, dictionary, array or
// data value, with the key it has inside its dictionary. A container owns its children; array
// elements may be empty (null). Keys and texts are UTF-8.
//
// Documents are read from and written to the XML property-list format with tab indentation,
// one value per line and CR LF line ends. A document is used by one thread at a time.
class XNode {
public:
  enum Type : uint32_t {
    kNone = 0,  // not given a kind yet
    kString = 1,
    kBoolean = 2,
    kInteger = 3,
    kReal = 4,
    kDictionary = 5,
    kArray = 6,
    kData = 7,
  };

  // Modes of Find.
  enum : uint32_t {
    kFindRead = 0,
    kFindCreate = 1,          // create what is missing
    kFindCreateVolatile = 2,  // create what is missing, the leaf and array elements volatile
    kFindRemove = 4,          // remove the node found from its container
  };

  // Options of Write and SaveFile.
  enum : uint16_t {
    kWriteHeader = 1,      // the XML declaration, DOCTYPE and plist lines, and the closing line
    kWriteDiagnostic = 2,  // volatile and dirty attributes
    kWriteVolatile = 4,    // volatile nodes too
  };

  // Nodes lie at most this many levels deep, the root at level 0, in reading and in writing.
  static constexpr int kMaxDepth = 64;

  // What the writer writes to. A non-zero error stops the writer.
  class Output {
  public:
    explicit Output(uint16_t options) : options(options) {}
    virtual ~Output() = default;
    // Returns 0, or an error number that the writer keeps as its error.
    virtual int Write(const char *bytes, size_t length) = 0;

    uint16_t options;
    const XNode *node = nullptr;
    int32_t error = 0;
  };

  // Collects the bytes as they stand in a file: every line feed becomes CR LF.
  class OutputText : public Output {
  public:
    using Output::Output;
    int Write(const char *bytes, size_t length) override;
    const std::string &GetText() const { return mText; }

  private:
    std::string mText;
  };

  explicit XNode(Type type = kNone) : mFlags(type) {}
  XNode(const XNode &) = delete;
  XNode &operator=(const XNode &) = delete;
  ~XNode();

  Type GetType() const { return static_cast<Type>(mFlags & kTypeMask); }
  const std::string &GetKey() const { return mKey; }
  int32_t GetKeyHash() const { return mKeyHash; }
  bool HasKey() const { return !mKey.empty(); }
  // The text of a string or data node; empty for other kinds.
  const std::string &GetText() const { return mText; }
  bool GetBool() const { return mBool; }
  int32_t GetInt() const { return mInt; }
  float GetReal() const { return mReal; }
  uint32_t GetChildCount() const { return static_cast<uint32_t>(mChildren.size()); }
  // Null for an empty element or an index not below the count.
  XNode *GetChild(uint32_t index) const { return index < mChildren.size() ? mChildren[index].get() : nullptr; }

  bool IsModified() const { return mFlags & kModified; }
  bool IsVolatile() const { return mFlags & kVolatile; }
  bool IsVisible() const { return mFlags & kVisible; }
  bool IsLocked() const { return mFlags & kLocked; }
  void SetVisible(bool on) { SetFlag(kVisible, on); }
  void SetLocked(bool on) { SetFlag(kLocked, on); }

  // Resolves a key path below this node: "." separates keys, "[n]" indexes elements, keys are
  // compared without regard to letter case. Returns the node, or null when it is missing (read
  // mode), cannot be made (an empty element on the way) or was removed (remove mode).
  XNode *Find(std::string_view path, uint32_t mode);
  // The first child whose key equals `key` without regard to letter case, or null.
  XNode *FindChild(std::string_view key) const;

  // Changes the kind, discarding the value first (text, children, numbers); 1 when the kind
  // changed, 0 when it was that kind already.
  int SetType(Type type);
  // Makes the node an integer holding `value`; the value it holds already changes nothing.
  void SetInt(int32_t value);
  void SetString(std::string_view text);
  // Stores text as the kind reads it: strings and data append it, booleans take whether it
  // starts with "true" in any case, integers a C-style number in any base, reals a decimal
  // number (left unchanged when there is none). Numbers are read in the C locale.
  void SetValueFromText(const char *text, size_t length);
  // An empty key removes it.
  void SetKey(const char *text, size_t length);

  // Child lists of dictionaries and arrays. Each marks the container modified unless the node
  // concerned is volatile. AddChild appends and returns the node.
  XNode *AddChild(std::unique_ptr<XNode> node);
  // Arrays only: grows the array to index + 1 when needed and replaces the element.
  XNode *SetChild(uint32_t index, std::unique_ptr<XNode> node);
  // Removes and frees the child; the later ones move down. False when it is no child.
  bool RemoveChild(const XNode *node);
  // Arrays only: grows with empty elements or frees elements from the end.
  void Resize(uint32_t count);

  // On: marks this node and its containers modified, up to one that is already modified or
  // volatile. Off: clears the mark on the whole subtree.
  void SetDirty(bool on);

  // Writes the tree; returns the output's error (0 on success). A tree deeper than kMaxDepth
  // fails with EOVERFLOW.
  int32_t Write(Output &output, uint16_t options) const;
  // Writes the tree with its header into a new file beside `path`, flushed to the disk, and
  // renames it over `path` only when every write succeeded, so a failure or a power loss leaves
  // the old file as it was. Returns 0, or the system's error number (5 when there is none).
  int32_t SaveFile(const std::string &path, uint16_t options) const;

  // Parses a whole document (a length of 0: up to the first zero byte). On an error returns null,
  // prints "<name>:<line>: <message>" on the standard error stream and, when `errorNode` is
  // given, makes it a string describing the error. Entity declarations are refused, and no
  // external entity is ever loaded.
  static std::unique_ptr<XNode> Parse(const char *text, size_t length, const char *name, XNode *errorNode);
  // Reads and parses a whole file; null when it cannot be read or parsed. Only a regular file of
  // at most 16 MiB is read, and nothing is waited for; a file that is there but cannot be read
  // is reported on the standard error stream with the reason.
  static std::unique_ptr<XNode> LoadFile(const std::string &path, XNode *errorNode);

private:
  enum : uint32_t {
    kTypeMask = 0x0F,
    kModified = 0x10,
    kVolatile = 0x20,
    kVisible = 0x40,
    kLocked = 0x80,
  };

  void SetFlag(uint32_t flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }
  bool IsContainer() const { return GetType() == kDictionary || GetType() == kArray; }
  // Marks this container modified for a change of `child`, unless the child is volatile.
  void ChildChanged(const XNode *child);
  XNode *Adopt(std::unique_ptr<XNode> &slot, std::unique_ptr<XNode> node);
  // Appends a new child of the kind, volatile when asked.
  XNode *AppendNew(Type type, bool isVolatile);

  // The writer's steps (PropertyListWriter.cpp).
  bool IsWritten(uint16_t options) const;
  void WriteNode(Output &output, int depth, bool keyed) const;

  uint32_t mFlags;
  std::string mKey;
  int32_t mKeyHash = 0;
  std::string mText;
  bool mBool = false;
  int32_t mInt = 0;
  float mReal = 0.0f;
  std::vector<std::unique_ptr<XNode>> mChildren;
  XNode *mParent = nullptr;
};

}  // namespace BV
