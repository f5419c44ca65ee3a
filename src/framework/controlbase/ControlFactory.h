#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/IRootWindow.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/SkinReader.h"
#include "framework/controlbase/StringTableReader.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/StringTable.h"

namespace BV {

class LControl;

// Turns the skin into controls: it holds the loaded skins (with the current skin index), the
// string tables of the chosen language and the registry of create functions by skin class name,
// and creates every control of the program from its descriptor. UI thread only.
class LControlFactory : public virtual LRefCountedObject {
public:
  static RCPtr<LControlFactory> Create(const WString &applicationName);

  // Loads the string tables and then the skin: with `path` "::" the embedded resources
  // "APP_STRINGS", "FRAMEWORK_STRINGS" and "APP_SKINS", else the files "StringTables.xml",
  // "FrameworkStrings.xml" and "Skins.xml" of the folder `path`, which also becomes the prefix
  // of the skin's image names. A negative result of the texts stops before the skin.
  BVRESULT LoadResources(const WString &path, int32_t languageId);
  // Reads the application's and the framework's string documents in `languageId` or its
  // fallbacks (StringTableReader). 0, or E_OUTOFMEMORY; a bad document is logged, not reported.
  BVRESULT LoadStringTables(const WString &applicationSource, const WString &frameworkSource, int32_t languageId);
  // Appends the skin roots of one document ("::NAME" or a file path) to the skin list and makes
  // skin 0 current. E_FAIL for a document that is missing, unreadable or bad (GetLastError),
  // keeping what was read before the fault; E_OUTOFMEMORY when the file finds no room.
  BVRESULT LoadSkins(const WString &source);
  // The error of the last document that failed to read; empty before any did.
  const std::string &GetLastError() const { return mLastError; }

  // The first function registered for a class name stays. 0.
  BVRESULT RegisterControlCreateFunction(const WString &className, ControlCreateFunction function);
  // The function of an exactly matching class name, 0; an unknown name is logged and throws
  // the runtime error.
  BVRESULT GetControlCreateFunction(const WString &className, ControlCreateFunction &function) const;

  // The control the descriptor's class creates under `parent`; the class's function is looked
  // up once and kept in the descriptor. An unknown class throws (GetControlCreateFunction).
  RCPtr<LControl> CreateControl(const RCPtr<LControlDescriptor> &descriptor, const RCPtr<LControl> &parent);
  // The current skin's top-level control `name`, created visible and attached to `rootWindow`
  // (which may be null); null when the skin has no such control.
  RCPtr<LControl> CreateRootControl(const WString &name, const RCPtr<IRootWindow> &rootWindow);
  // The current skin's top-level descriptor of that name, the later of equal ones; a shared
  // null pointer when there is none or the current skin index names no skin.
  const RCPtr<LControlDescriptor> &FindSkinControl(const WString &name) const;
  // A copy of `descriptor` named `name` with `layout`, sharing everything else.
  RCPtr<LControlDescriptor> CloneDescriptor(const RCPtr<LControlDescriptor> &descriptor,
                                            const RCPtr<LLayoutDescriptor> &layout, const WString &name) const;
  // Copies the font settings the current skin gives into the outputs, leaving the others as
  // they are; true when the skin gives none (or there is no current skin).
  bool GetSkinFontInfo(WString &fontName, float &fontSize, int32_t &fontStyle) const;
  // Applies the current skin's descriptor of the control's name to the control: its
  // SetDescriptor result, E_FAIL for a null control or when the skin has no such descriptor.
  BVRESULT ApplySkinToRootControl(const RCPtr<LControl> &rootControl);

  int32_t GetCurrentSkinIndex() const { return mCurrentSkinIndex; }
  void SetCurrentSkinIndex(int32_t index) { mCurrentSkinIndex = index; }
  uint32_t GetSkinCount() const { return mSkinReader.GetSkins().GetCount(); }
  // The image and mask files the looks of the current skin's controls show, each once, in the
  // order of the skin's controls; empty without a current skin.
  std::vector<WString> GetSkinImageNames() const;

  // Copies of the tables "|" + application name and "Framework"; null when absent.
  RCPtr<LStringTable> GetApplicationStringTable() const;
  RCPtr<LStringTable> GetFrameworkStringTable() const;
  // A copy of the table of the control `name` under `owner`: "<owner's skin class>|<name>", or
  // "<application name>|<name>" without an owner; null when there is none or the owner has no
  // descriptor.
  RCPtr<LStringTable> GetControlStringTable(const LControl *owner, const WString &name) const;

protected:
  explicit LControlFactory(const WString &applicationName) : mApplicationName(applicationName) {}
  ~LControlFactory() override = default;

private:
  // The skin root at the current index; null when the index names none.
  LControlDescriptor *GetCurrentSkin() const;
  ControlCreateFunction ResolveCreateFunction(LControlDescriptor &descriptor) const;

  WString mApplicationName;
  int32_t mCurrentSkinIndex = 0;
  std::map<WString, ControlCreateFunction> mCreateFunctions;
  StringTableReader mStringTables;
  SkinReader mSkinReader;
  std::string mLastError;
};

// The create function of a control class T, which T's constructor (parent, name) and the
// creation sequence of LControl::CreateFromDescriptor make complete.
template <class T>
void NewControl(RCPtr<LControl> &control, const RCPtr<LControl> &parent, const RCPtr<LControlDescriptor> &descriptor) {
  const RCPtr<T> created(new T(parent, descriptor->GetName()));
  created->CreateFromDescriptor(descriptor);
  control = RCPtr<LControl>(created);
}

}  // namespace BV
