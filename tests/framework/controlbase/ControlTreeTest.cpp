/*
 * Tests the bookkeeping of the control tree: the orders of the children, unique names, renaming,
 * lifetime, teardown and the count of descendants that do not clip, and then what a new text sets
 * off. Most tests build loose controls without a window; teardown and text tests attach a root to
 * a fake window and read its records. The lifetime tests share a map that counts destroyed
 * controls by name. References decide the outcome there, so a parent keeps its children alive
 * while a test drops its own pointers step by step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/controlbase/Control.h"
#include "framework/core/RCPtrArray.h"
#include "support/FakeRootWindow.h"
#include "support/TestApplication.h"
#include "support/ThrowText.h"
#include "TestControls.h"

namespace controltest {
namespace {

using BV::Test::FakeRootWindow;

// The names of a control's children in one order.
std::vector<std::string> ChildNames(LControl &control, int32_t order) {
  // Asks the list again for each position, so a change of order since the last call is picked up.
  std::vector<std::string> names;
  for (uint32_t i = 0; i < control.GetChildren().GetCount(); ++i)
    names.push_back(Name(*control.GetChildren().GetAt(i, order)));
  return names;
}

TEST(ControlTreeTest, RenderAndTabOrdersFollowTheChildrensLayout) {
  struct Row {
    bool clip;
    bool xDocked, yDocked;
    int32_t z;
    int32_t tabStop;
  };
  // Render order puts clipping children first, by number of docked axes and then by Z_Order: c3 (z
  // 1), c2 (z 5), c4 (one axis), c1 (both axes), and last c0, which does not clip. Tab order goes
  // by rising TabStop, and c1 comes before c3 because equal values keep the insertion order.
  const Row rows[] = {{false, false, false, 0, 3},
                      {true, true, true, 0, -1},
                      {true, false, false, 5, 0},
                      {true, false, false, 1, -1},
                      {true, true, false, 0, 2}};
  const RCPtr<TestControl> parent = MakeControl(RCPtr<LControl>(), u"parent");
  for (int i = 0; i < 5; ++i)
    MakeControl(parent, WString(("c" + std::to_string(i)).c_str()), [&](LayoutFields &f) {
      f.ClipToParent = rows[i].clip;
      f.XIsDocked = rows[i].xDocked;
      f.YIsDocked = rows[i].yDocked;
      f.Z_Order = rows[i].z;
      f.TabStop = rows[i].tabStop;
    });
  EXPECT_EQ(ChildNames(*parent, LControl::kInsertionOrder),
            (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4"}));
  EXPECT_EQ(ChildNames(*parent, LControl::kRenderOrder),
            (std::vector<std::string>{"c3", "c2", "c4", "c1", "c0"}));
  EXPECT_EQ(ChildNames(*parent, LControl::kTabOrder), (std::vector<std::string>{"c1", "c3", "c2", "c4", "c0"}));
  EXPECT_EQ(parent->FindChildIndex(parent->FindChild(u"c4"), LControl::kRenderOrder), 2);
  EXPECT_EQ(parent->FindChildIndex(parent->FindChild(u"c4"), LControl::kTabOrder), 3);

  // Each change is seen by the next walk.
  parent->FindChild(u"c0")->SetClipToParent(true);
  EXPECT_EQ(ChildNames(*parent, LControl::kRenderOrder).front(), "c0");
  parent->FindChild(u"c2")->SetClipToParent(false);
  EXPECT_EQ(ChildNames(*parent, LControl::kRenderOrder).back(), "c2");
  const RCPtr<LControl> c1 = parent->FindChild(u"c1");
  LLayoutDescriptor::AxisPosition position;
  LLayoutDescriptor::AxisSize size;
  c1->GetLayout()->GetAxisPlacement(1, position, size);
  // Undocks axis 1 only, which leaves c1 docked on one axis like c4. Both have Z_Order 0, so
  // insertion order puts c1 first.
  position.docked = false;
  EXPECT_FALSE(c1->SetAxisPlacement(1, position, size));
  EXPECT_EQ(ChildNames(*parent, LControl::kRenderOrder),
            (std::vector<std::string>{"c0", "c3", "c1", "c4", "c2"}));
  parent->FindChild(u"c0")->GetLayout()->TabStop = -5;
  // The field was written straight into the layout record, so the list has to be told. The setters
  // used above need no such call.
  parent->GetChildren().OnOrderChanged();
  EXPECT_EQ(ChildNames(*parent, LControl::kTabOrder).front(), "c0");
}

TEST(ControlTreeTest, GetAtThrowsForAnIndexPastTheChildrenOrAnUnknownOrder) {
  const RCPtr<TestControl> parent = TestControl::Create(RCPtr<LControl>(), u"parent");
  TestControl::Create(parent, u"only");
  // With a single child, index 1 is past the end in either order; 3 and -1 are unknown orders
  // combined with a valid index.
  for (const auto &[index, order] : {std::pair<uint32_t, int32_t>{1, 0}, {1, 1}, {0, 3}, {0, -1}}) {
    try {
      parent->GetChildren().GetAt(index, order);
      // Reached only if GetAt returned instead of throwing.
      ADD_FAILURE() << index << " " << order;
    } catch (const std::runtime_error &e) {
      ExpectTextWithLine(e, "Runtime Error : BV::LControl::ChildControlList::GetAt : framework/controlbase/Control : Line ");
    }
  }
  EXPECT_EQ(Name(*parent->GetChildren().GetAt(0, LControl::kTabOrder)), "only");
  EXPECT_FALSE(parent->FindChild(u"none"));
  EXPECT_FALSE(TestControl::Create(RCPtr<LControl>(), u"leaf")->FindChild(u"x"));
}

TEST(ControlTreeTest, ASiblingsNameIsRefused) {
  const RCPtr<TestControl> parent = TestControl::Create(RCPtr<LControl>(), u"parent");
  const RCPtr<TestControl> first = TestControl::Create(parent, u"same");
  // Creation still succeeds when the name is taken, but the new control is left without a parent.
  const RCPtr<TestControl> second = TestControl::Create(parent, u"same");
  EXPECT_EQ(parent->GetChildren().GetCount(), 1u);
  EXPECT_EQ(parent->FindChild(u"same").Get(), first.Get());
  EXPECT_FALSE(second->GetParent());
  EXPECT_EQ(parent->GetChildren().Add(second), E_FAIL);
  EXPECT_EQ(parent->GetChildren().Add(RCPtr<LControl>()), E_INVALIDARG);

  // A refused move leaves the control in its old parent, and AddChild applies no descriptor.
  const RCPtr<TestControl> other = TestControl::Create(RCPtr<LControl>(), u"other");
  const RCPtr<TestControl> moved = TestControl::Create(other, u"same");
  EXPECT_EQ(moved->SetParent(parent), E_FAIL);
  EXPECT_EQ(moved->GetParent().Get(), other.Get());
  EXPECT_EQ(other->FindChild(u"same").Get(), moved.Get());
  // The refusal comes before the descriptor is applied, which shows in the layout still being
  // missing. A null child is refused by AddChild with E_FAIL, while Add answers E_INVALIDARG.
  EXPECT_EQ(parent->AddChild(moved, MakeDescriptor(u"same")), E_FAIL);
  EXPECT_FALSE(moved->GetLayout());
  EXPECT_EQ(parent->AddChild(RCPtr<LControl>(), MakeDescriptor(u"x")), E_FAIL);

  // Moving a control to the parent it already has changes nothing and reports S_FALSE, although
  // its own name is of course present there.
  EXPECT_EQ(moved->SetParent(other), S_FALSE);
  const RCPtr<TestControl> fresh = TestControl::Create(RCPtr<LControl>(), u"fresh");
  EXPECT_EQ(parent->AddChild(fresh, MakeDescriptor(u"fresh")), S_OK);
  EXPECT_EQ(fresh->GetParent().Get(), parent.Get());
  EXPECT_TRUE(fresh->GetLayout());
}

TEST(ControlTreeTest, RenamingAChildMovesTheLaterSiblingsReferences) {
  const RCPtr<TestControl> parent = MakeControl(RCPtr<LControl>(), u"parent");
  auto referTo = [](const char16_t *name) {
    // The returned lambda outlives this call, so it captures the pointer by value. The names must
    // be literals or live at least as long as the lambda.
    return [name](LayoutFields &f) {
      f.XPositionToControl = {LayoutFields::kPositionSibling, name};
      f.YSizeToControl = {LayoutFields::kSizeSibling, name};
      f.XMinSizeToControl = {true, name};
      f.XMaxSizeToControl = {true, name};
    };
  };
  // "before" refers to a sibling that is added after it, so the test covers references on both
  // sides of the renamed child.
  const RCPtr<TestControl> before = MakeControl(parent, u"before", referTo(u"target"));
  const RCPtr<TestControl> target = MakeControl(parent, u"target");
  const RCPtr<TestControl> after = MakeControl(parent, u"after", referTo(u"target"));
  const RCPtr<TestControl> stranger = TestControl::Create(RCPtr<LControl>(), u"stranger");

  LControl::ChildControlList &children = parent->GetChildren();
  // The results tell the cases apart: S_FALSE for the present name, E_FAIL for a name a sibling
  // has, E_INVALIDARG for a null control or one that is not a child.
  EXPECT_EQ(children.RenameChild(target, u"target"), S_FALSE);
  EXPECT_EQ(children.RenameChild(target, u"before"), E_FAIL);
  EXPECT_EQ(children.RenameChild(stranger, u"new"), E_INVALIDARG);
  EXPECT_EQ(children.RenameChild(RCPtr<LControl>(), u"new"), E_INVALIDARG);
  EXPECT_EQ(children.RenameChild(target, u"renamed"), S_OK);

  EXPECT_EQ(target->GetName(), WString(u"renamed"));
  // Position and size references of later siblings follow the new name. Minimum and maximum size
  // references, and the references of earlier siblings, keep the old one.
  EXPECT_EQ(after->GetLayout()->XPositionToControl.name, WString(u"renamed"));
  EXPECT_EQ(after->GetLayout()->YSizeToControl.name, WString(u"renamed"));
  EXPECT_EQ(after->GetLayout()->XMinSizeToControl.name, WString(u"target"));
  EXPECT_EQ(after->GetLayout()->XMaxSizeToControl.name, WString(u"target"));
  EXPECT_EQ(before->GetLayout()->XPositionToControl.name, WString(u"target"));
  EXPECT_EQ(parent->FindChild(u"renamed").Get(), target.Get());
}

class ControlLifetimeTest : public ::testing::Test {
protected:
  // root -> a -> a1, a2; root -> b -> b1
  RCPtr<TestControl> BuildTree() {
    // The local pointers to a and b end with this function, so afterwards the tree is held by its
    // parents and the returned root alone.
    const RCPtr<TestControl> root = TestControl::Create(RCPtr<LControl>(), u"root", &destroyed);
    const RCPtr<TestControl> a = TestControl::Create(root, u"a", &destroyed);
    TestControl::Create(a, u"a1", &destroyed);
    TestControl::Create(a, u"a2", &destroyed);
    const RCPtr<TestControl> b = TestControl::Create(root, u"b", &destroyed);
    TestControl::Create(b, u"b1", &destroyed);
    return root;
  }

  std::map<std::string, int> destroyed;
};

TEST_F(ControlLifetimeTest, DroppingTheLastOutsideReferenceDestroysTheTreeOnce) {
  RCPtr<TestControl> root = BuildTree();
  EXPECT_TRUE(destroyed.empty());
  root.Reset();
  // Comparing the whole map catches both errors: a control that leaks is missing, and one
  // destroyed twice has a count of 2.
  EXPECT_EQ(destroyed, (std::map<std::string, int>{{"root", 1}, {"a", 1}, {"a1", 1}, {"a2", 1}, {"b", 1}, {"b1", 1}}));
}

TEST_F(ControlLifetimeTest, AChildHeldFromOutsideOutlivesItsParent) {
  RCPtr<TestControl> root = BuildTree();
  RCPtr<LControl> a = root->FindChild(u"a");
  root.Reset();
  EXPECT_EQ(destroyed.count("root"), 1u);
  EXPECT_EQ(destroyed.count("a"), 0u);
  // The parent is gone, so the child's link to it must read as null and not dangle. Its own two
  // children stay with it until it is released as well.
  EXPECT_FALSE(a->GetParent());
  EXPECT_EQ(a->GetChildren().GetCount(), 2u);
  a.Reset();
  EXPECT_EQ(destroyed.size(), 6u);
}

TEST_F(ControlLifetimeTest, APendingChildIsHiddenAtOnceAndTornDownLater) {
  const RCPtr<TestControl> parent = MakeControl(RCPtr<LControl>(), u"parent");
  RCPtr<TestControl> child = TestControl::Create(parent, u"child", &destroyed);
  // Create alone gives no layout; the descriptor supplies the one whose IsVisible is checked
  // below.
  child->SetDescriptor(MakeDescriptor(u"child"));
  const RCPtr<TestControl> stranger = TestControl::Create(RCPtr<LControl>(), u"stranger");
  EXPECT_EQ(parent->ReleaseChildLater(stranger), E_INVALIDARG);

  EXPECT_EQ(parent->ReleaseChildLater(child), S_OK);
  EXPECT_FALSE(child->GetLayout()->IsVisible);
  EXPECT_EQ(child->GetParent().Get(), parent.Get());
  // Drops the test's reference. The parent still holds the child until the pending ones are
  // released, so nothing is destroyed yet.
  child.Reset();
  EXPECT_TRUE(destroyed.empty());

  EXPECT_EQ(parent->ReleasePendingChildren(), S_OK);
  EXPECT_EQ(parent->GetChildren().GetCount(), 0u);
  EXPECT_EQ(destroyed["child"], 1);
  // With nothing left to release the call still succeeds.
  EXPECT_EQ(parent->ReleasePendingChildren(), S_OK);
}

TEST_F(ControlLifetimeTest, AddingAChildFirstReleasesThePendingOnes) {
  const RCPtr<TestControl> parent = MakeControl(RCPtr<LControl>(), u"parent");
  // The old child is still in the list at this point. Adding the next one clears it out first,
  // otherwise the equal name would be refused and renewed would have no parent.
  parent->ReleaseChildLater(MakeControl(parent, u"old"));
  // The name of a child on its way out is free again for the new one.
  const RCPtr<TestControl> renewed = MakeControl(parent, u"old");
  EXPECT_EQ(renewed->GetParent().Get(), parent.Get());
  EXPECT_EQ(parent->GetChildren().GetCount(), 1u);
}

TEST_F(ControlLifetimeTest, TeardownDetachesARootFromItsWindowAndAChildFromItsParent) {
  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  const RCPtr<FakeRootWindow> window = FakeRootWindow::Create();
  const RCPtr<TestControl> root = MakeControl(RCPtr<LControl>(), u"root", FillClient);
  const RCPtr<TestControl> child = MakeControl(root, u"child");
  // A window can be set on a root only; a child reaches it through its parents, as the check after
  // attaching the root shows.
  EXPECT_EQ(child->SetRootWindow(window), E_FAIL);
  window->SetRootControl(root);
  EXPECT_EQ(child->GetRootWindow().Get(), window.Get());

  EXPECT_EQ(child->Teardown(), S_OK);
  EXPECT_FALSE(child->GetParent());
  EXPECT_EQ(root->GetChildren().GetCount(), 0u);
  EXPECT_TRUE(child->GetLayout()->ClipToParent);

  EXPECT_EQ(root->Teardown(), S_OK);
  EXPECT_FALSE(root->GetRootWindow());
  EXPECT_FALSE(root->GetLayout()->IsVisible);
}

// After any sequence of adds, removes, moves and clipping changes, every control's count of
// descendants that do not clip equals a recount.
TEST(ControlTreeTest, UnclippedDescendantCountsMatchARecount) {
  // The fixed seed makes each run take the same steps, so a failure can be repeated.
  uint32_t seed = 20260101;
  auto next = [&](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    // Unsigned arithmetic wraps around without harm. The shift drops the lowest bits, which repeat
    // quickly in a generator of this kind. The range must not be 0.
    return (seed >> 8) % range;
  };
  std::vector<RCPtr<LControl>> controls;
  // Counts a control as inside itself, so the check below also rules out moving a control into
  // itself.
  auto isInside = [](const LControl *control, const LControl *ancestor) {
    for (; control; control = control->GetParent().Get())
      if (control == ancestor)
        return true;
    return false;
  };
  for (int step = 0; step < 3000; ++step) {
    // The first four steps only add controls, so the other actions have some to work on. Nothing
    // is removed from the vector, which keeps each control alive to the end.
    const uint32_t action = controls.size() < 4 ? 0 : next(4);
    const RCPtr<LControl> some = controls.empty() ? RCPtr<LControl>() : controls[next(uint32_t(controls.size()))];
    // A small pool of names makes some adds and moves refused.
    const WString name(("n" + std::to_string(next(30))).c_str());
    switch (action) {
    case 0:
      // About one control in three does not clip. If the name is refused, the control is kept all
      // the same and starts as the root of its own tree.
      controls.push_back(MakeControl(some, name, [&](LayoutFields &f) { f.ClipToParent = next(3) != 0; }));
      break;
    case 1:
      some->SetParent(RCPtr<LControl>());
      break;
    case 2: {
      const RCPtr<LControl> parent = controls[next(uint32_t(controls.size()))];
      // Moving a control below itself would close a loop that walks over parents or descendants
      // could not leave.
      if (!isInside(parent.Get(), some.Get()))
        some->SetParent(parent);
      break;
    }
    default:
      some->SetClipToParent(!some->GetLayout()->ClipToParent);
      break;
    }
  }
  for (const RCPtr<LControl> &control : controls) {
    BV::RCPtrArray<LControl> descendants;
    control->CollectDescendants(descendants);
    int32_t unclipped = 0;
    for (uint32_t i = 0; i < descendants.GetCount(); ++i)
      unclipped += descendants.ElementAt(i)->GetLayout()->ClipToParent ? 0 : 1;
    EXPECT_EQ(control->GetUnclippedDescendantCount(), unclipped) << Name(*control);
  }
}

class ControlTextTest : public ::testing::Test {
protected:
  void SetUp() override { window->SetRootControl(root); }

  const RCPtr<BV::Test::TestApplication> application = BV::Test::TestApplication::Create();
  const RCPtr<FakeRootWindow> window = FakeRootWindow::Create();
  const RCPtr<TestControl> root = MakeControl(RCPtr<LControl>(), u"root", FillClient);
};

TEST_F(ControlTextTest, ANewTextRepaintsAndTitlesTheWindow) {
  const RCPtr<TestControl> child = MakeControl(root, u"child", At(10, 20, 30, 40));
  // Forgets what creating and placing the child recorded, so that the next checks see the effect
  // of the text alone.
  window->ClearRecords();
  EXPECT_EQ(child->SetText(u"Hello"), S_OK);
  EXPECT_EQ(child->GetText(), WString(u"Hello"));
  EXPECT_TRUE(window->mTitles.empty());
  // Exactly the child's own rectangle is repainted, once, and a child's text leaves the window
  // title alone. Setting the same text again gives S_FALSE and repaints nothing.
  EXPECT_EQ(window->mInvalidated, (std::vector<RectT<int32_t>>{{10, 20, 30, 40}}));

  window->ClearRecords();
  EXPECT_EQ(child->SetText(u"Hello"), S_FALSE);
  EXPECT_TRUE(window->mInvalidated.empty());

  EXPECT_EQ(root->SetText(u"Window"), S_OK);
  EXPECT_EQ(window->mTitles, (std::vector<WString>{u"Window"}));
}

TEST_F(ControlTextTest, OnlyAControlThatGrowsWithItsTextIsLaidOutAgain) {
  struct Row {
    bool minimumNamed;
    int32_t overflowX;
    int32_t overflowY;
    bool relaid;
  };
  // Expanding or wrapping in x, or expanding in y, makes the size depend on the text. The last row
  // names another control for the minimum sizes, and then even an expanding label is not laid out
  // again.
  const Row rows[] = {{false, LayoutFields::kOverflowExpand, LayoutFields::kOverflowClip, true},
                      {false, LayoutFields::kOverflowWrap, LayoutFields::kOverflowClip, true},
                      {false, LayoutFields::kOverflowClip, LayoutFields::kOverflowExpand, true},
                      {false, LayoutFields::kOverflowClip, LayoutFields::kOverflowClip, false},
                      {true, LayoutFields::kOverflowExpand, LayoutFields::kOverflowClip, false}};
  for (const Row &row : rows) {
    const RCPtr<TestControl> label = MakeControl(root, u"label", [&](LayoutFields &f) {
      f.TextOverflowXType = row.overflowX;
      f.TextOverflowYType = row.overflowY;
      f.XMinSizeToControl.named = row.minimumNamed;
      f.YMinSizeToControl.named = row.minimumNamed;
    });
    // A record changed behind the control's back shows only when it is laid out again.
    label->GetLayout()->XSizeAbs = 50;
    label->SetText(u"text");
    // 16 is the width the label had from its creation; 50 can only appear if the changed record
    // was read by a new layout.
    EXPECT_EQ(label->GetBounds().width, row.relaid ? 50 : 16) << row.overflowX << row.overflowY << row.minimumNamed;
    // Removes the label from the root, so the next row can use the same name without being
    // refused.
    label->Teardown();
  }
}

}  // namespace
}  // namespace controltest
