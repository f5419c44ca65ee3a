#pragma once

#include <cstdint>

#include "editor/model/ParamValues.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Variant.h"

// A module of a parameter tree: it owns a run of parameter ids (or none) and passes every read
// and write up its parent chain to the root, which keeps the values. Two trees implement the
// module interfaces: the parameter model and the editor views, which bind their controls to
// parameter ids through them; both rely on the working defaults of this class.
//
// The tree has no lock of its own: it is built on one thread, and reads and writes enter
// through the root, which serialises them.
class LParameterizedModule : public virtual BV::LRefCountedObject {
public:
  // Stores the parent (not owned), the first parameter id and the instance index.
  virtual void SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index);
  // GetModuleByParamID, as a const pointer.
  virtual BV::ConstRCPtr<LParameterizedModule> GetModuleByParamIDConst(int32_t id) const;
  // The module that owns `id`, or null; a module without children answers itself.
  virtual BV::RCPtr<LParameterizedModule> GetModuleByParamID(int32_t id);
  // A module without parameters accepts only the module-special ids and throws a logic error
  // for any other. Returns the parent's SetParamValue, or -1 without a parent.
  virtual int32_t SetParamValueLocal(const BV::ParamDescriptor &descriptor, const BV::Variant &value,
                                     bool fromDevice);
  // The same id rule; returns the parent's GetParamValue, or an empty value without a parent.
  virtual BV::Variant GetParamValueLocal(const BV::ParamDescriptor &descriptor) const;
  // The parent's result, or -1 without a parent.
  virtual int32_t SetParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value, bool fromDevice);
  // The parent's value, or an empty value without a parent.
  virtual BV::Variant GetParamValue(const BV::ParamDescriptor &descriptor) const;
  // The default of parameter `id`; empty here.
  virtual BV::Variant GetParamValueDefault(int32_t id) const;
  // Told that a device has connected; nothing here.
  virtual void NotifyConnected() {}
  virtual void BroadcastToModules() {}
  virtual bool QueryFlag(int32_t value) const;
  // Passes the four arguments to the parent's ForwardFromChild, so that a call climbs to the top
  // of the tree and ends there.
  virtual void ForwardToParent(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
  virtual void ForwardFromChild(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
  // The parent's result, or E_FAIL without a parent.
  virtual int32_t SetCachedParamValue(const BV::ParamDescriptor &descriptor, const BV::Variant &value);
  // The parent's value, or an empty value without a parent.
  virtual BV::Variant GetCachedParamValue(const BV::ParamDescriptor &descriptor) const;

  BV::RCPtr<LParameterizedModule> GetParent() const { return BV::RCPtr<LParameterizedModule>(mParent); }
  // The module at the top of the tree (this one when it has no parent).
  BV::RCPtr<LParameterizedModule> GetRoot() const;

  int32_t GetParamCount() const { return mParamCount; }
  int32_t GetFirstParamID() const { return mFirstParamId; }
  int32_t GetIndex() const { return mIndex; }

protected:
  explicit LParameterizedModule(int32_t paramCount) : mParamCount(paramCount) {}
  ~LParameterizedModule() override = default;

  LParameterizedModule *Parent() const { return mParent; }
  // The top of the tree, without taking a reference.
  const LParameterizedModule &Root() const;

private:
  LParameterizedModule *mParent = nullptr;
  const int32_t mParamCount;
  int32_t mFirstParamId = 0;
  int32_t mIndex = 0;
};
