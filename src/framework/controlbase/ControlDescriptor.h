#pragma once

#include <cstdint>

#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/SkinDescriptor.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RCPtrArray.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"

namespace BV {

class LControl;
class LControlDescriptor;

// Makes the control of one class from its descriptor under `parent` (null for a top-level
// control) and puts it into `control`.
using ControlCreateFunction = void (*)(RCPtr<LControl> &control, const RCPtr<LControl> &parent,
                                       const RCPtr<LControlDescriptor> &descriptor);

// One control of the skin (a "SubControl" element), or a skin root (a top-level "Skin" element,
// of class "Application"): its class and name, its child descriptors, its skin (look list and
// font), its layout record and its create parameters. A descriptor owns its children; each child
// points back at its parent without owning it.
class LControlDescriptor : public virtual LRefCountedObject {
public:
  // The class of a skin root.
  static constexpr const char16_t *kSkinRootClass = u"Application";

  static RCPtr<LControlDescriptor> Create(const WString &className, const WString &name, LControlDescriptor *parent);

  // Appends the child; returns its index.
  int32_t AddChild(const RCPtr<LControlDescriptor> &child);
  // Each replaces the pointer and returns 0.
  BVRESULT SetSkin(const RCPtr<LSkinDescriptor> &skin);
  BVRESULT SetLayout(const RCPtr<LLayoutDescriptor> &layout);
  BVRESULT SetCreateParams(const RCPtr<LStringTable> &createParams);
  // The control factory keeps the create function it found for the class here.
  void SetCreateFunction(ControlCreateFunction function) { mCreateFunction = function; }

  // A new descriptor with this one's class, parent, skin, layout, create parameters, create
  // function and child descriptors (the same objects, not copies), named `newName`, or this
  // one's name when `newName` is empty.
  RCPtr<LControlDescriptor> Clone(const WString &newName) const;

  const WString &GetClass() const { return mClass; }
  const WString &GetName() const { return mName; }
  LControlDescriptor *GetParent() const { return mParent; }
  bool IsSkinRoot() const { return mClass == kSkinRootClass; }
  // Ascending by LayoutOrder once the skin is read; a skin root's in document order.
  const RCPtrArray<LControlDescriptor> &GetChildren() const { return mChildren; }
  RCPtrArray<LControlDescriptor> &GetChildren() { return mChildren; }
  const RCPtr<LSkinDescriptor> &GetSkin() const { return mSkin; }
  // Every control's descriptor has one; a skin root has none.
  const RCPtr<LLayoutDescriptor> &GetLayout() const { return mLayout; }
  const RCPtr<LStringTable> &GetCreateParams() const { return mCreateParams; }
  ControlCreateFunction GetCreateFunction() const { return mCreateFunction; }
  // The text of a create parameter; false when the descriptor has no such parameter.
  bool GetCreateParam(const char16_t *id, WString &text) const;
  // A Boolean create parameter: true when it reads "true" in any letter case, blanks and line
  // ends around it; `absent` when the descriptor has no such parameter.
  bool GetBoolCreateParam(const char16_t *id, bool absent) const;

protected:
  ~LControlDescriptor() override = default;

private:
  LControlDescriptor(const WString &className, const WString &name, LControlDescriptor *parent)
      : mClass(className), mName(name), mParent(parent) {}

  WString mClass;
  WString mName;
  LControlDescriptor *mParent;
  RCPtrArray<LControlDescriptor> mChildren;
  RCPtr<LSkinDescriptor> mSkin;
  RCPtr<LLayoutDescriptor> mLayout;
  RCPtr<LStringTable> mCreateParams;
  ControlCreateFunction mCreateFunction = nullptr;
};

}  // namespace BV
