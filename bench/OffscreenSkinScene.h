// What the control benchmarks share: a test skin loaded into a factory measuring through the 2D
// renderer, its top-level control "main" (class "Test.Plain"), and an offscreen frame that
// controls are painted into.

#pragma once

#include <string>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlFactory.h"
#include "framework/renderer/AutoClip.h"
#include "framework/renderer/Region.h"
#include "framework/renderer/gdi/GDIRenderContextInfo.h"
#include "framework/renderer/gdi/GDIRenderer.h"
#include "support/MeasuringApplication.h"
#include "support/TestFolders.h"

namespace benchscene {

using namespace BV;

class PlainControl : public LControl {
public:
  PlainControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}

protected:
  ~PlainControl() override = default;
};

// The colorizers, parts and look `look` of the shipped dark field: a fill in the window colour
// with the text 4 pixels in from the sides, centred vertically; the text `Skin` goes on with
// "<LookLists>".
inline std::string TextLookSkinStart(const std::string &look) {
  return "<Root><Application Name=\"PresetEditor\"><Colorizers>"
         "<Colorizer Name=\"window\" ColorType=\"SolidFill\" Color=\"FF1B1E23\"/>"
         "<Colorizer Name=\"text\" ColorType=\"SolidFill\" Color=\"FFE8EAED\"/></Colorizers><Parts>"
         "<Part Name=\"fill\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"window\"/>"
         "<Part Name=\"ink\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" ColorizerName=\"text\"/></Parts><Looks>"
         "<Look Name=\"" + look + "\"><ClientPart Name=\"fill\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
         "OffsetBottom=\"0\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"4\" TextRightRel=\"1\" "
         "TextRightAbs=\"-4\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" "
         "TextBottomAbs=\"0\" TextVAlign=\"0.5\" TextForegroundPart=\"ink\"/></Look></Looks>";
}

// The skin loaded, "main" made and a frame of width x height; the test registers its classes
// before `Load`.
struct OffscreenSkinScene {
  OffscreenSkinScene() { factory->RegisterControlCreateFunction(u"Test.Plain", NewControl<PlainControl>); }

  void Load(const std::string &skin, int32_t frameWidth, int32_t frameHeight) {
    width = frameWidth;
    height = frameHeight;
    BV::Test::WriteTextFile(folder / "Skins.xml", skin);
    factory->LoadSkins(WString((folder / "Skins.xml").c_str()));
    main = factory->CreateRootControl(u"main", RCPtr<IRootWindow>());
    RCPtr<LRenderContextInfo> made;
    renderer->InitRenderContextInfo({0, 0, width, height}, nullptr, 1, made);
    context = RCPtr<LGDIRenderContextInfo>::DynamicCast(made);
  }

  // The control painted into the whole frame.
  void Paint(const RCPtr<LControl> &control) {
    renderer->RenderStart(context);
    LRegion update;
    update.AddRect({0, 0, width, height});
    RCPtrArray<LControl> deferred;
    {
      const RectT<double> frame{0, 0, double(width), double(height)};
      const CAutoClip clip(renderer, frame, frame, RCPtr<LStencil>());
      control->Render(renderer, update, deferred, 0);
    }
    renderer->RenderFinish(context);
  }

  BV::Test::TemporaryFolder folder;
  RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
  RCPtr<LControlFactory> factory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::MeasuringApplication> application = BV::Test::MeasuringApplication::Create(factory, renderer);
  RCPtr<LControl> main;
  RCPtr<LGDIRenderContextInfo> context;
  int32_t width = 0;
  int32_t height = 0;
};

}  // namespace benchscene
