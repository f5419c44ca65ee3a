#pragma once

#include <cstdint>
#include <span>

#include "editor/model/ParamValues.h"
#include "editor/views/VariantBufferSetterParameterPanel.h"
#include "framework/controls/Label.h"
#include "framework/controls/Panel.h"
#include "framework/core/RCPtr.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"
#include "framework/core/Variant.h"
#include "framework/notification/NotificationHandler.h"

// One parameter of a module view: its offset from the module's first id and the accessor of the
// byte-value panel that edits it.
template <class Derived>
struct ModuleParameter {
  int32_t offset;
  BV::RCPtr<LVariantBufferSetterParameterPanel> (Derived::*accessor)();
};

// What the edit panels of the views share: a panel that is also one module of the views' own
// parameter tree (Module: IKeybed, IPad, ...). When the device numbers it, it binds each of its
// byte-value panels to its id; an engine value for one of its ids goes to the panel of that id.
// It keeps no values of its own. Derived lists its parameters in binding order
// (`static std::span<const ModuleParameter<Derived>> Parameters()`). UI thread only.
template <class Derived, class Module>
class LModuleEditPanel : public BV::LPanel, public Module {
public:
  using Parameter = ModuleParameter<Derived>;

  LModuleEditPanel(const BV::RCPtr<BV::LControl> &parent, const BV::WString &name, int32_t paramCount)
      : LPanel(parent, name), Module(paramCount) {}

  // The panel's Initialize, then the handler; the panel's result.
  BVRESULT Initialize() override {
    const BVRESULT result = LPanel::Initialize();
    if (result >= 0)
      mHandler = BV::LNotificationHandler<LModuleEditPanel>::Create(this);
    return result;
  }

  // Stores parent, first id and index, then binds each parameter's panel to first id + offset.
  void SetFirstParamID(LParameterizedModule *parent, int32_t firstId, int32_t index) override {
    Module::SetFirstParamID(parent, firstId, index);
    for (const Parameter &parameter : Derived::Parameters())
      if (const BV::RCPtr<LVariantBufferSetterParameterPanel> panel = PanelOf(parameter))
        panel->SetParamDescriptor(BV::ParamDescriptor(firstId + parameter.offset));
  }

  // Shows an engine value in the panel of its id; other ids are ignored. 0.
  int32_t SetParamValueLocal(const BV::ParamDescriptor &descriptor, const BV::Variant &value,
                             bool /*fromDevice*/) override {
    const int32_t offset = descriptor.mId - Module::GetFirstParamID();
    for (const Parameter &parameter : Derived::Parameters())
      if (parameter.offset == offset)
        if (const BV::RCPtr<LVariantBufferSetterParameterPanel> panel = PanelOf(parameter))
          panel->SetValue(value);
    return 0;
  }

  BVRESULT OnNotification(const BV::RCPtr<BV::LNotificationDistributor> &sender,
                          const BV::RCPtr<BV::LNotification> &notification) override {
    if (mHandler && IsCreated()) {
      const BVRESULT result = mHandler->Dispatch(sender, notification);
      if (result != S_OK)
        return result;
    }
    return LPanel::OnNotification(sender, notification);
  }
  BVRESULT Unsubscribe(const BV::RCPtr<BV::LNotificationDistributor> &distributor, BV::NotificationID id) override {
    if (mHandler)
      mHandler->Unsubscribe(distributor, id);
    return LPanel::Unsubscribe(distributor, id);
  }

protected:
  ~LModuleEditPanel() override = default;

  // The direct child `name` as a byte-value panel, or null.
  BV::RCPtr<LVariantBufferSetterParameterPanel> FindParameterPanel(const BV::WString &name) const {
    return BV::RCPtr<LVariantBufferSetterParameterPanel>::DynamicCast(FindChild(name));
  }

  // Sets the caption "label" to `format` with the number.
  void SetCaptionNumber(const char16_t *format, int32_t number) {
    if (const BV::RCPtr<BV::LLabel> label = BV::RCPtr<BV::LLabel>::DynamicCast(FindChild(u"label")))
      label->SetText(BV::WString::Format(format, number));
  }

private:
  // The panel the parameter's accessor gives.
  BV::RCPtr<LVariantBufferSetterParameterPanel> PanelOf(const Parameter &parameter) {
    return (static_cast<Derived *>(this)->*parameter.accessor)();
  }

  BV::RCPtr<BV::LNotificationHandler<LModuleEditPanel>> mHandler;
};
