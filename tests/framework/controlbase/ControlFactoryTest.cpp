/*
 * Exercises a control factory from skin loading to control creation: documents are read from
 * embedded resources or files, one skin is made current by index, and lookups, fonts, image names
 * and new controls are then taken from that skin. The fixture gives each test a fresh factory,
 * hands it to a test application and registers one create function under four class names, so the
 * skins can be turned into real controls. Loading puts the current index back to 0, so a test has
 * to load first and select a skin afterwards. Load failures are checked through the result code
 * together with GetLastError.
 */
#include "framework/controlbase/ControlFactory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlDescriptor.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/TestFolders.h"

namespace BV {
namespace {

// The returned string copies the characters before the temporary NString ends, so no pointer into
// it escapes.
std::string Narrow(const WString &text) { return NString(text).GetChars(); }

// A control that only remembers which create function made it.
class MadeControl : public LControl {
public:
  MadeControl(const RCPtr<LControl> &parent, const WString &name) : LControl(parent, name) {}
  // Stays 0 unless Make sets it; the tests use makers 1 to 3, so 0 can't be mistaken for one of
  // them.
  int mMaker = 0;

protected:
  // Being protected, it keeps test code from putting a MadeControl on the stack or deleting it
  // directly; the RCPtr references decide its lifetime.
  ~MadeControl() override = default;
};

// Each Maker value yields a separate function with its own address. A test can therefore tell
// registrations apart by pointer, as with &Make<1>, or by the number left in the control.
template <int Maker>
void Make(RCPtr<LControl> &control, const RCPtr<LControl> &parent, const RCPtr<LControlDescriptor> &descriptor) {
  NewControl<MadeControl>(control, parent, descriptor);
  // The cast is unchecked; it holds because NewControl has just put a MadeControl into `control`.
  static_cast<MadeControl &>(*control).mMaker = Maker;
}

// Needs a non-null control that came from Make, since the cast doesn't check the type.
int MakerOf(const RCPtr<LControl> &control) { return static_cast<MadeControl &>(*control).mMaker; }

class ControlFactoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Class names match exactly, so the Class attributes in the skin texts below must be spelled
    // just like these.
    for (const char16_t *name : {u"PresetEditor.MainControl", u"Framework.Button", u"Framework.Label",
                                 u"Framework.ToolTip"})
      mFactory->RegisterControlCreateFunction(name, Make<1>);
  }

  // Loads the skin document `text` from a file of its own.
  BVRESULT LoadSkinText(const std::string &text) {
    // The folder object ends with this call, so tests using this helper query the factory only
    // after it is gone.
    const BV::Test::TemporaryFolder folder;
    BV::Test::WriteTextFile(folder / "Skins.xml", text);
    return mFactory->LoadSkins(WString((folder / "Skins.xml").c_str()));
  }

  // Must stay declared before mApplication: members are initialised in declaration order, and the
  // application's initialiser uses the factory.
  RCPtr<LControlFactory> mFactory = LControlFactory::Create(u"PresetEditor");
  RCPtr<BV::Test::TestApplication> mApplication = BV::Test::TestApplication::Create(mFactory);
};

TEST_F(ControlFactoryTest, SkinsLoadFromResourcesAndAppendWithSharedDefinitions) {
  // Resource names are upper-cased with "." and blanks made "_".
  ASSERT_EQ(mFactory->LoadSkins(u"::testskin xml"), S_OK) << mFactory->GetLastError();
  EXPECT_EQ(mFactory->GetSkinCount(), 2u);
  // Moves off skin 0 so that the reset done by the next load can be seen.
  mFactory->SetCurrentSkinIndex(1);
  ASSERT_EQ(mFactory->LoadSkins(u"::TestSkin.xml"), S_OK);
  // The same document is loaded again and its two skins are appended, not merged by name: 2 + 2 =
  // 4.
  EXPECT_EQ(mFactory->GetSkinCount(), 4u);
  EXPECT_EQ(mFactory->GetCurrentSkinIndex(), 0) << "loading makes skin 0 current";

  const RCPtr<LControlDescriptor> first = mFactory->FindSkinControl(u"mainControl");
  // Index 2 is the first skin of the second load, the counterpart of skin 0. The two have separate
  // control descriptors but point to one look list.
  mFactory->SetCurrentSkinIndex(2);
  const RCPtr<LControlDescriptor> second = mFactory->FindSkinControl(u"mainControl");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(first->GetSkin()->LookList.Get(), second->GetSkin()->LookList.Get())
      << "the second document's look lists are the first one's";

  EXPECT_EQ(mFactory->LoadSkins(u"::NoSuchSkin"), E_FAIL);
  EXPECT_NE(mFactory->GetLastError().find("::NoSuchSkin"), std::string::npos) << mFactory->GetLastError();
  // The Skin element is never closed, so parsing stops at the closing Skins tag. By then skin "s"
  // has been added, which gives 4 + 1 = 5 skins despite E_FAIL. The text is a single line, hence
  // the 1 in the expected message.
  const std::string bad = "<Root><Application><Skins><Skin Name=\"s\"></Skins></Application></Root>";
  const BV::Test::TemporaryFolder folder;
  BV::Test::WriteTextFile(folder / "bad.xml", bad);
  EXPECT_EQ(mFactory->LoadSkins(WString((folder / "bad.xml").c_str())), E_FAIL);
  EXPECT_NE(mFactory->GetLastError().find("bad.xml:1: mismatched tag"), std::string::npos) << mFactory->GetLastError();
  EXPECT_EQ(mFactory->GetSkinCount(), 5u) << "what was read before the fault stays";
}

TEST_F(ControlFactoryTest, ClassesAreLookedUpExactlyOncePerDescriptor) {
  // SetUp has already registered Make<1> for this class, so this second registration must change
  // nothing.
  mFactory->RegisterControlCreateFunction(u"Framework.Button", Make<2>);
  ControlCreateFunction function = nullptr;
  EXPECT_EQ(mFactory->GetControlCreateFunction(u"Framework.Button", function), S_OK);
  EXPECT_EQ(function, &Make<1>) << "the first registration wins";
  // An unknown class is reported by an exception, not by a result code, so reaching the line after
  // the call is itself a failure.
  try {
    mFactory->GetControlCreateFunction(u"Framework.button", function);
    ADD_FAILURE() << "a class differing in letter case was found";
  } catch (const std::runtime_error &error) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the message is left open.
    EXPECT_EQ(std::string(error.what()).rfind("Runtime Error : BV::LControlFactory::GetControlCreateFunction : ", 0), 0u)
        << error.what();
  }

  const RCPtr<LControlDescriptor> descriptor = LControlDescriptor::Create(u"Framework.Button", u"b", nullptr);
  descriptor->SetLayout(LLayoutDescriptor::Create());
  EXPECT_EQ(MakerOf(mFactory->CreateControl(descriptor, RCPtr<LControl>())), 1);
  EXPECT_EQ(descriptor->GetCreateFunction(), &Make<1>);
  // The descriptor keeps what it found; a second creation does not ask the registry again.
  descriptor->SetCreateFunction(Make<3>);
  EXPECT_EQ(MakerOf(mFactory->CreateControl(descriptor, RCPtr<LControl>())), 3);

  // The lower-case "b" makes the class unknown, and CreateControl lets the exception through to
  // its caller instead of returning null.
  const RCPtr<LControlDescriptor> unknown = LControlDescriptor::Create(u"Framework.button", u"u", nullptr);
  EXPECT_THROW(mFactory->CreateControl(unknown, RCPtr<LControl>()), std::runtime_error);
}

TEST_F(ControlFactoryTest, TopLevelControlsComeFromTheCurrentSkinOnly) {
  // Skin "a" holds two controls of the same name, told apart by widths 1 and 2; skin "b" holds one
  // that is marked invisible. Each serves one of the checks below.
  const std::string skins =
      "<Root><Application Name=\"PresetEditor\"><Skins>"
      "<Skin Name=\"a\"><SubControl Class=\"Framework.Label\" Name=\"dialog\" XSizeAbs=\"1\"/>"
      "<SubControl Class=\"Framework.Label\" Name=\"dialog\" XSizeAbs=\"2\"/></Skin>"
      "<Skin Name=\"b\"><SubControl Class=\"Framework.Button\" Name=\"dialog\" IsVisible=\"False\"/></Skin>"
      "</Skins></Application></Root>";
  ASSERT_EQ(LoadSkinText(skins), S_OK) << mFactory->GetLastError();

  ASSERT_TRUE(mFactory->FindSkinControl(u"dialog"));
  EXPECT_EQ(mFactory->FindSkinControl(u"dialog")->GetLayout()->XSizeAbs, 2.0) << "the later of two";
  const RCPtr<BV::Test::FakeRootWindow> window = BV::Test::FakeRootWindow::Create();
  // An unknown control name gives a null pointer, unlike an unknown class name, which throws.
  EXPECT_FALSE(mFactory->CreateRootControl(u"Dialog", window)) << "names compare exactly";

  mFactory->SetCurrentSkinIndex(1);
  const RCPtr<LControl> control = mFactory->CreateRootControl(u"dialog", window);
  ASSERT_TRUE(control);
  // The control holds the skin's own descriptor, not a copy of it.
  EXPECT_EQ(control->GetDescriptor().Get(), mFactory->FindSkinControl(u"dialog").Get());
  EXPECT_EQ(control->GetRootWindow().Get(), window.Get());
  EXPECT_TRUE(control->GetLayout()->IsVisible) << "top-level controls are created visible";
  EXPECT_TRUE(control->IsCreated());
  EXPECT_EQ(mFactory->ApplySkinToRootControl(control), S_OK);
  EXPECT_EQ(mFactory->ApplySkinToRootControl(RCPtr<LControl>()), E_FAIL);

  // An index that names no skin finds nothing and reads nothing outside the list.
  for (const int32_t index : {2, -1}) {
    // With two skins, 2 is just past the end and -1 just before the start. The setter takes both;
    // it is the later calls that come back empty or with E_FAIL.
    mFactory->SetCurrentSkinIndex(index);
    EXPECT_FALSE(mFactory->FindSkinControl(u"dialog")) << index;
    EXPECT_FALSE(mFactory->CreateRootControl(u"dialog", window)) << index;
    EXPECT_EQ(mFactory->ApplySkinToRootControl(control), E_FAIL) << index;
    WString name = u"keep";
    float size = 7.0f;
    int32_t style = 3;
    // True means that no font came from a skin and the caller's values stand, so "keep" must
    // survive.
    EXPECT_TRUE(mFactory->GetSkinFontInfo(name, size, style));
    EXPECT_EQ(Narrow(name), "keep");
  }
  // Done by hand while the window and the factory still exist.
  control->Teardown();
}

TEST_F(ControlFactoryTest, SkinFontAndClonesComeFromTheSkin) {
  ASSERT_EQ(mFactory->LoadSkins(u"::TESTSKIN_XML"), S_OK);
  WString name = u"System";
  float size = 9.0f;
  int32_t style = 5;
  // The result reads the other way round from what one may expect: false says the skin supplied
  // the font and all three arguments were overwritten.
  EXPECT_FALSE(mFactory->GetSkinFontInfo(name, size, style));
  EXPECT_EQ(Narrow(name), "Arial");
  EXPECT_EQ(size, 18.0f);
  EXPECT_EQ(style, 0);

  mFactory->SetCurrentSkinIndex(1);
  // The first call replaced all three values, so they are set again to show that this one leaves
  // them alone.
  name = u"System";
  size = 9.0f;
  style = 5;
  EXPECT_TRUE(mFactory->GetSkinFontInfo(name, size, style)) << "a skin without font attributes";
  EXPECT_EQ(Narrow(name), "System");
  EXPECT_EQ(size, 9.0f);
  EXPECT_EQ(style, 5);

  mFactory->SetCurrentSkinIndex(0);
  const RCPtr<LControlDescriptor> &main = mFactory->FindSkinControl(u"mainControl");
  const RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
  // Name and layout come from the arguments, class and children from the source. The copy is
  // shallow: both descriptors refer to the same child objects, so a change to a child through one
  // shows in the other.
  const RCPtr<LControlDescriptor> copy = mFactory->CloneDescriptor(main, layout, u"item");
  EXPECT_EQ(Narrow(copy->GetName()), "item");
  EXPECT_EQ(Narrow(copy->GetClass()), "PresetEditor.MainControl");
  EXPECT_EQ(copy->GetLayout().Get(), layout.Get());
  ASSERT_EQ(copy->GetChildren().GetCount(), main->GetChildren().GetCount());
  EXPECT_EQ(copy->GetChildren().ElementAt(0).Get(), main->GetChildren().ElementAt(0).Get());
  EXPECT_EQ(Narrow(main->GetName()), "mainControl") << "the source keeps its name";
}

TEST_F(ControlFactoryTest, ResourcesLoadFromAFolderOrTheEmbeddedSet) {
  const std::string skins =
      "<Root><Application Name=\"PresetEditor\"><Parts>"
      "<Part Name=\"p\" ResizeType=\"Tile\" ImageFile=\"Knob.PNG\" ImageLocX=\"0\" ImageLocY=\"0\" Width=\"2\" "
      "Height=\"2\"/></Parts><Looks><Look Name=\"l\"><ClientPart Name=\"p\" OffsetLeft=\"0\" OffsetTop=\"0\" "
      "OffsetRight=\"0\" OffsetBottom=\"0\"/></Look></Looks>"
      "<LookLists><LookList Name=\"ll\" NumLooks=\"1\"><Look Name=\"l\" Index=\"0\"/></LookList></LookLists>"
      "<Skins><Skin Name=\"s\"><SubControl Class=\"Framework.Label\" Name=\"main\"><Skin Name=\"m\" "
      "LookList=\"ll\"/></SubControl></Skin></Skins></Application></Root>";
  // The part before the bar is the owner and the part after it the control. The application's own
  // table has an empty owner, "|PresetEditor", while the tooltip's table has the application as
  // owner.
  const std::string texts =
      "<Tables><StringTable ID=\"|PresetEditor\"><String ID=\"TITLE\"><Locale LCID=\"9\">Editor</Locale>"
      "</String></StringTable><StringTable ID=\"PresetEditor|toolTip\"><String ID=\"LABEL\"><Locale LCID=\"9\">"
      "Tip</Locale></String></StringTable></Tables>";
  const std::string framework =
      "<Tables><StringTable ID=\"Framework\"><String ID=\"STARTUP_ERROR_CAPTION\"><Locale LCID=\"9\">Error"
      "</Locale></String></StringTable></Tables>";
  const BV::Test::TemporaryFolder folder;
  BV::Test::WriteTextFile(folder / "Skins.xml", skins);
  BV::Test::WriteTextFile(folder / "StringTables.xml", texts);
  BV::Test::WriteTextFile(folder / "FrameworkStrings.xml", framework);
  // The tables carry only LCID 9, the language without a region. 0x0409 has 9 in its low ten bits
  // (0x0409 & 0x3FF = 9), so the texts must be found by language alone.
  ASSERT_EQ(mFactory->LoadResources(WString(folder.Path().c_str()), 0x0409), S_OK) << mFactory->GetLastError();

  WString text;
  ASSERT_TRUE(mFactory->GetApplicationStringTable());
  EXPECT_TRUE(mFactory->GetApplicationStringTable()->GetString(u"TITLE", text));
  EXPECT_EQ(Narrow(text), "Editor");
  ASSERT_TRUE(mFactory->GetFrameworkStringTable());
  EXPECT_TRUE(mFactory->GetFrameworkStringTable()->GetString(u"STARTUP_ERROR_CAPTION", text));
  const RCPtr<LStringTable> tip = mFactory->GetControlStringTable(nullptr, u"toolTip");
  ASSERT_TRUE(tip) << "a control without owner asks for \"PresetEditor|toolTip\"";
  // Changes only the copy just received; the next request must still read "Tip".
  tip->SetString(u"LABEL", u"changed");
  EXPECT_TRUE(mFactory->GetControlStringTable(nullptr, u"toolTip")->GetString(u"LABEL", text));
  EXPECT_EQ(Narrow(text), "Tip") << "each call gives a copy of its own";

  const LControlDescriptor &main = *mFactory->FindSkinControl(u"main");
  const RCPtr<LLookDescriptor> &look = main.GetSkin()->LookList->ElementAt(0);
  ASSERT_TRUE(look && look->GetClientPart() && look->GetClientPart()->GetPart());
  // The skin says "Knob.PNG": the name is lower-cased and the folder put before it. No such image
  // is in the folder, so loading the resources succeeds without it.
  EXPECT_EQ(Narrow(look->GetClientPart()->GetPart()->GetImageSource().fileName), folder.Path() + "/knob.png");

  // The embedded set of the tests holds no application resources.
  const RCPtr<LControlFactory> embedded = LControlFactory::Create(u"PresetEditor");
  // "::" with no name after it selects the embedded set. A new factory is used so that nothing
  // loaded above can hide the failure.
  EXPECT_EQ(embedded->LoadResources(u"::", 0x0009), E_FAIL);
  EXPECT_NE(embedded->GetLastError().find("::APP_SKINS"), std::string::npos) << embedded->GetLastError();
}

TEST_F(ControlFactoryTest, TheSkinsImagesAreListedOnceInTheOrderOfItsControls) {
  // Two skins: the first shares a look list between two controls, and its looks name images in a
  // client part, non-client parts, a mask and a colour-only part; the second names its own image.
  const std::string part = " ImageLocX=\"0\" ImageLocY=\"0\" Width=\"2\" Height=\"2\"/>";
  const std::string dock = " OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/>";
  const std::string skins =
      "<Root><Application Name=\"PresetEditor\"><Colorizers><Colorizer Name=\"ink\" ColorType=\"SolidFill\" "
      "Color=\"FF000000\"/></Colorizers><Parts>"
      "<Part Name=\"body\" ResizeType=\"Tile\" ImageFile=\"Body.png\"" + part +
      "<Part Name=\"edge\" ResizeType=\"Tile\" ImageFile=\"edge.png\" ColorizerMaskFile=\"mask.png\" "
      "MaskLocX=\"0\" MaskLocY=\"0\"" + part +
      "<Part Name=\"ink\" ResizeType=\"Tile\" ColorizerName=\"ink\" Width=\"1\" Height=\"1\"/>"
      "<Part Name=\"other\" ResizeType=\"Tile\" ImageFile=\"other.png\"" + part + "</Parts><Looks>"
      "<Look Name=\"framed\"><ClientPart Name=\"edge\"" + dock + "<NonClientPart Name=\"body\" OffsetLeft=\"0\"/>"
      "<NonClientPart Name=\"ink\" OffsetTop=\"0\"/></Look>"
      "<Look Name=\"plain\"><ClientPart Name=\"body\"" + dock + "</Look>"
      "<Look Name=\"second\"><ClientPart Name=\"other\"" + dock + "</Look></Looks><LookLists>"
      "<LookList Name=\"outer\" NumLooks=\"3\"><Look Name=\"framed\" Index=\"0\"/><Look Name=\"plain\" "
      "Index=\"2\"/></LookList><LookList Name=\"inner\" NumLooks=\"1\"><Look Name=\"plain\" Index=\"0\"/>"
      "</LookList><LookList Name=\"two\" NumLooks=\"1\"><Look Name=\"second\" Index=\"0\"/></LookList>"
      "</LookLists><Skins><Skin Name=\"a\"><SubControl Class=\"Framework.Label\" Name=\"main\">"
      "<Skin Name=\"m\" LookList=\"outer\"/><SubControl Class=\"Framework.Label\" Name=\"x\" LayoutOrder=\"1\">"
      "<Skin Name=\"x\" LookList=\"inner\"/></SubControl><SubControl Class=\"Framework.Label\" Name=\"y\" "
      "LayoutOrder=\"2\"><Skin Name=\"y\" LookList=\"outer\"/></SubControl></SubControl></Skin>"
      "<Skin Name=\"b\"><SubControl Class=\"Framework.Label\" Name=\"main\"><Skin Name=\"m\" LookList=\"two\"/>"
      "</SubControl></Skin></Skins></Application></Root>";
  ASSERT_EQ(LoadSkinText(skins), S_OK) << mFactory->GetLastError();

  // Asks the factory anew on each call, so the same lambda serves after every change of the
  // current skin.
  const auto names = [&] {
    std::vector<std::string> narrow;
    for (const WString &name : mFactory->GetSkinImageNames())
      narrow.push_back(Narrow(name));
    return narrow;
  };
  // Control "main" uses "outer": look 0, "framed", gives its client part's edge.png and mask.png,
  // then body.png from a non-client part, while "ink" has no image. Slot 1 is empty and is passed
  // over, and slot 2 names body.png again. Controls "x" and "y" add nothing new, so three names
  // remain, in lower case.
  EXPECT_EQ(names(), (std::vector<std::string>{"edge.png", "mask.png", "body.png"}));
  mFactory->SetCurrentSkinIndex(1);
  EXPECT_EQ(names(), std::vector<std::string>{"other.png"});
  mFactory->SetCurrentSkinIndex(2);
  EXPECT_TRUE(names().empty()) << "an index that names no skin has no images";
}

TEST(ControlFactoryApplicationTest, TheApplicationTakesItsTextsAndControlsFromTheFactory) {
  const RCPtr<LStringTable> texts = LStringTable::Create();
  // The markup characters and the line break must come back unchanged, as the text is set directly
  // and not read from a document.
  texts->SetString(u"OPEN", u"Open & <load>\r\n");
  // This overload is given string tables and no factory, yet the application must still have a
  // factory to offer.
  const RCPtr<BV::Test::TestApplication> application =
      BV::Test::TestApplication::Create(RCPtr<LStringTable>(), texts);
  WString text;
  ASSERT_TRUE(application->GetApplicationStringTable());
  EXPECT_TRUE(application->GetApplicationStringTable()->GetString(u"OPEN", text));
  EXPECT_EQ(Narrow(text), "Open & <load>\r\n");
  EXPECT_TRUE(application->GetControlFactory());
  // With no skin loaded the result is a null control, not an exception.
  EXPECT_FALSE(application->CreateControl(u"mainControl")) << "the factory has no skin";
}

}  // namespace
}  // namespace BV
