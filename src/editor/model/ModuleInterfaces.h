#pragma once

#include <cstdint>

#include "editor/model/ParameterizedModule.h"

// The interfaces of the leaf modules of a keyboard's parameter tree. They add no operations: they
// type the children that a device hands out, so that the editor views can bind their panels.

class IKeybed : public LParameterizedModule {
protected:
  explicit IKeybed(int32_t paramCount) : LParameterizedModule(paramCount) {}
  ~IKeybed() override = default;
};

class IGlobalPadSettings : public LParameterizedModule {
protected:
  explicit IGlobalPadSettings(int32_t paramCount) : LParameterizedModule(paramCount) {}
  ~IGlobalPadSettings() override = default;
};

class IPitchWheel : public LParameterizedModule {
protected:
  explicit IPitchWheel(int32_t paramCount) : LParameterizedModule(paramCount) {}
  ~IPitchWheel() override = default;
};

class IModWheel : public LParameterizedModule {
protected:
  explicit IModWheel(int32_t paramCount) : LParameterizedModule(paramCount) {}
  ~IModWheel() override = default;
};

class ISustainPedal : public LParameterizedModule {
protected:
  explicit ISustainPedal(int32_t paramCount) : LParameterizedModule(paramCount) {}
  ~ISustainPedal() override = default;
};

class IHardwareKnob : public LParameterizedModule {
protected:
  explicit IHardwareKnob(int32_t paramCount) : LParameterizedModule(paramCount) {}
  ~IHardwareKnob() override = default;
};

class IPad : public LParameterizedModule {
protected:
  explicit IPad(int32_t paramCount) : LParameterizedModule(paramCount) {}
  ~IPad() override = default;
};
