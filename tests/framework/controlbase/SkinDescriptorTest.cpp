/*
 * Checks the plain data records that describe a control's appearance: their defaults, what a copy
 * duplicates or shares, and when a visual part can be made at all. Layout copies must be
 * independent, whereas cloned control descriptors share their skin, layout, parameters and child
 * objects and own only the array of children. The later tests assemble parts into looks and looks
 * into lists, checking that each value ends up in the expected field.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/controlbase/ControlDescriptor.h"
#include "framework/controlbase/DockedPart.h"
#include "framework/controlbase/LayoutDescriptor.h"
#include "framework/controlbase/LookDescriptor.h"
#include "framework/controlbase/SkinDescriptor.h"
#include "framework/controlbase/VisualPartDescriptor.h"
#include "framework/core/LRCPtrArray.h"
#include "framework/core/StringTable.h"
#include "framework/renderer/Colorizer.h"
#include "framework/renderer/RGBAColor.h"
#include "framework/renderer/Renderer.h"

namespace {

using BV::LColorizer;
using BV::LControlDescriptor;
using BV::LLayoutDescriptor;
using BV::LLookDescriptor;
using BV::LSkinDescriptor;
using BV::LVisualPartDescriptor;
using BV::RCPtr;
using BV::WString;

std::string Narrow(const WString &text) { return BV::NString(text).GetChars(); }

// Code that fills these records may set only some fields, so the remaining ones count on these
// exact values.
TEST(SkinDescriptorTest, NewLayoutAndSkinRecordsHoldTheirDefaults) {
  const RCPtr<LLayoutDescriptor> layout = LLayoutDescriptor::Create();
  EXPECT_TRUE(layout->ClipToParent && layout->IsVisible && layout->IsEnabled);
  EXPECT_FALSE(layout->XIsDocked || layout->YIsDocked);
  EXPECT_EQ(layout->Z_Order + layout->TabStop + layout->LayoutOrder, 0);
  // Positions refer to the client area by default and sizes to the control itself; neither kind
  // needs a name, so the names stay empty.
  for (const LLayoutDescriptor::Reference *position : {&layout->XPositionToControl, &layout->YPositionToControl}) {
    EXPECT_EQ(position->kind, LLayoutDescriptor::kPositionClient);
    EXPECT_TRUE(position->name.IsEmpty());
  }
  for (const LLayoutDescriptor::Reference *size : {&layout->XSizeToControl, &layout->YSizeToControl}) {
    EXPECT_EQ(size->kind, LLayoutDescriptor::kSizeSelf);
    EXPECT_TRUE(size->name.IsEmpty());
  }
  // Limits carry a flag instead of a kind, and by default it is off and the name empty.
  for (const LLayoutDescriptor::LimitReference *limit : {&layout->XMinSizeToControl, &layout->YMinSizeToControl,
                                                          &layout->XMaxSizeToControl, &layout->YMaxSizeToControl})
    EXPECT_TRUE(!limit->named && limit->name.IsEmpty());
  // The absolute sizes are the only measures that don't start at zero, and they differ, so a
  // mix-up of the two axes would be noticed.
  EXPECT_EQ(layout->XSizeAbs, 16.0);
  EXPECT_EQ(layout->YSizeAbs, 40.0);
  // The braced list needs a single element type, so the narrower fields are widened to double
  // while the absolute ones are already double.
  for (const double value : {double{layout->XPlacementAnchor}, double{layout->YPlacementAnchor},
                             double{layout->XPositionRel}, double{layout->YPositionRel}, layout->XPositionAbs,
                             layout->YPositionAbs, double{layout->XSizeRel}, double{layout->YSizeRel},
                             double{layout->XMinSizeRel}, double{layout->YMinSizeRel}, layout->XMinSizeAbs,
                             layout->YMinSizeAbs, double{layout->XMaxSizeRel}, double{layout->YMaxSizeRel},
                             layout->XMaxSizeAbs, layout->YMaxSizeAbs})
    EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(layout->TextDecoration.IsEmpty());
  EXPECT_EQ(layout->TextOverflowXType, LLayoutDescriptor::kOverflowClip);
  EXPECT_EQ(layout->TextOverflowYType, LLayoutDescriptor::kOverflowClip);

  const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(u"skin");
  EXPECT_EQ(Narrow(skin->GetName()), "skin");
  // An unset style is -1 and not 0, unlike the size next to it.
  EXPECT_EQ(skin->FontStyle, -1);
  EXPECT_EQ(skin->FontSize, 0.0f);
  EXPECT_TRUE(skin->FontName.IsEmpty());
  EXPECT_FALSE(skin->FontInheritsFromParent || skin->FontSizeIsRelative);
  // There is no list at all, not an empty one, so whoever adds looks has to create it first.
  EXPECT_FALSE(skin->LookList);
}

// Sets one field of each sort (kind with name, flag with name, number, string), then changes the
// copy to show that nothing reaches back into the source.
TEST(SkinDescriptorTest, ACopyTakesEveryFieldAndIsChangedAlone) {
  const RCPtr<LLayoutDescriptor> source = LLayoutDescriptor::Create();
  source->XPositionToControl = {LLayoutDescriptor::kPositionSibling, u"left"};
  source->YSizeToControl = {LLayoutDescriptor::kSizeSibling, u"top"};
  source->XMinSizeToControl = {true, u"Children"};
  source->YMaxSizeAbs = 7.0;
  source->TextDecoration = u"Underline";
  source->LayoutOrder = 3;

  const RCPtr<LLayoutDescriptor> copy = source->Copy();
  ASSERT_NE(copy.Get(), source.Get());
  EXPECT_EQ(copy->XPositionToControl.kind, LLayoutDescriptor::kPositionSibling);
  EXPECT_EQ(Narrow(copy->XPositionToControl.name), "left");
  EXPECT_EQ(Narrow(copy->YSizeToControl.name), "top");
  EXPECT_TRUE(copy->XMinSizeToControl.named);
  EXPECT_EQ(Narrow(copy->XMinSizeToControl.name), "Children");
  EXPECT_EQ(copy->YMaxSizeAbs, 7.0);
  EXPECT_EQ(Narrow(copy->TextDecoration), "Underline");
  EXPECT_EQ(copy->LayoutOrder, 3);

  // These changes cover a flag, a number and a string inside a nested record. The source must keep
  // its default 16.0 and the name "left", which would fail if the two records shared any of them.
  copy->IsEnabled = false;
  copy->XSizeAbs = 99.0;
  copy->XPositionToControl.name = u"other";
  EXPECT_TRUE(source->IsEnabled);
  EXPECT_EQ(source->XSizeAbs, 16.0);
  EXPECT_EQ(Narrow(source->XPositionToControl.name), "left");
}

// A clone is a new descriptor pointing at the same skin, layout, parameters and children, so a
// change made to one of those objects shows in the source and in every clone.
TEST(SkinDescriptorTest, ClonesShareChildrenSkinLayoutAndParameters) {
  const RCPtr<LControlDescriptor> root = LControlDescriptor::Create(u"Application", u"PresetEditor", nullptr);
  // The parent is passed as a plain pointer, and this test never adds the list to the root's
  // children, so root has to stay in scope as long as the descriptors are used.
  const RCPtr<LControlDescriptor> source = LControlDescriptor::Create(u"Framework.ListBox", u"list", root.Get());
  const RCPtr<LControlDescriptor> child = LControlDescriptor::Create(u"Framework.Label", u"label", source.Get());
  EXPECT_EQ(source->AddChild(child), 0);
  source->SetSkin(LSkinDescriptor::Create(u"list"));
  source->SetLayout(LLayoutDescriptor::Create());
  source->SetCreateParams(BV::LStringTable::Create());
  // The body is empty because the test only compares the function's identity. Capturing nothing,
  // the lambda can become a plain function pointer, which supports that comparison.
  const BV::ControlCreateFunction create = [](RCPtr<BV::LControl> &, const RCPtr<BV::LControl> &,
                                              const RCPtr<LControlDescriptor> &) {};
  source->SetCreateFunction(create);
  EXPECT_TRUE(root->IsSkinRoot());
  EXPECT_FALSE(source->IsSkinRoot());

  // An empty name means the clone keeps "list", any other replaces it. The second round clones the
  // same source after the first clone gained a child, so a shared array would also break its count
  // of 1.
  for (const char16_t *newName : {u"", u"templateItem"}) {
    const RCPtr<LControlDescriptor> clone = source->Clone(newName);
    ASSERT_NE(clone.Get(), source.Get());
    EXPECT_EQ(Narrow(clone->GetName()), *newName ? "templateItem" : "list");
    EXPECT_EQ(Narrow(clone->GetClass()), "Framework.ListBox");
    // The clone names the same parent as its source, not the source itself.
    EXPECT_EQ(clone->GetParent(), root.Get());
    ASSERT_EQ(clone->GetChildren().GetCount(), 1u);
    EXPECT_EQ(clone->GetChildren().ElementAt(0).Get(), child.Get());
    EXPECT_EQ(clone->GetSkin().Get(), source->GetSkin().Get());
    EXPECT_EQ(clone->GetLayout().Get(), source->GetLayout().Get());
    EXPECT_EQ(clone->GetCreateParams().Get(), source->GetCreateParams().Get());
    EXPECT_EQ(clone->GetCreateFunction(), create);
    // The children array is the clone's own: adding to it leaves the source's alone.
    clone->AddChild(LControlDescriptor::Create(u"Framework.Label", u"extra", clone.Get()));
    EXPECT_EQ(source->GetChildren().GetCount(), 1u);
  }
  EXPECT_EQ(Narrow(source->GetName()), "list");
}

// Each way of making a part has one required input, and without it the result is null, even when
// the other arguments are complete.
TEST(SkinDescriptorTest, PartsWithoutImageOrColorizerAreNotMade) {
  const RCPtr<LColorizer> colorizer = LColorizer::Create(u"red", LColorizer::kSolidFill, BV::RGBAColor{1, 0, 0, 1},
                                                         BV::RGBAColor{}, 0, 0, 0, 0);
  // Value-initialized, so the file name is empty and that is what counts as having no image. The
  // same value later stands for having no mask.
  const LVisualPartDescriptor::Source noImage{};
  const LVisualPartDescriptor::Source mask{u"::Mask.png", 1, 2, 30, 40};
  EXPECT_FALSE(LVisualPartDescriptor::CreateFromImage(u"p", noImage, 0, colorizer, 1.0f, mask));
  // A usable size and mask don't make up for the missing colorizer.
  EXPECT_FALSE(LVisualPartDescriptor::CreateFromColorizer(u"p", RCPtr<LColorizer>(), 3, 4, 0, 1.0f, mask));

  // The source lists file name, x, y, width and height, so the part takes its 30 by 40 size from
  // the last two. Here the colorizer may be null, since the image supplies the content.
  const RCPtr<LVisualPartDescriptor> image = LVisualPartDescriptor::CreateFromImage(
      u"image", {u"::qv.png", 5, 6, 30, 40}, BV::LRenderer::kResizeTile, RCPtr<LColorizer>(), 0.5f, noImage);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->HasImage());
  EXPECT_EQ(image->GetWidth(), 30);
  EXPECT_EQ(image->GetHeight(), 40);
  EXPECT_EQ(image->GetImageSource().x, 5);
  EXPECT_EQ(Narrow(image->ToString()), "image");

  // Without an image the size comes from the arguments: the width is 3, although the mask is 30
  // wide.
  const RCPtr<LVisualPartDescriptor> filled =
      LVisualPartDescriptor::CreateFromColorizer(u"fill", colorizer, 3, 4, BV::LRenderer::kResizeCenter, 0.25f, mask);
  ASSERT_TRUE(filled);
  EXPECT_FALSE(filled->HasImage());
  EXPECT_EQ(filled->GetWidth(), 3);
  EXPECT_EQ(filled->GetColorizer().Get(), colorizer.Get());
  EXPECT_EQ(Narrow(filled->GetMaskSource().fileName), "::Mask.png");
}

TEST(SkinDescriptorTest, LooksCollectTheirPartsAndLookListsStartEmpty) {
  // This one part serves below as client part, as both non-client parts and as text foreground, so
  // docking a part must not tie it to a single place.
  const RCPtr<LVisualPartDescriptor> part = LVisualPartDescriptor::CreateFromColorizer(
      u"fill", LColorizer::Create(u"c", 0, {}, {}, 0, 0, 0, 0), 3, 4, 0, 1.0f, {});
  const RCPtr<LLookDescriptor> look = LLookDescriptor::Create(u"look");
  EXPECT_FALSE(look->HasTextProperties());
  // The four numbers after the anchors are the left, top, right and bottom offsets, which puts -4
  // in OffsetBottom.
  look->SetClientPart(BV::LDockedPart::Create(part, {BV::LDockedPart::kAnchorAll, 1, 2, -3, -4}));
  // Parts keep the order in which they are added, so this one is element 0, and the 7 after the
  // flag is its width.
  look->AddNonClientPart(BV::LDockedPart::Create(part, {BV::LDockedPart::kAnchorTop, 0, 5, 0, 0, true, 7}));
  // A default placement is accepted as well and counts as a second part.
  look->AddNonClientPart(BV::LDockedPart::Create(part, {}));
  // Before this call the look reports no text properties; setting them flips that and stores the
  // foreground part along with them.
  look->SetTextProperties({0.1f, 2, 0.9f, -2, 0.5f}, part);
  EXPECT_EQ(look->GetClientPart()->GetPlacement().OffsetBottom, -4);
  ASSERT_EQ(look->GetNonClientParts().GetCount(), 2u);
  EXPECT_EQ(look->GetNonClientParts().ElementAt(0)->GetPlacement().Width, 7);
  EXPECT_TRUE(look->HasTextProperties());
  EXPECT_EQ(look->GetTextProperties().TextHAlign, 0.5f);
  EXPECT_EQ(look->GetTextForegroundPart().Get(), part.Get());
  EXPECT_EQ(Narrow(look->ToString()), "look");

  // Creating the list with a count gives that many null entries at once, so a look can be assigned
  // straight to an index.
  const RCPtr<BV::LRCPtrArray<LLookDescriptor>> looks = BV::LRCPtrArray<LLookDescriptor>::Create(14);
  // ElementAt returns a reference to the entry, so this fills places 0 to 3 without making the
  // list longer.
  for (uint32_t i = 0; i < 4; ++i)
    looks->ElementAt(i) = look;
  uint32_t nulls = 0;
  // Iteration visits the null entries too: 14 places less 4 filled leaves 10, so a loop over looks
  // must test each one before using it.
  for (const RCPtr<LLookDescriptor> &entry : *looks)
    nulls += entry ? 0 : 1;
  EXPECT_EQ(nulls, 10u);
  // The list's text is empty even though it holds looks that have names.
  EXPECT_TRUE(Narrow(looks->ToString()).empty());
}

}  // namespace
