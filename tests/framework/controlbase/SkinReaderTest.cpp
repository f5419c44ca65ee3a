/*
 * Feeds small skin documents to one reader and checks the control descriptors, skins, looks and
 * parts that come out, and the errors when a document is refused. Most tests build the document as
 * a string and pass it through the fixture to `Read`; the larger one comes from the program's
 * resources by way of `SkinSource`. Each test has a reader of its own, but reads within a test add
 * up: skin roots are appended and named definitions stay, so helpers look at the last root and
 * some tests count roots across reads. Settings such as the language and the resource location go
 * in before the read.
 */
#include "framework/controlbase/SkinReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/SkinAttributes.h"
#include "framework/controlbase/SkinSource.h"
#include "framework/renderer/Renderer.h"
#include "support/ScopedLocale.h"
#include "support/TestFolders.h"

namespace BV {
namespace {

// The characters are copied into the returned string before the temporary `NString` that holds
// them goes away.
std::string Narrow(const WString &text) { return NString(text).GetChars(); }

// A skin document whose one skin root holds `controls`.
std::string SkinWith(const std::string &controls) {
  return "<Root><Application Name=\"PresetEditor\"><Skins><Skin Name=\"skin\">" + controls +
         "</Skin></Skins></Application></Root>";
}

// Google Test makes a new fixture for each test, so no roots or definitions pass from one test to
// another.
class SkinReaderTest : public ::testing::Test {
protected:
  // `source` only labels the document here: it is the start of the error text, as in "bad.xml:1:
  // ...". The application name goes in as the default and comes back changed when the document has
  // an Application element.
  BVRESULT Read(const std::string &document, const char *source = "test.xml") {
    return mReader.Read(document.data(), document.size(), WString(source), mApplicationName);
  }

  BVRESULT ReadResource(const char16_t *source) {
    // A failed load is recorded but does not stop the helper, because the ASSERT_ macros cannot be
    // used in a function that returns a value.
    SkinSource document;
    EXPECT_EQ(document.Load(source), S_OK);
    return mReader.Read(document.GetData(), document.GetLength(), source, mApplicationName);
  }

  // The last skin root.
  LControlDescriptor &Root() {
    // Reads append, so the newest root is the last one. At least one root must have been read
    // before this is called.
    const RCPtrArray<LControlDescriptor> &skins = mReader.GetSkins();
    EXPECT_GT(skins.GetCount(), 0u);
    return *skins.ElementAt(skins.GetCount() - 1);
  }

  // The child of that name of `parent`.
  static LControlDescriptor &Child(const LControlDescriptor &parent, const char *name) {
    // Names are compared exactly and the first match wins, so a test that repeats a name sees the
    // earlier control.
    for (const RCPtr<LControlDescriptor> &child : parent.GetChildren())
      if (Narrow(child->GetName()) == name)
        return *child;
    // A reference has to be returned even after the failure, so the first child stands in. The
    // parent must therefore have at least one child.
    ADD_FAILURE() << "no child " << name;
    return *parent.GetChildren().ElementAt(0);
  }

  // The names come in the order of the child list, so comparing them with a list checks order and
  // count together.
  static std::vector<std::string> ChildNames(const LControlDescriptor &parent) {
    std::vector<std::string> names;
    for (const RCPtr<LControlDescriptor> &child : parent.GetChildren())
      names.push_back(Narrow(child->GetName()));
    return names;
  }

  // The layout record of a control read from one "SubControl" with `attributes`, nested in
  // another control (or at the top level).
  const LLayoutDescriptor &LayoutOf(const std::string &attributes, bool topLevel = false) {
    // The nested form puts the control into the Skin element of an outer control "p". That is the
    // default because a control directly under the skin root has fewer of its attributes read.
    const std::string control = "<SubControl Class=\"C\" Name=\"n\" " + attributes + "/>";
    EXPECT_EQ(Read(SkinWith(topLevel ? control : "<SubControl Class=\"P\" Name=\"p\"><Skin Name=\"p\">" + control +
                                                     "</Skin></SubControl>")),
              S_OK)
        << GetLastError();
    // Each call reads a new document into the same reader, and `Root` picks the one just added.
    // For the nested form the wanted control is the first child of the first child.
    const LControlDescriptor &top = *Root().GetChildren().ElementAt(0);
    return *(topLevel ? top : *top.GetChildren().ElementAt(0)).GetLayout();
  }

  std::string GetLastError() const { return mReader.GetLastError(); }

  SkinReader mReader;
  // Stays "Default" until a document with an Application element is read; with `SkinWith` it
  // becomes "PresetEditor".
  WString mApplicationName = u"Default";
};

// The locale writes decimals with a comma. A parser that followed it would stop at the point in
// "0.5" and accept "0,5", so both texts are among the cases below.
TEST_F(SkinReaderTest, ValuesFollowTheSkinSyntaxesInAnyLocale) {
  const BV::Test::ScopedLocale german(BV::Test::kDecimalCommaLocale);
  // Both parsers skip leading blanks, stop at the first character that does not fit and clamp on
  // overflow. Only `ParseInt` knows the "0x" prefix, in lower case, and it takes at most four
  // digits: "0x12345" gives 0x1234, while `ParseDecimal` stops at the x and gives 0.
  struct IntCase {
    const char *text;
    int32_t integer;  // ParseInt
    int32_t decimal;  // ParseDecimal
  } intCases[] = {{"0x10", 16, 0},          {"0x12345", 0x1234, 0},     {"0xfF", 255, 0},     {"0x", 0, 0},
                  {"0xg1", 0, 0},           {"0X10", 0, 0},             {" \t-42abc", -42, -42}, {"+7", 7, 7},
                  {"12.9", 12, 12},         {"", 0, 0},                 {"abc", 0, 0},        {"99999999999", INT32_MAX, INT32_MAX},
                  {"-99999999999", INT32_MIN, INT32_MIN}};
  for (const IntCase &c : intCases) {
    EXPECT_EQ(SkinAttributes::ParseInt(c.text), c.integer) << c.text;
    EXPECT_EQ(SkinAttributes::ParseDecimal(c.text), c.decimal) << c.text;
  }
  // The longest valid start counts: " -1.25e1x" is -12.5, and "1e" is 1 because an exponent
  // without digits is dropped. Words such as "inf" and hexadecimal reals, which the C library
  // would accept, give 0.
  struct RealCase {
    const char *text;
    float value;
  } realCases[] = {{"0.5", 0.5f}, {" -1.25e1x", -12.5f}, {".5", 0.5f},  {"5.", 5.0f}, {"1e", 1.0f},  {"0,5", 0.0f},
                   {"inf", 0.0f}, {"nan", 0.0f},         {"0x1p3", 0.0f}, {"", 0.0f},  {"+.", 0.0f}, {"1e+2", 100.0f}};
  for (const RealCase &c : realCases)
    EXPECT_EQ(SkinAttributes::ParseReal(c.text), c.value) << c.text;
  // Overflow shows as infinity instead of being clamped as integers are, so a caller can still
  // tell that the number did not fit.
  EXPECT_TRUE(std::isinf(SkinAttributes::ParseReal("1e999")));

  // Names and values alternate, and a null pointer ends the list.
  const char *pairs[] = {"On", "True", "Off", "true", "One", "1", nullptr};
  const SkinAttributes attributes(pairs);
  bool value = false;
  // The result tells whether the attribute is there, and `value` gets its meaning. Only the exact
  // text "True" means true; "true" and "1" are found but give false.
  EXPECT_TRUE(attributes.GetBoolAttribute("On", value) && value);
  EXPECT_TRUE(attributes.GetBoolAttribute("Off", value) || value);
  EXPECT_FALSE(value);
  // Set to true first, so that the false afterwards must have been written by the call and is not
  // left over from the check before.
  value = true;
  EXPECT_TRUE(attributes.GetBoolAttribute("One", value));
  EXPECT_FALSE(value);
  value = true;
  EXPECT_FALSE(attributes.GetBoolAttribute("on", value)) << "names are compared exactly";
  EXPECT_TRUE(value) << "a missing attribute leaves the value";
}

// Runs attributes through a whole read, so it also shows which parser each field uses.
TEST_F(SkinReaderTest, SubControlAttributesFillTheLayoutRecord) {
  const BV::Test::ScopedLocale german(BV::Test::kDecimalCommaLocale);
  // A value in the wrong case counts as false and is no error.
  EXPECT_FALSE(LayoutOf("ClipToParent=\"true\"").ClipToParent);
  EXPECT_TRUE(LayoutOf("ClipToParent=\"True\"").ClipToParent);
  // The layout order accepts hexadecimal with the four-digit limit: 0x12345 is cut to 0x1234,
  // which is 4660.
  EXPECT_EQ(LayoutOf("LayoutOrder=\"0x10\"").LayoutOrder, 16);
  EXPECT_EQ(LayoutOf("LayoutOrder=\"0x12345\"").LayoutOrder, 4660);
  // Absolute positions and sizes are whole decimal pixels although the fields hold reals: "0x10"
  // stops at the x and gives 0, and "12.9" loses its fraction.
  EXPECT_EQ(LayoutOf("XPositionAbs=\"0x10\"").XPositionAbs, 0.0);
  EXPECT_EQ(LayoutOf("XSizeAbs=\"12.9\"").XSizeAbs, 12.0);
  EXPECT_EQ(LayoutOf("YMaxSizeAbs=\"-3\"").YMaxSizeAbs, -3.0);
  EXPECT_EQ(LayoutOf("XPositionRel=\"0.5\"").XPositionRel, 0.5f);
  EXPECT_EQ(LayoutOf("YPlacementAnchor=\"1\"").YPlacementAnchor, 1.0f);
  // The z order is decimal too, so "0x5" is 0, unlike the layout order above.
  EXPECT_EQ(LayoutOf("Z_Order=\"0x5\" TabStop=\"-1\"").Z_Order, 0);
  EXPECT_EQ(LayoutOf("TabStop=\"-1\"").TabStop, -1);
  EXPECT_TRUE(LayoutOf("XIsDocked=\"True\"").XIsDocked);
  EXPECT_EQ(Narrow(LayoutOf("TextDecoration=\"Underline\"").TextDecoration), "Underline");

  // The top level reads neither tab stop nor visibility; a nested control reads both.
  const LLayoutDescriptor &top = LayoutOf("TabStop=\"3\" IsVisible=\"False\"", true);
  // 0 and true are the values the record has when the attributes are not read. The nested control
  // below gets 3 and false from the same text.
  EXPECT_EQ(top.TabStop, 0);
  EXPECT_TRUE(top.IsVisible);
  const LLayoutDescriptor &nested = LayoutOf("TabStop=\"3\" IsVisible=\"False\"");
  EXPECT_EQ(nested.TabStop, 3);
  EXPECT_FALSE(nested.IsVisible);

  // The expected kinds are written as numbers, so a reordered enumeration fails here. Keywords are
  // matched in exact case: "Parent" is kind 0, but "parent" is taken as the name of a control. A
  // position gives 2 for "Self" and for a name alike, while a size tells them apart as 2 and 3.
  struct ReferenceCase {
    const char *attributes;
    int32_t positionKind;
    int32_t sizeKind;
    const char *name;
  } references[] = {{"XPositionToControl=\"Parent\" XSizeToControl=\"Parent\"", 0, 0, ""},
                    {"XPositionToControl=\"Screen\" XSizeToControl=\"Screen\"", 0, 0, ""},
                    {"XPositionToControl=\"Client\" XSizeToControl=\"Client\"", 1, 1, ""},
                    {"XPositionToControl=\"Active Window\" XSizeToControl=\"Active Window\"", 1, 1, ""},
                    {"XPositionToControl=\"Self\" XSizeToControl=\"Self\"", 2, 2, ""},
                    {"XPositionToControl=\"label\" XSizeToControl=\"label\"", 2, 3, "label"},
                    {"XPositionToControl=\"parent\" XSizeToControl=\"parent\"", 2, 3, "parent"}};
  for (const ReferenceCase &c : references) {
    const LLayoutDescriptor &layout = LayoutOf(c.attributes);
    EXPECT_EQ(layout.XPositionToControl.kind, c.positionKind) << c.attributes;
    EXPECT_EQ(layout.XSizeToControl.kind, c.sizeKind) << c.attributes;
    // The name is filled only for a named reference; a keyword leaves it empty.
    EXPECT_EQ(Narrow(layout.XSizeToControl.name), c.name) << c.attributes;
    // The cases set x alone, so y must keep its default whatever x refers to.
    EXPECT_EQ(layout.YPositionToControl.kind, LLayoutDescriptor::kPositionClient);
  }
  // A size limit knows fewer words: "Children" is taken as a control's name here, while "Self" is
  // not.
  const LLayoutDescriptor &limits = LayoutOf("XMinSizeToControl=\"Children\" YMaxSizeToControl=\"Self\"");
  EXPECT_TRUE(limits.XMinSizeToControl.named);
  EXPECT_EQ(Narrow(limits.XMinSizeToControl.name), "Children");
  EXPECT_FALSE(limits.YMaxSizeToControl.named);

  const LLayoutDescriptor &overflow = LayoutOf("TextOverflowXType=\"Wrap\" TextOverflowYType=\"Wrap\"");
  EXPECT_EQ(overflow.TextOverflowXType, LLayoutDescriptor::kOverflowWrap);
  EXPECT_EQ(overflow.TextOverflowYType, LLayoutDescriptor::kOverflowClip) << "y has no wrap";
  EXPECT_EQ(LayoutOf("TextOverflowYType=\"Expand\"").TextOverflowYType, LLayoutDescriptor::kOverflowExpand);
  // A wrong case falls back to clipping and does not fail the read.
  EXPECT_EQ(LayoutOf("TextOverflowXType=\"expand\"").TextOverflowXType, LLayoutDescriptor::kOverflowClip);
}

// The sort must be stable: controls with equal LayoutOrder keep the order in which the document
// names them.
TEST_F(SkinReaderTest, ChildrenComeInLayoutOrderAndEqualOnesInDocumentOrder) {
  std::string children;
  // Equal orders are spread out on purpose: "a", "a2" and "a3" all have 0 but stand at the second,
  // fourth and last place.
  const std::vector<std::pair<const char *, int>> order = {{"c", 2}, {"a", 0}, {"b", 1}, {"a2", 0}, {"c2", 2},
                                                           {"b2", 1}, {"a3", 0}};
  for (const auto &[name, layoutOrder] : order)
    children += "<SubControl Class=\"C\" Name=\"" + std::string(name) + "\" LayoutOrder=\"" +
                std::to_string(layoutOrder) + "\"/>";
  // Many equal places, beyond what an insertion sort handles on its own.
  for (int i = 0; i < 40; ++i)
    children += "<SubControl Class=\"C\" Name=\"z" + std::to_string(i) + "\" LayoutOrder=\"9\"/>";
  // "second" has order 1 and stands before "first" with order 0, so sorting the root's children by
  // mistake would swap them.
  ASSERT_EQ(Read(SkinWith("<SubControl Class=\"P\" Name=\"second\" LayoutOrder=\"1\"/>"
                          "<SubControl Class=\"P\" Name=\"first\" LayoutOrder=\"0\"><Skin Name=\"p\">" +
                          children + "</Skin></SubControl>")),
            S_OK);
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"second", "first"})) << "a skin root keeps document order";
  // Order 0 gives a, a2, a3, order 1 gives b, b2 and order 2 gives c, c2. The forty controls of
  // order 9 follow as z0 to z39.
  std::vector<std::string> expected = {"a", "a2", "a3", "b", "b2", "c", "c2"};
  for (int i = 0; i < 40; ++i)
    expected.push_back("z" + std::to_string(i));
  EXPECT_EQ(ChildNames(Child(Root(), "first")), expected);

  // A section inside a control does not keep the control's end from sorting its children; a
  // root element of any name, "SubControl" too, is only the document's frame.
  ASSERT_EQ(Read("<SubControl><Skins><Skin Name=\"s\"><SubControl Class=\"P\" Name=\"p\"><Skin Name=\"p\">"
                 "<SubControl Class=\"C\" Name=\"b\" LayoutOrder=\"1\"/>"
                 "<SubControl Class=\"C\" Name=\"a\" LayoutOrder=\"0\"/><LookLists/></Skin></SubControl>"
                 "<SubControl Class=\"C\" Name=\"q\"/></Skin></Skins></SubControl>"),
            S_OK)
      << GetLastError();
  // "q" beside "p" shows that the end of "p" led back to the skin root, although a LookLists
  // section was opened and closed within it.
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(ChildNames(Child(Root(), "p")), (std::vector<std::string>{"a", "b"}));
}

// Walks one full document from the skin roots down to the colorizers. Where definitions are
// shared, addresses are compared, because an equal copy would not do.
TEST_F(SkinReaderTest, TheSkinDocumentBuildsSharedPartsLooksAndLookLists) {
  // Set before the read, since this text goes in front of the file names that the parts take from
  // the document, as in "::qv.png".
  mReader.SetResourceLocation(u"::");
  ASSERT_EQ(ReadResource(u"::TestSkin.xml"), S_OK) << GetLastError();
  // Stops the test on another count, because both elements are used below.
  ASSERT_EQ(mReader.GetSkins().GetCount(), 2u);
  LControlDescriptor &high = *mReader.GetSkins().ElementAt(0);
  EXPECT_TRUE(high.IsSkinRoot());
  EXPECT_EQ(Narrow(high.GetName()), "PresetEditor") << "the Application element names the skin roots";
  EXPECT_EQ(Narrow(mApplicationName), "PresetEditor");
  // A skin root is the top of the tree, with no parent and no layout record. Code that walks
  // upwards or lays out controls has to expect both to be null.
  EXPECT_EQ(high.GetParent(), nullptr);
  EXPECT_FALSE(high.GetLayout());
  EXPECT_EQ(Narrow(high.GetSkin()->GetName()), "HighDPI");
  EXPECT_EQ(Narrow(high.GetSkin()->FontName), "Arial");
  EXPECT_EQ(high.GetSkin()->FontSize, 18.0f);
  EXPECT_EQ(high.GetSkin()->FontStyle, 0);
  EXPECT_EQ(mReader.GetSkins().ElementAt(1)->GetSkin()->FontStyle, -1);

  const LControlDescriptor &main = Child(high, "mainControl");
  // The parent is compared by address: it must be the very root that holds the control.
  EXPECT_EQ(main.GetParent(), &high);
  EXPECT_EQ(ChildNames(main), (std::vector<std::string>{"zero", "one", "two"}));
  const LControlDescriptor &two = Child(main, "two");
  EXPECT_EQ(Narrow(two.GetClass()), "Framework.Button");
  EXPECT_EQ(two.GetParent(), &main);

  // The control's own skin takes the pending font; the look list is shared by name.
  const LSkinDescriptor &twoSkin = *two.GetSkin();
  EXPECT_EQ(Narrow(twoSkin.FontName), "Arial");
  EXPECT_EQ(twoSkin.FontSize, 12.0f);
  EXPECT_EQ(twoSkin.FontStyle, 1);
  EXPECT_TRUE(twoSkin.FontInheritsFromParent);
  // Both skins point to one list object, so a change made through one control's list would show in
  // the other's.
  EXPECT_EQ(twoSkin.LookList.Get(), main.GetSkin()->LookList.Get());
  EXPECT_FALSE(Child(main, "one").GetSkin()->LookList) << "an undefined look list";
  EXPECT_FALSE(Child(main, "zero").GetSkin()) << "no Skin element, no skin";

  // Create parameters: pieces joined, blanks kept, an empty one left out.
  WString text;
  // The pointer is tested before use, because a control may have no parameter object at all, as
  // "mainControl" shows below.
  ASSERT_TRUE(two.GetCreateParams());
  EXPECT_TRUE(two.GetCreateParams()->GetString(u"IS_RADIO", text));
  EXPECT_EQ(Narrow(text), "True");
  EXPECT_TRUE(two.GetCreateParams()->GetString(u"DEFER_CREATE", text));
  // An XML parser turns a plain CR LF into LF, so a carriage return reaches the text only through
  // a character reference. Such pieces must be joined without trimming.
  EXPECT_EQ(Narrow(text), " True\r\n");
  // An empty parameter reads as absent. String tables differ: there an empty text is found.
  EXPECT_FALSE(two.GetCreateParams()->GetString(u"EMPTY", text));
  EXPECT_FALSE(main.GetCreateParams());

  // The look list: 3 entries, 0 and 2 filled, the second list of the name ignored.
  const LRCPtrArray<LLookDescriptor> &looks = *twoSkin.LookList;
  // The list keeps its full length, so an index in the document is also the index here. A slot
  // that was not filled is null and must be tested before use.
  ASSERT_EQ(looks.GetCount(), 3u);
  EXPECT_EQ(Narrow(looks.ElementAt(0)->GetName()), "normal");
  EXPECT_FALSE(looks.ElementAt(1));
  EXPECT_EQ(Narrow(looks.ElementAt(2)->GetName()), "pressed");

  // Parts: the first of a name kept; image names lower-cased behind the location, masks as written.
  const LLookDescriptor &normal = *looks.ElementAt(0);
  // Kept as a reference because its address is compared again below with the part that draws the
  // text.
  const LVisualPartDescriptor &fill = *normal.GetClientPart()->GetPart();
  EXPECT_EQ(fill.GetWidth(), 3);
  EXPECT_EQ(fill.GetResizeType(), LRenderer::kResizeCenter);
  EXPECT_EQ(fill.GetColorizer()->GetColor().g, 0.0f) << "the first colorizer of a name is kept";
  const LDockedPart::Placement &client = normal.GetClientPart()->GetPlacement();
  EXPECT_EQ(client.AnchorEdges, LDockedPart::kAnchorAll);
  // Offsets count from the anchored edge to the right and down, so a negative right offset insets
  // the part: -3 ends it three pixels before the frame's right edge.
  EXPECT_EQ(client.OffsetRight, -3);
  // Whether a size was given is kept in flags of its own, apart from the size values.
  EXPECT_FALSE(client.HasWidth || client.HasHeight);
  ASSERT_TRUE(normal.HasTextProperties());
  EXPECT_EQ(normal.GetTextProperties().TextRightAbs, -2);
  EXPECT_EQ(normal.GetTextProperties().TextVAlign, 0.5f);
  // The text is drawn with the same part object that fills the client area, found by its name.
  EXPECT_EQ(normal.GetTextForegroundPart().Get(), &fill);

  ASSERT_EQ(normal.GetNonClientParts().GetCount(), 2u) << "a border part that names no part is left out";
  const LDockedPart &corner = *normal.GetNonClientParts().ElementAt(0);
  // Edges are bits that can be combined, so a corner is two of them.
  EXPECT_EQ(corner.GetPlacement().AnchorEdges, LDockedPart::kAnchorTop | LDockedPart::kAnchorRight);
  const LVisualPartDescriptor &image = *corner.GetPart();
  EXPECT_EQ(Narrow(image.GetImageSource().fileName), "::qv.png");
  EXPECT_EQ(image.GetImageSource().x, 4);
  EXPECT_EQ(image.GetImageSource().height, 20);
  EXPECT_EQ(Narrow(image.GetMaskSource().fileName), "::Mask.PNG");
  EXPECT_EQ(image.GetMaskSource().y, 2);
  EXPECT_EQ(image.GetColorizerAlphaMod(), 0.5f);
  EXPECT_EQ(image.GetResizeType(), LRenderer::kResizeTile);
  // Anchored left and right, the line gets its width from the frame, so just the height of 1 is
  // given.
  const LDockedPart::Placement &line = normal.GetNonClientParts().ElementAt(1)->GetPlacement();
  EXPECT_EQ(line.AnchorEdges, LDockedPart::kAnchorLeft | LDockedPart::kAnchorTop | LDockedPart::kAnchorRight);
  EXPECT_TRUE(line.HasHeight && line.Height == 1 && !line.HasWidth);
  EXPECT_EQ(normal.GetNonClientParts().ElementAt(1)->GetPart()->GetColorizer()->GetColorType(),
            LColorizer::kLinearGradient);

  // A part with neither image nor colorizer is not defined; text properties missing one are not set.
  const LLookDescriptor &pressed = *looks.ElementAt(2);
  const LColorizer &ramp = *pressed.GetClientPart()->GetPart()->GetColorizer();
  EXPECT_EQ(ramp.GetColorType(), LColorizer::kLinearGradient);
  LControlDescriptor &standard = *mReader.GetSkins().ElementAt(1);
  // Controls are not shared between skins: each root has a "mainControl" of its own that points
  // back to that root.
  EXPECT_EQ(Child(standard, "mainControl").GetParent(), &standard);
}

// A missing definition is no error. It travels up by name: a colorizer that is not found drops the
// part, and the dropped part leaves the look without its client part.
TEST_F(SkinReaderTest, UndefinedReferencesDropWhatNamesThem) {
  // Each look has one defect: "a" needs a colorizer that is not defined, "b" a part without
  // ImageLocY, "c" a part without ResizeType and "e" lacks OffsetBottom. "d" is complete but uses
  // a gradient without its last coordinate and an unknown resize type, both of which have a
  // fallback.
  const std::string document =
      "<R><Colorizers><Colorizer Name=\"half\" ColorType=\"LinearGradient\" Color=\"0xFF000000\" "
      "GradientEndColor=\"0xFFFFFFFF\" GradientStartX=\"0\" GradientStartY=\"0\" GradientEndX=\"1\"/></Colorizers>"
      "<Parts><Part Name=\"half\" Width=\"1\" Height=\"1\" ResizeType=\"x\" ColorizerName=\"half\"/>"
      "<Part Name=\"none\" Width=\"1\" Height=\"1\" ResizeType=\"Tile\" ColorizerName=\"missing\"/>"
      "<Part Name=\"noLocation\" Width=\"1\" Height=\"1\" ResizeType=\"Tile\" ImageFile=\"a.png\" ImageLocX=\"0\"/>"
      "<Part Name=\"noResize\" Width=\"1\" Height=\"1\" ColorizerName=\"half\"/></Parts>"
      "<Looks><Look Name=\"a\"><ClientPart Name=\"none\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
      "OffsetBottom=\"0\"/></Look>"
      "<Look Name=\"b\"><ClientPart Name=\"noLocation\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
      "OffsetBottom=\"0\"/></Look>"
      "<Look Name=\"c\"><ClientPart Name=\"noResize\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
      "OffsetBottom=\"0\"/></Look>"
      "<Look Name=\"d\"><ClientPart Name=\"half\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" "
      "OffsetBottom=\"0\"/></Look>"
      "<Look Name=\"e\"><ClientPart Name=\"half\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\"/></Look>"
      "</Looks><LookLists><LookList Name=\"list\" NumLooks=\"5\"><Look Name=\"a\" Index=\"0\"/>"
      "<Look Name=\"b\" Index=\"1\"/><Look Name=\"c\" Index=\"2\"/><Look Name=\"d\" Index=\"3\"/>"
      "<Look Name=\"e\" Index=\"4\"/><Look Name=\"e\" Index=\"-1\"/></LookList>"
      "<LookList Name=\"huge\" NumLooks=\"2000000000\"/></LookLists>"
      "<Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"n\"><Skin Name=\"n\" LookList=\"list\"/></SubControl>"
      "<SubControl Class=\"C\" Name=\"h\"><Skin Name=\"h\" LookList=\"huge\"/></SubControl></Skin></Skins></R>";
  ASSERT_EQ(Read(document), S_OK) << GetLastError();
  const LRCPtrArray<LLookDescriptor> &looks = *Child(Root(), "n").GetSkin()->LookList;
  // The entry with index -1 is ignored and neither extends the list nor replaces an entry.
  ASSERT_EQ(looks.GetCount(), 5u);
  // The looks themselves exist and fill their slots; only the client part is null.
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_FALSE(looks.ElementAt(i)->GetClientPart()) << "look " << i;
  const LColorizer &solid = *looks.ElementAt(3)->GetClientPart()->GetPart()->GetColorizer();
  EXPECT_EQ(solid.GetColorType(), LColorizer::kSolidFill) << "a gradient without GradientEndY";
  // A resize type that is present but unknown means stretch, while a part without one is dropped,
  // as look "c" shows.
  EXPECT_EQ(looks.ElementAt(3)->GetClientPart()->GetPart()->GetResizeType(), LRenderer::kResizeStretch);
  EXPECT_FALSE(looks.ElementAt(4)->GetClientPart()) << "a client part without all four offsets";
  // The count is refused before it can lead to an allocation of that size; the read still succeeds
  // and the control stays.
  EXPECT_FALSE(Child(Root(), "h").GetSkin()->LookList) << "no list of two billion looks";
}

// Pixels and factors lie within +-2^23, and factors other than 0 are at least a float's smallest
// normal number: a number beyond, or a real too large for a float, ends the read with the
// reader's error naming the attribute, and what was read before stays. The limits themselves are
// read.
TEST_F(SkinReaderTest, NumbersBeyondWhatASkinCanMeanEndTheRead) {
  // A valid part for the looks to name, so that the number under test is the sole reason for a
  // refusal.
  const std::string part = "<Parts><Part Name=\"p\" Width=\"1\" Height=\"1\" ResizeType=\"Tile\" ImageFile=\"a.png\" "
                           "ImageLocX=\"0\" ImageLocY=\"0\"/></Parts>";
  const auto look = [&](const std::string &element) {
    return "<R>" + part + "<Looks><Look Name=\"l\">" + element + "</Look></Looks></R>";
  };
  // "kept" comes first and is valid, which shows that the controls before the refused one survive.
  const auto control = [](const std::string &attributes) {
    return SkinWith("<SubControl Class=\"C\" Name=\"kept\"/><SubControl Class=\"C\" Name=\"n\" " + attributes + "/>");
  };
  // The limit 2^23 is 8388608, so -8388609 is one too far. 99999999999 is clamped to the largest
  // integer and refused as such. 1e39 is infinite as a float, while 3e38 fits a float but not the
  // limit. 1e-45 becomes a tiny number other than 0, below the smallest normal one.
  struct Case {
    std::string document;
    const char *attribute;  // the one refused
  } cases[] = {
      {look("<ClientPart Name=\"p\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"2147483647\" OffsetBottom=\"0\"/>"),
       "OffsetRight"},
      {look("<NonClientPart Name=\"p\" OffsetLeft=\"-8388609\"/>"), "OffsetLeft"},
      {look("<NonClientPart Name=\"p\" Width=\"99999999999\"/>"), "Width"},
      {look("<TextProperties TextLeftRel=\"1e39\" TextLeftAbs=\"0\" TextRightRel=\"1\" TextRightAbs=\"0\" "
            "TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"1\" TextBottomAbs=\"0\" "
            "TextVAlign=\"0\" TextForegroundPart=\"p\"/>"),
       "TextLeftRel"},
      {"<R><Parts><Part Name=\"q\" Width=\"1\" Height=\"16777216\" ResizeType=\"Tile\" ImageFile=\"a.png\" "
       "ImageLocX=\"0\" ImageLocY=\"0\"/></Parts></R>",
       "Height"},
      {"<R><Parts><Part Name=\"q\" Width=\"1\" Height=\"1\" ResizeType=\"Tile\" ImageFile=\"a.png\" "
       "ImageLocX=\"0\" ImageLocY=\"0\" ColorizerAlphaMod=\"3e38\"/></Parts></R>",
       "ColorizerAlphaMod"},
      {control("XSizeRel=\"1e39\""), "XSizeRel"},
      {control("YPlacementAnchor=\"-1e39\""), "YPlacementAnchor"},
      {control("XPlacementAnchor=\"1e-45\""), "XPlacementAnchor"},
      {control("XPositionAbs=\"2147483647\""), "XPositionAbs"},
      {control("YMaxSizeAbs=\"-9000000\""), "YMaxSizeAbs"},
      {control("FontSize=\"1e39\""), "FontSize"},
      {"<R><Skins><Skin Name=\"s\" FontSize=\"1e300\"/></Skins></R>", "FontSize"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.document);
    // Taken before the read, as roots add up over the loop. A document with "kept" adds its root
    // although the read fails, for the root was complete enough to join the list before the bad
    // control came.
    const uint32_t roots = mReader.GetSkins().GetCount() + (c.document.find("kept") != std::string::npos ? 1 : 0);
    // The reader logs the error to stderr. It is captured to keep the test's output readable and
    // dropped below, since the text is checked through the last error.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(c.document, "bad.xml"), E_FAIL);
    EXPECT_EQ(mReader.GetSkins().GetCount(), roots) << "a refused skin root is not added";
    testing::internal::GetCapturedStderr();
    // `rfind` from position 0 returns 0 just when the text starts with the prefix. What follows,
    // the place in the source, is left open.
    EXPECT_EQ(GetLastError().rfind(std::string("bad.xml:1: Runtime Error : Number out of range: ") + c.attribute +
                                       " : BV::LControlFactory::XMLStartElement : ",
                                   0),
              0u)
        << GetLastError();
    if (c.document.find("kept") != std::string::npos) {
      EXPECT_EQ(ChildNames(Root()), std::vector<std::string>{"kept"}) << "the refused control is not added";
    }
  }

  // -8.388608e6 is -2^23 written as a real, and 1.2e-38 lies just above the smallest normal float,
  // about 1.18e-38. 1e-46 is so small that it rounds to 0, and 0 is allowed.
  const LLayoutDescriptor &limits =
      LayoutOf("XPositionAbs=\"-8388608\" YSizeAbs=\"8388608\" XSizeRel=\"8388608\" YPlacementAnchor=\"-8.388608e6\" "
               "XPlacementAnchor=\"1.2e-38\" YSizeRel=\"1e-46\"");
  EXPECT_EQ(limits.XPositionAbs, -8388608.0);
  EXPECT_EQ(limits.YSizeAbs, 8388608.0);
  EXPECT_EQ(limits.XSizeRel, 8388608.0f);
  EXPECT_EQ(limits.YPlacementAnchor, -8388608.0f);
  EXPECT_EQ(limits.XPlacementAnchor, 1.2e-38f);
  EXPECT_EQ(limits.YSizeRel, 0.0f) << "too small for a float: 0";
  // Passes despite its look: a decimal parser stops at the x and gives 0, and the hexadecimal one
  // takes four digits, 0x7FFF or 32767. Both are within the limit.
  ASSERT_EQ(Read(look("<NonClientPart Name=\"p\" OffsetRight=\"8388608\" Width=\"0x7FFFFFFF\"/>")), S_OK)
      << GetLastError();
}

// A substitution belongs to the FontLocale element before it and counts only when that language is
// the reader's.
TEST_F(SkinReaderTest, FontSubstitutionsApplyInTheLoadedLanguageOnly) {
  // In 0x0411 "Arial" becomes "Meiryo", and the second entry for the same name is ignored.
  // "Tahoma" is replaced under language 9 alone, so it stays in both passes. The skin names its
  // font before the substitutions appear, yet its own font is replaced too.
  const std::string document =
      "<R><Skins><Skin Name=\"s\" FontName=\"Arial\"><FontLocale LCID=\"0x0411\"/>"
      "<FontXLat Name=\"Arial\" XLat=\"Meiryo\"/><FontXLat Name=\"Arial\" XLat=\"Second\"/>"
      "<FontLocale LCID=\"9\"/><FontXLat Name=\"Tahoma\" XLat=\"English\"/>"
      "<SubControl Class=\"C\" Name=\"n\" FontName=\"Arial\" FontSizeIsRelative=\"True\"><Skin Name=\"n\"/>"
      "</SubControl><SubControl Class=\"C\" Name=\"t\" FontName=\"Tahoma\" FontSize=\"2\" "
      "FontSizeIsRelative=\"True\"><Skin Name=\"t\"/></SubControl></Skin></Skins></R>";
  // The pass without a language comes second and uses the same reader, so it also shows that
  // "Meiryo" from the first pass does not stick.
  for (const std::optional<int32_t> language : {std::optional<int32_t>(0x0411), std::optional<int32_t>()}) {
    mReader.SetLanguageId(language);
    ASSERT_EQ(Read(document), S_OK) << GetLastError();
    const char *expected = language ? "Meiryo" : "Arial";
    EXPECT_EQ(Narrow(Root().GetSkin()->FontName), expected);
    const LSkinDescriptor &n = *Child(Root(), "n").GetSkin();
    EXPECT_EQ(Narrow(n.FontName), expected);
    EXPECT_FALSE(n.FontSizeIsRelative) << "no FontSize, nothing relative";
    EXPECT_EQ(n.FontSize, 0.0f);
    // -1 stands for a font style that was not given; 0 is a style of its own.
    EXPECT_EQ(n.FontStyle, -1);
    const LSkinDescriptor &t = *Child(Root(), "t").GetSkin();
    EXPECT_EQ(Narrow(t.FontName), "Tahoma");
    // With a FontSize of 2 the relative flag is kept, unlike for "n", which has the flag but no
    // size.
    EXPECT_TRUE(t.FontSizeIsRelative);
  }
}

TEST_F(SkinReaderTest, ReadingTwiceAppendsRootsThatShareTheFirstDefinitions) {
  ASSERT_EQ(ReadResource(u"::TestSkin.xml"), S_OK);
  ASSERT_EQ(ReadResource(u"::TestSkin.xml"), S_OK);
  // The document has two skins, so two reads make four roots: 0 and 1 from the first, 2 and 3 from
  // the second.
  ASSERT_EQ(mReader.GetSkins().GetCount(), 4u);
  // Returns the plain address, since the question is whether it is one object and not whether the
  // contents match.
  const auto looksOf = [](const LControlDescriptor &root) {
    return Child(root, "mainControl").GetSkin()->LookList.Get();
  };
  // Controls are built anew on each read, but a look list whose name is already known is not
  // replaced, so roots 0 and 2 use the same one.
  EXPECT_NE(mReader.GetSkins().ElementAt(0).Get(), mReader.GetSkins().ElementAt(2).Get());
  EXPECT_EQ(looksOf(*mReader.GetSkins().ElementAt(0)), looksOf(*mReader.GetSkins().ElementAt(2)));
}

TEST_F(SkinReaderTest, BadDocumentsFailWithTheirSourceAndLineAndKeepWhatWasRead) {
  ASSERT_EQ(Read(SkinWith("<SubControl Class=\"C\" Name=\"kept\"/>")), S_OK);
  std::string deep;
  // Together with the `<R>` around them these elements are one level deeper than allowed.
  for (uint32_t i = 0; i < SkinReader::kMaxDepth; ++i)
    deep += "<e>";
  // The error carries the line the parser had reached: the third case has three line breaks before
  // the wrong end tag, hence 4. In the fourth, C3 starts a two-byte UTF-8 character that 28 cannot
  // continue. An empty Class is treated like a missing one, and a SubControl after a section in
  // the skin root is refused.
  struct Case {
    std::string document;
    std::string error;  // after "bad.xml:"
  } cases[] = {
      {"", "1: no element found"},
      {SkinWith("<SubControl Class=\"C\" Name=\"x\">"), "1: mismatched tag"},
      {"<R>\n<Skins>\n<Skin Name=\"s\">\n</Skins></R>", "4: mismatched tag"},
      {"<R><Skins><Skin Name=\"s\"><SubControl Class=\"C\" Name=\"\xC3\x28\"/></Skin></Skins></R>",
       "1: not well-formed (invalid token)"},
      {"<!DOCTYPE R [<!ENTITY a \"aaaa\">]><R>&a;</R>", "1: entity declarations are not allowed"},
      {"<R>" + deep, "1: nesting deeper than 256 levels"},
      {SkinWith("<SubControl Class=\"C\" Name=\"first\"/>\n<SubControl Name=\"x\"/>"),
       "2: Runtime Error : Bad Subcontrol Element : BV::LControlFactory::XMLStartElement : "
       "framework/controlbase/SkinReader : Line "},
      {SkinWith("<SubControl Class=\"\" Name=\"x\"/>"), "1: Runtime Error : Bad Subcontrol Element"},
      {"<R><Skins><Skin Name=\"s\"><LookLists/><SubControl Class=\"C\" Name=\"x\"/></Skin></Skins></R>",
       "1: Runtime Error : Bad Subcontrol Element"},
  };
  // The good document read at the start has already added one root.
  uint32_t roots = 1;
  for (const Case &c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Read(c.document, "bad.xml"), E_FAIL) << c.document.substr(0, 60);
    // The log holds the error once, followed by a line break, and nothing else.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetLastError() + "\n") << "the error is logged";
    EXPECT_EQ(GetLastError().rfind("bad.xml:" + c.error, 0), 0u) << GetLastError();
    // A skin root joins the list even when its document fails later, so each case with a Skin
    // element adds one.
    roots += c.document.find("<Skin ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(mReader.GetSkins().GetCount(), roots) << c.document.substr(0, 60);
  }
  // Root 0 is from the good document. The cases with a Skin element follow in order: the unclosed
  // control, the wrong end tag and the bad character are 1 to 3, so the one with "first" is 4.
  EXPECT_EQ(ChildNames(*mReader.GetSkins().ElementAt(0)), std::vector<std::string>{"kept"});
  // The skin root a bad control ended keeps the controls before it.
  EXPECT_EQ(ChildNames(*mReader.GetSkins().ElementAt(4)), std::vector<std::string>{"first"});
}

// A name that starts with "::" is looked up in the resources, and other names are taken as file
// paths.
TEST_F(SkinReaderTest, SourcesAreResourcesOrFiles) {
  SkinSource source;
  EXPECT_EQ(source.Load(u"::testskin xml"), S_OK) << "the resource name is upper-cased, blanks made \"_\"";
  EXPECT_GT(source.GetLength(), 100u);
  EXPECT_EQ(source.Load(u"::NoSuchSkin"), E_FAIL);
  // A failed load drops what the earlier one had read, so old data cannot be taken for the new.
  EXPECT_EQ(source.GetLength(), 0u);

  const BV::Test::TemporaryFolder folder;
  const std::string document = SkinWith("<SubControl Class=\"C\" Name=\"fromFile\"/>");
  BV::Test::WriteTextFile(folder / "Skins.xml", document);
  ASSERT_EQ(source.Load(WString((folder / "Skins.xml").c_str())), S_OK);
  // The string is built with the length, so the comparison covers every byte and needs no
  // terminator.
  EXPECT_EQ(std::string(source.GetData(), source.GetLength()), document);
  EXPECT_EQ(source.Load(WString((folder / "missing.xml").c_str())), E_FAIL);
  EXPECT_EQ(source.Load(WString(folder.Path().c_str())), E_FAIL) << "a folder";
  EXPECT_EQ(source.Load(WString()), E_FAIL);
}

}  // namespace
}  // namespace BV
