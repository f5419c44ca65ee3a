/*
 * Checks the life of counted objects and of the smart pointers that hold them. Small probe classes
 * report their destruction through a counter owned by the test, which stays readable after the
 * object is gone. The tests cover plain counting, objects that hold a reference to themselves,
 * assignment and casts, and copy on write for objects marked unshareable. In that last group
 * copying a pointer may create a new object, and it throws when the object cannot be copied.
 * Exception texts are compared up to the line number at their end.
 */
#include "framework/core/RefCountedObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/Exception.h"
#include "framework/core/LBuffer.h"
#include "framework/core/RCPtr.h"
#include "framework/core/StringT.h"
#include "framework/core/TaggableObject.h"
#include "framework/core/TypeName.h"

namespace rcotest {

// Counts its destructions in a counter the test owns.
class Probe : public virtual BV::LRefCountedObject {
public:
  explicit Probe(int *destroyed = nullptr) : mDestroyed(destroyed) {}

protected:
  // Protected, so a test cannot delete a probe or put one on the stack; it has to go through
  // Release.
  ~Probe() override {
    if (mDestroyed)
      ++*mDestroyed;
  }

private:
  // Not owned and may be null; when set, it must outlive the object.
  int *mDestroyed;
};

class OtherProbe : public virtual BV::LRefCountedObject {};

// The reference-counted base is virtual, so both parents share one count.
class TaggedProbe : public BV::LTaggableObject, public Probe {
public:
  using Probe::Probe;
};

// Holds a counted reference on itself through one of its parts, as an owner of a worker thread
// that points back at it does.
class SelfHolder : public Probe {
public:
  // adjustFirst: lowers the self-reference count before dropping the reference, as owners are
  // told to; otherwise the drop runs into the release already under way.
  // refusals: how many calls keep the self-reference before one drops it.
  SelfHolder(int *destroyed, int *calls, bool adjustFirst, int refusals = 0)
      : Probe(destroyed), mCalls(calls), mAdjustFirst(adjustFirst), mRefusals(refusals) {}

  // Takes a real reference and then tells the base class that one of the counted references comes
  // from inside. The base needs that number to recognise the moment when no outside reference is
  // left.
  void HoldSelf() {
    mSelf = this;
    AdjustSelfReferenceCount(1);
  }

  BVRESULT ReleaseInternalReferences() override {
    ++*mCalls;
    // Counts down with each call: with 1 refusal the first call fails and the second goes on to
    // drop the reference.
    if (mRefusals-- > 0)
      return E_FAIL;
    if (mAdjustFirst) {
      AdjustSelfReferenceCount(-1);
      mSelf.Reset();
    } else {
      mSelf.Reset();
      AdjustSelfReferenceCount(-1);
    }
    // The base class reports whether any references remain that should not.
    return LRefCountedObject::ReleaseInternalReferences();
  }

private:
  BV::RCPtr<SelfHolder> mSelf;
  int *mCalls;
  bool mAdjustFirst;
  int mRefusals;
};

// Holds the only reference to another object.
class Keeper : public Probe {
public:
  // In the initialiser the outer kept is the member and the inner one the parameter, which hides
  // it.
  Keeper(int *destroyed, BV::RCPtr<Probe> kept) : Probe(destroyed), kept(std::move(kept)) {}
  BV::RCPtr<Probe> kept;
};

using Bytes = BV::LBufferT<1, 128, 8>;

// A buffer whose copies are not buffers: copy on write cannot give a pointer of its type.
class StrayCopyBuffer : public BV::LBufferT<1, 0, 8> {
public:
  StrayCopyBuffer() : LBufferT(4, 0, true) {}
  // An OtherProbe is counted but is no buffer, so casting the copy to the buffer type fails.
  BV::RCPtr<BV::LRefCountedObject> CreateCopy() const override { return new OtherProbe; }
};

}  // namespace rcotest

namespace {

using namespace rcotest;

// The text of a framework exception: `head` followed by the line of the throw site.
void ExpectTextWithLine(const std::exception &e, const std::string &head) {
  const std::string text = e.what();
  // Has to stop the function on a mismatch: with a text shorter than `head`, the substr below
  // would throw.
  ASSERT_EQ(text.substr(0, head.size()), head) << text;
  const std::string line = text.substr(head.size());
  // Accepts any number without a leading zero, so code above a throw site can move without
  // breaking the tests.
  EXPECT_TRUE(!line.empty() && line[0] != '0' &&
              line.find_first_not_of("0123456789") == std::string::npos)
      << text;
}

TEST(RefCountedObject, FirstPointerCountsOneAndLastReleaseDestroys) {
  int destroyed = 0;
  {
    BV::RCPtr<Probe> p(new Probe(&destroyed));
    EXPECT_EQ(p->GetRefCount(), 1);
    {
      BV::RCPtr<Probe> q = p;
      EXPECT_EQ(p->GetRefCount(), 2);
    }
    EXPECT_EQ(p->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);

  Probe *raw = new Probe(&destroyed);
  // A new object starts at zero; the first holder brings it to one.
  EXPECT_EQ(raw->GetRefCount(), 0);
  EXPECT_EQ(raw->AddRef(), 1);
  EXPECT_EQ(raw->AddRef(), 2);
  EXPECT_EQ(raw->Release(), 1);
  // The object is destroyed here, so `raw` must not be used afterwards.
  EXPECT_EQ(raw->Release(), 0);
  EXPECT_EQ(destroyed, 2);
}

TEST(RefCountedObject, BaseInternalReleaseReportsLeftoverReferences) {
  BV::RCPtr<Probe> p(new Probe);
  EXPECT_EQ(p->ReleaseInternalReferences(), S_OK);
  BV::RCPtr<Probe> q = p;
  // Two references and no declared self-reference leave one too many.
  EXPECT_EQ(p->ReleaseInternalReferences(), E_FAIL);
  q.Reset();
  p->AdjustSelfReferenceCount(1);
  // Now there is one reference, but it is declared as a self-reference that has not been dropped.
  EXPECT_EQ(p->ReleaseInternalReferences(), E_FAIL);
  // Restores the balance, as no real self-reference stands behind the adjustment.
  p->AdjustSelfReferenceCount(-1);
}

TEST(RefCountedObject, LastOutsideReleaseBreaksSelfReference) {
  // Dropping the self-reference before lowering the self-reference count runs into the release
  // under way, which must not ask the object a second time.
  for (const bool adjustFirst : {true, false}) {
    int destroyed = 0;
    int calls = 0;
    auto *holder = new SelfHolder(&destroyed, &calls, adjustFirst);
    holder->AddRef();
    holder->HoldSelf();
    EXPECT_EQ(holder->GetRefCount(), 2);
    // The release takes the count from 2 to 1, which equals the number of self-references. The
    // object is then asked to let go of its own reference, and the result is 0. From here on only
    // the test's own counters may be read.
    EXPECT_EQ(holder->Release(), 0) << adjustFirst;
    EXPECT_EQ(calls, 1) << adjustFirst;
    EXPECT_EQ(destroyed, 1) << adjustFirst;
  }
}

TEST(RefCountedObject, InternalReleaseRunsOnceAndAgainAfterItFailed) {
  int destroyed = 0;
  int calls = 0;
  auto *holder = new SelfHolder(&destroyed, &calls, true, 1);
  holder->AddRef();
  holder->HoldSelf();
  holder->AddRef();  // a second outside reference
  // The count goes from 3 to 2, still above the single self-reference, so the object is not asked
  // yet.
  EXPECT_EQ(holder->Release(), 2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(holder->Release(), 1);  // refused: the self-reference stays
  EXPECT_EQ(calls, 1);
  holder->AddRef();
  EXPECT_EQ(holder->Release(), 0);  // tried again, and this time it breaks the cycle
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedObject, DefaultTextNamesTheRunTimeType) {
  const BV::RCPtr<BV::LRefCountedObject> object(new TaggedProbe);
  // The static type is the base class; the text must name the class the object was created with.
  const BV::NString text = object->ToString().ToNarrowString();
  EXPECT_STREQ(text.GetChars(),
               "LRefCountedObject::ToString() not overridden. Returning TypeName: "
               "rcotest::TaggedProbe");
}

TEST(RefCountedObject, DefaultUndoCreateCopyAndMarkingSharedObjectThrow) {
  BV::RCPtr<Probe> p(new Probe);
  try {
    p->Undo();
    FAIL() << "Undo did not throw";
  } catch (const std::logic_error &e) {
    ExpectTextWithLine(e, "Logic Error : Undo() not implemented for RefCountedObject : "
                          "BV::LRefCountedObject::Undo : framework/core/RefCountedObject : Line ");
  }
  try {
    p->CreateCopy();
    FAIL() << "CreateCopy did not throw";
  } catch (const std::logic_error &e) {
    ExpectTextWithLine(e, "Logic Error : CreateCopy() not implemented for RefCountedObject : "
                          "BV::LRefCountedObject::CreateCopy : framework/core/RefCountedObject : "
                          "Line ");
  }
  BV::RCPtr<Probe> q = p;
  try {
    // Two pointers hold the object, and an object that is already shared cannot be marked.
    p->SetUnshareable(true);
    FAIL() << "SetUnshareable did not throw";
  } catch (const std::runtime_error &e) {
    ExpectTextWithLine(e, "Runtime Error : BV::LRefCountedObject::SetUnshareable : "
                          "framework/core/RefCountedObject : Line ");
  }
  EXPECT_TRUE(p->IsShareable());
  // Clearing the mark is allowed even while the object is shared.
  EXPECT_NO_THROW(p->SetUnshareable(false));
  q.Reset();
  p->SetUnshareable(true);
  EXPECT_FALSE(p->IsShareable());
  p->SetUnshareable(false);
  EXPECT_TRUE(p->IsShareable());
}

TEST(RCPtr, AssigningTheSameObjectKeepsTheCount) {
  BV::RCPtr<Probe> p(new Probe);
  BV::RCPtr<Probe> q = p;
  // Another name for the same pointer, which makes the assignments from it real self-assignments.
  auto &self = p;
  p = self;
  p = q;
  EXPECT_EQ(p->GetRefCount(), 2);
  // A move that emptied its source after taking from it would leave p null here.
  p = std::move(self);
  EXPECT_EQ(p->GetRefCount(), 2);
}

TEST(RCPtr, AssignmentTakesTheNewObjectBeforeReleasingTheOld) {
  int destroyed = 0;
  // The target holds the only reference to the keeper, which holds the only reference to the
  // probe; the source of the assignment lives inside the object the assignment releases.
  Keeper *keeper = new Keeper(&destroyed, new Probe(&destroyed));
  // A raw pointer adds no reference, so the final count shows the target's alone.
  Probe *probe = keeper->kept.Get();
  BV::RCPtr<Probe> target(keeper);
  // Releasing the keeper first would destroy `kept`, and the probe with it, before the assignment
  // had read them.
  target = keeper->kept;
  EXPECT_EQ(destroyed, 1);  // the keeper only
  ASSERT_EQ(target.Get(), probe);
  EXPECT_EQ(target->GetRefCount(), 1);
}

TEST(RCPtr, MoveAndResetRelease) {
  int destroyed = 0;
  BV::RCPtr<Probe> p(new Probe(&destroyed));
  BV::RCPtr<Probe> q(std::move(p));
  EXPECT_FALSE(p);
  EXPECT_EQ(q->GetRefCount(), 1);
  BV::RCPtr<Probe> r(new Probe(&destroyed));
  r = std::move(q);
  // The probe that r held before is destroyed; the one moved in keeps its count of 1.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(r->GetRefCount(), 1);
  r.Reset();
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(r == nullptr);
}

TEST(RCPtr, DynamicCastTakesAReferenceOnlyOnAMatch) {
  BV::RCPtr<TaggedProbe> tagged(new TaggedProbe);
  const BV::RCPtr<BV::LRefCountedObject> object = tagged;
  EXPECT_EQ(tagged->GetRefCount(), 2);

  const auto probe = BV::RCPtr<Probe>::DynamicCast(object);
  // The Probe part may sit at another address inside the object, so the raw pointer is converted
  // before comparing.
  EXPECT_EQ(probe.Get(), static_cast<Probe *>(tagged.Get()));
  EXPECT_EQ(tagged->GetRefCount(), 3);

  const auto other = BV::RCPtr<OtherProbe>::DynamicCast(object);
  EXPECT_FALSE(other);
  EXPECT_EQ(tagged->GetRefCount(), 3);

  // Probe and LTaggableObject are unrelated parents of TaggedProbe; only the run-time type allows
  // this step between them.
  const auto constTagged = BV::ConstRCPtr<BV::LTaggableObject>::DynamicCast(probe);
  EXPECT_EQ(constTagged.Get(), tagged.Get());
  EXPECT_FALSE(BV::RCPtr<Probe>::DynamicCast(BV::RCPtr<OtherProbe>()));
}

TEST(RCPtr, CopyOfUnshareableBufferGivesTheNewHolderItsOwnCopy) {
  BV::RCPtr<BV::LIBuffer> writer = Bytes::Create(3, 0, true);
  std::memcpy(writer->GetData(), "abc", 3);
  writer->SetUnshareable(true);

  // Looks like sharing, but the mark on the buffer makes this line create a second one.
  const BV::RCPtr<BV::LIBuffer> reader = writer;

  ASSERT_NE(reader.Get(), writer.Get());
  EXPECT_EQ(writer->GetRefCount(), 1);
  EXPECT_FALSE(writer->IsShareable());
  EXPECT_EQ(reader->GetRefCount(), 1);
  // The copy does not inherit the mark.
  EXPECT_TRUE(reader->IsShareable());
  ASSERT_EQ(reader->GetSize(), 3u);
  EXPECT_EQ(std::memcmp(reader->GetData(), "abc", 3), 0);
}

TEST(RCPtr, UnshareLeavesNullAndSoleHolderAlone) {
  BV::RCPtr<BV::LIBuffer> none;
  EXPECT_NO_THROW(none.Unshare());
  EXPECT_FALSE(none);

  BV::RCPtr<BV::LIBuffer> sole = Bytes::Create(2);
  BV::LIBuffer *before = sole.Get();
  sole.Unshare();
  EXPECT_EQ(sole.Get(), before);

  BV::RCPtr<BV::LIBuffer> shared = sole;
  // With two holders, `shared` moves to a fresh copy and gives up its reference to the original.
  shared.Unshare();
  EXPECT_NE(shared.Get(), before);
  EXPECT_EQ(sole->GetRefCount(), 1);
  EXPECT_EQ(shared->GetRefCount(), 1);
}

TEST(RCPtr, UnshareWithoutACopyOfTheTypeThrowsAndLeavesNull) {
  BV::RCPtr<BV::LIBuffer> first(new StrayCopyBuffer);
  BV::RCPtr<BV::LIBuffer> second = first;
  try {
    second.Unshare();
    FAIL() << "Unshare did not throw";
  } catch (const std::logic_error &e) {
    ExpectTextWithLine(e, "Logic Error : BV::LIBuffer : "
                          "BV::ConstRCPtr<BV::LIBuffer,BV::LIBuffer *>::Unshare : "
                          "framework/core/RCPtr : Line ");
  }
  // The pointer has already given up the old buffer when the cast of the copy fails, so it ends up
  // null and `first` is the sole holder.
  EXPECT_FALSE(second);
  EXPECT_EQ(first->GetRefCount(), 1);
}

TEST(RCPtr, CopyOfUnshareableObjectThatCannotCopyThrowsAndTakesNothing) {
  int destroyed = 0;
  BV::RCPtr<Probe> writer(new Probe(&destroyed));
  writer->SetUnshareable(true);
  // Probe does not override CreateCopy, so the attempt to copy it throws from the base class.
  EXPECT_THROW(BV::RCPtr<Probe> reader(writer), std::logic_error);
  EXPECT_EQ(writer->GetRefCount(), 1);

  BV::RCPtr<Probe> target(new Probe(&destroyed));
  EXPECT_THROW(target = writer, std::logic_error);
  EXPECT_EQ(destroyed, 1);  // the old pointee of the assignment is released all the same
  EXPECT_FALSE(target);
  EXPECT_EQ(writer->GetRefCount(), 1);
}

TEST(RCPtr, CountStaysExactUnderConcurrentCopies) {
  int destroyed = 0;
  BV::RCPtr<Probe> shared(new Probe(&destroyed));
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // Holds the threads back until all have been created, so that their loops overlap.
      while (!go.load()) {
      }
      for (int i = 0; i < 100000; ++i) {
        BV::RCPtr<Probe> copy = shared;
        BV::RCPtr<Probe> again = copy;
      }
    });
  }
  go = true;
  for (auto &thread : threads)
    thread.join();
  // `shared` keeps its reference throughout, so no thread can destroy the probe; a lost update
  // would show as a wrong count.
  EXPECT_EQ(shared->GetRefCount(), 1);
  shared.Reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(TaggableObject, TagIsReleasedWithTheObject) {
  int destroyed = 0;
  BV::RCPtr<TaggedProbe> tagged(new TaggedProbe);
  EXPECT_FALSE(tagged->GetTag());
  BV::RCPtr<BV::LRefCountedObject> tag(new Probe(&destroyed));
  tagged->SetTag(tag);
  EXPECT_EQ(tagged->GetTag(), tag);
  EXPECT_EQ(tag->GetRefCount(), 2);
  // The tagged object now holds the only reference to the tag.
  tag.Reset();
  tagged.Reset();
  EXPECT_EQ(destroyed, 1);
}

TEST(TypeName, IsTheDemangledName) {
  EXPECT_EQ(BV::TypeName<BV::LIBuffer>(), "BV::LIBuffer");
  EXPECT_EQ(BV::TypeName<BV::LTaggableObject>(), "BV::LTaggableObject");
  EXPECT_EQ(BV::TypeName<int>(), "int");
  BV::RCPtr<BV::LRefCountedObject> object(new TaggedProbe);
  // typeid on a dereferenced polymorphic object gives the run-time type, not the declared
  // LRefCountedObject.
  EXPECT_EQ(BV::TypeName(typeid(*object)), "rcotest::TaggedProbe");
}

}  // namespace
