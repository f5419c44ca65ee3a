#pragma once

#include "framework/controlbase/Control.h"

// The main window's control until the editor's views exist: a plain control that shows the look
// its skin gives it and holds the children the skin gives it.
class LPlainMainControl : public BV::LControl {
public:
  LPlainMainControl(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name) : LControl(parent, name) {}

protected:
  ~LPlainMainControl() override = default;
};
