/*
 * Loads string tables and skins, and builds controls from the skin's descriptors through create
 * functions registered by class name. Texts are loaded before skins, because the language the
 * string reader settles on is passed to the skin reader. Lookups of root controls, fonts and
 * images go through the current skin index, which may name no skin; they then report nothing
 * found. Creating a control resolves its class once and keeps the function in the descriptor, so
 * classes must be registered before their first control is created.
 */
#include "framework/controlbase/ControlFactory.h"

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/SkinSource.h"
#include "framework/core/DebugLog.h"
#include "framework/core/Exception.h"

namespace BV {

namespace {

// FindSkinControl returns a reference, so its null result needs an object that outlives the call.
const RCPtr<LControlDescriptor> kNoDescriptor;

constexpr char16_t kResources[] = u"::";

// Gathers the files a skin's looks show, each once, from its controls down.
class ImageNames {
public:
  // Walks the tree depth first, a control's own looks before its children's. Look lists are told
  // apart by address, so one shared by several controls is walked once.
  void AddControl(const LControlDescriptor &control) {
    const RCPtr<LSkinDescriptor> &skin = control.GetSkin();
    if (skin && skin->LookList && mLookLists.insert(skin->LookList.Get()).second)
      for (uint32_t i = 0; i < skin->LookList->GetCount(); ++i)
        AddLook(skin->LookList->ElementAt(i).Get());
    const RCPtrArray<LControlDescriptor> &children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
      AddControl(*children.ElementAt(i));
  }
  // Moves the list out, so it is meant to be called once, after the last AddControl.
  std::vector<WString> Take() { return std::move(mNames); }

private:
  // The order is client part, other parts, then text foreground; it decides the order of the
  // names, as a file keeps the place where it was first met.
  void AddLook(const LLookDescriptor *look) {
    if (!look || !mLooks.insert(look).second)
      return;
    if (const RCPtr<LDockedPart> &client = look->GetClientPart())
      AddPart(client->GetPart().Get());
    const RCPtrArray<LDockedPart> &parts = look->GetNonClientParts();
    for (uint32_t i = 0; i < parts.GetCount(); ++i)
      if (const RCPtr<LDockedPart> &part = parts.ElementAt(i))
        AddPart(part->GetPart().Get());
    AddPart(look->GetTextForegroundPart().Get());
  }
  void AddPart(const LVisualPartDescriptor *part) {
    if (!part)
      return;
    AddFile(part->GetImageSource().fileName);
    AddFile(part->GetMaskSource().fileName);
  }
  // The set answers whether a name is new, while the vector keeps the order in which names were
  // found, which the sorted set would lose.
  void AddFile(const WString &name) {
    if (!name.IsEmpty() && mFiles.insert(name).second)
      mNames.push_back(name);
  }

  std::set<const void *> mLookLists;
  std::set<const LLookDescriptor *> mLooks;
  std::set<WString> mFiles;
  std::vector<WString> mNames;
};

}  // namespace

RCPtr<LControlFactory> LControlFactory::Create(const WString &applicationName) {
  return RCPtr<LControlFactory>(new LControlFactory(applicationName));
}

BVRESULT LControlFactory::LoadResources(const WString &path, int32_t languageId) {
  const bool embedded = path == kResources;
  // For a folder "skins" the base is "skins/" and the skin is read from "skins/Skins.xml"; for
  // embedded resources the base remains "::".
  const WString base = embedded ? path : path + WString(u"/");
  mSkinReader.SetResourceLocation(base);
  const BVRESULT result = embedded
                              ? LoadStringTables(u"::APP_STRINGS", u"::FRAMEWORK_STRINGS", languageId)
                              : LoadStringTables(base + WString(u"StringTables.xml"), base + WString(u"FrameworkStrings.xml"), languageId);
  // Only a negative result stops the load; other codes let the skin be read.
  if (result < 0)
    return result;
  return LoadSkins(embedded ? WString(u"::APP_SKINS") : base + WString(u"Skins.xml"));
}

BVRESULT LControlFactory::LoadStringTables(const WString &applicationSource, const WString &frameworkSource,
                                           int32_t languageId) {
  const BVRESULT result =
      mStringTables.LoadStringTables(applicationSource, frameworkSource, languageId, mApplicationName);
  // Taken over whatever the result, so this can also replace an earlier error with an empty text.
  mLastError = mStringTables.GetLastError();
  // The language is the one the reader reports, which can differ from the requested one when it
  // fell back to another.
  mSkinReader.SetLanguageId(mStringTables.GetLanguageId());
  return result;
}

BVRESULT LControlFactory::LoadSkins(const WString &source) {
  SkinSource document;
  const BVRESULT loaded = document.Load(source);
  // A source that cannot be loaded returns here, before the skin reader is touched, so the current
  // skin index keeps its value.
  if (loaded != S_OK) {
    mLastError = std::string(source.ToNarrowString().GetChars()) + ": cannot be read";
    DebugLog::Write("BV::LControlFactory::LoadSkins : " + mLastError + "\n");
    return loaded;
  }
  const BVRESULT result = mSkinReader.Read(document.GetData(), document.GetLength(), source, mApplicationName);
  if (result != S_OK)
    mLastError = mSkinReader.GetLastError();
  // Reset even when reading failed, because the roots read before the fault stay in the list.
  mCurrentSkinIndex = 0;
  return result;
}

BVRESULT LControlFactory::RegisterControlCreateFunction(const WString &className, ControlCreateFunction function) {
  // emplace leaves an existing entry alone, and the caller gets S_OK in that case too.
  mCreateFunctions.emplace(className, function);
  return S_OK;
}

BVRESULT LControlFactory::GetControlCreateFunction(const WString &className, ControlCreateFunction &function) const {
  // The output is written only on a match; an unknown name leaves by the exception, not by an
  // error code.
  const auto found = mCreateFunctions.find(className);
  if (found == mCreateFunctions.end()) {
    DebugLog::Write("BV::LControlFactory::GetControlCreateFunction : no control class \"" +
                    std::string(className.ToNarrowString().GetChars()) + "\"\n");
    BV_THROW(std::runtime_error, "", "BV::LControlFactory::GetControlCreateFunction");
  }
  function = found->second;
  return S_OK;
}

ControlCreateFunction LControlFactory::ResolveCreateFunction(LControlDescriptor &descriptor) const {
  // The result is kept in the descriptor, which changes although this method is const. A function
  // registered later for the class no longer affects that descriptor.
  if (!descriptor.GetCreateFunction()) {
    ControlCreateFunction function = nullptr;
    GetControlCreateFunction(descriptor.GetClass(), function);
    descriptor.SetCreateFunction(function);
  }
  return descriptor.GetCreateFunction();
}

RCPtr<LControl> LControlFactory::CreateControl(const RCPtr<LControlDescriptor> &descriptor,
                                               const RCPtr<LControl> &parent) {
  RCPtr<LControl> control;
  // The descriptor must not be null. The create function delivers through its first argument,
  // which stays null if it sets nothing.
  ResolveCreateFunction(*descriptor)(control, parent, descriptor);
  return control;
}

RCPtr<LControl> LControlFactory::CreateRootControl(const WString &name, const RCPtr<IRootWindow> &rootWindow) {
  const RCPtr<LControlDescriptor> descriptor = FindSkinControl(name);
  if (!descriptor)
    return {};
  // Set before creation so that the new control starts out visible. It is written to the skin's
  // own layout and so remains for later uses of that descriptor.
  if (descriptor->GetLayout())
    descriptor->GetLayout()->IsVisible = true;
  RCPtr<LControl> control = CreateControl(descriptor, RCPtr<LControl>());
  // A create function that gives nothing leaves nothing to attach.
  if (control)
    control->SetRootWindow(rootWindow);
  return control;
}

LControlDescriptor *LControlFactory::GetCurrentSkin() const {
  const RCPtrArray<LControlDescriptor> &skins = mSkinReader.GetSkins();
  // SetCurrentSkinIndex accepts any number, so the range is tested at each use. The negative test
  // comes first, as the cast would turn -1 into a huge index.
  if (mCurrentSkinIndex < 0 || static_cast<uint32_t>(mCurrentSkinIndex) >= skins.GetCount())
    return nullptr;
  return skins.ElementAt(static_cast<uint32_t>(mCurrentSkinIndex)).Get();
}

std::vector<WString> LControlFactory::GetSkinImageNames() const {
  const LControlDescriptor *skin = GetCurrentSkin();
  if (!skin)
    return {};
  ImageNames names;
  names.AddControl(*skin);
  return names.Take();
}

const RCPtr<LControlDescriptor> &LControlFactory::FindSkinControl(const WString &name) const {
  const LControlDescriptor *skin = GetCurrentSkin();
  if (!skin)
    return kNoDescriptor;
  const RCPtrArray<LControlDescriptor> &children = skin->GetChildren();
  // Counts down so that the later of two equal names is found first; three children are visited as
  // 2, 1, 0, and an empty list not at all. Only direct children of the skin root are compared.
  for (uint32_t i = children.GetCount(); i-- > 0;)
    if (children.ElementAt(i)->GetName() == name)
      return children.ElementAt(i);
  return kNoDescriptor;
}

RCPtr<LControlDescriptor> LControlFactory::CloneDescriptor(const RCPtr<LControlDescriptor> &descriptor,
                                                           const RCPtr<LLayoutDescriptor> &layout,
                                                           const WString &name) const {
  // An empty name keeps the original's name. The layout is set on the copy, so the source
  // descriptor keeps its own.
  const RCPtr<LControlDescriptor> copy = descriptor->Clone(name.IsEmpty() ? descriptor->GetName() : name);
  copy->SetLayout(layout);
  return copy;
}

bool LControlFactory::GetSkinFontInfo(WString &fontName, float &fontSize, int32_t &fontStyle) const {
  const LControlDescriptor *skin = GetCurrentSkin();
  if (!skin || !skin->GetSkin())
    return true;
  const LSkinDescriptor &font = *skin->GetSkin();
  // Each setting is judged by itself: an empty name, a size below 1 or a style of -1 counts as not
  // given. A skin with only a size of 12 changes fontSize alone and returns false.
  bool none = true;
  if (!font.FontName.IsEmpty()) {
    fontName = font.FontName;
    none = false;
  }
  if (font.FontSize >= 1.0f) {
    fontSize = font.FontSize;
    none = false;
  }
  if (font.FontStyle != -1) {
    fontStyle = font.FontStyle;
    none = false;
  }
  return none;
}

BVRESULT LControlFactory::ApplySkinToRootControl(const RCPtr<LControl> &rootControl) {
  if (!rootControl)
    return E_FAIL;
  // The control is matched by its own name, so it has to bear the name of a top-level control in
  // the skin now current.
  const RCPtr<LControlDescriptor> descriptor = FindSkinControl(rootControl->GetName());
  if (!descriptor)
    return E_FAIL;
  return rootControl->SetDescriptor(descriptor);
}

RCPtr<LStringTable> LControlFactory::GetApplicationStringTable() const {
  return mStringTables.GetStringTable(WString(u"|") + mApplicationName);
}

RCPtr<LStringTable> LControlFactory::GetFrameworkStringTable() const { return mStringTables.GetStringTable(u"Framework"); }

RCPtr<LStringTable> LControlFactory::GetControlStringTable(const LControl *owner, const WString &name) const {
  if (!owner)
    return mStringTables.GetStringTable(mApplicationName + WString(u"|") + name);
  // The key uses the owner's skin class, not its name, so owners of the same class share one table
  // for a given child name.
  const RCPtr<LControlDescriptor> &descriptor = owner->GetDescriptor();
  if (!descriptor)
    return {};
  return mStringTables.GetStringTable(descriptor->GetClass() + WString(u"|") + name);
}

}  // namespace BV
