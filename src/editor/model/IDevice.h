#pragma once

#include <cstdint>

#include "editor/model/ModuleInterfaces.h"

// The device module: the parent of the seventeen leaf modules of a keyboard (keybed, global pad
// settings, pitch wheel, mod wheel, sustain pedal, four knobs, eight pads). It owns no parameter
// itself; it numbers its children and finds the child that owns an id. The editor views'
// device view inherits this behaviour and hands out its own panels as the children.
class IDevice : public LParameterizedModule {
public:
  // Stores the parent, first id b and index, then numbers each child that exists in id order:
  // keybed b, global pad settings b+3, pitch wheel b+4, mod wheel b+5, sustain pedal b+9,
  // knob k b+13+4k, pad p b+29+13p (knobs and pads get their index).
  void SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) override;
  // The child that owns `id` (the child's own answer), or null outside the block or when that
  // child is missing.
  BV::RCPtr<LParameterizedModule> GetModuleByParamID(int32_t id) override;
  // Passed on to every child that exists, in id order.
  void NotifyConnected() override;
  void BroadcastToModules() override;

  BV::ConstRCPtr<IKeybed> GetKeybedConst() const;
  virtual BV::RCPtr<IKeybed> GetKeybed() = 0;
  BV::ConstRCPtr<IGlobalPadSettings> GetGlobalPadSettingsConst() const;
  virtual BV::RCPtr<IGlobalPadSettings> GetGlobalPadSettings() = 0;
  BV::ConstRCPtr<IPitchWheel> GetPitchWheelConst() const;
  virtual BV::RCPtr<IPitchWheel> GetPitchWheel() = 0;
  BV::ConstRCPtr<IModWheel> GetModWheelConst() const;
  virtual BV::RCPtr<IModWheel> GetModWheel() = 0;
  BV::ConstRCPtr<ISustainPedal> GetSustainPedalConst() const;
  virtual BV::RCPtr<ISustainPedal> GetSustainPedal() = 0;
  // Knobs 0 to 3.
  BV::ConstRCPtr<IHardwareKnob> GetHardwareKnobConst(int32_t index) const;
  virtual BV::RCPtr<IHardwareKnob> GetHardwareKnob(int32_t index) = 0;
  // Pads 0 to 7.
  BV::ConstRCPtr<IPad> GetPadConst(int32_t index) const;
  virtual BV::RCPtr<IPad> GetPad(int32_t index) = 0;

protected:
  IDevice() : LParameterizedModule(0) {}
  ~IDevice() override = default;

private:
  // Calls `visit` with each child that exists, in id order, with its offset and index.
  template <class Visit>
  void ForEachChild(Visit visit);
  IDevice *Mutable() const { return const_cast<IDevice *>(this); }
};
