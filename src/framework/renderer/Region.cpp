#include "framework/renderer/Region.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>

#include "framework/core/Exception.h"
#include "framework/core/Mutex.h"

namespace BV {
namespace {

constexpr uint32_t kBlockSlots = 512;
// The smallest width and height a rectangle of doubles needs to count as not empty (2^-52).
constexpr double kMinExtent = 2.220446049250313e-16;
constexpr double kMaxEdge = 2147483647.0;

// One block of nodes, made on the first request and kept to the end of the process, and a
// first-in first-out ring of its free slots. Nodes beyond the block come from the heap.
class NodePool {
public:
  RegionNode *Alloc() {
    MutexLock lock(&mLock);
    if (!mBlock)
      CreateBlock();
    RegionNode *node;
    if (mFreeCount > 0) {
      node = &mBlock[mRing[mReadPosition]];
      mReadPosition = (mReadPosition + 1) % kBlockSlots;
      --mFreeCount;
    } else {
      node = new (std::nothrow) RegionNode;
      if (!node)
        ThrowAllocationFailure();
    }
    ++mLiveCount;
    *node = RegionNode{};
    return node;
  }

  void Free(RegionNode *node) {
    MutexLock lock(&mLock);
    if (mFreeCount < kBlockSlots && InBlock(node)) {
      mRing[(mReadPosition + mFreeCount) % kBlockSlots] = static_cast<uint32_t>(node - mBlock);
      ++mFreeCount;
    } else {
      delete node;
    }
    --mLiveCount;
  }

  int32_t GetLiveCount() {
    MutexLock lock(&mLock);
    return mLiveCount;
  }

private:
  void CreateBlock() {
    mBlock = new (std::nothrow) RegionNode[kBlockSlots];
    if (!mBlock)
      ThrowAllocationFailure();
    for (uint32_t i = 0; i < kBlockSlots; ++i)
      mRing[i] = i;
    mReadPosition = 0;
    mFreeCount = kBlockSlots;
  }

  bool InBlock(const RegionNode *node) const {
    const std::less<const RegionNode *> before;
    return mBlock && !before(node, mBlock) && before(node, mBlock + kBlockSlots);
  }

  Mutex mLock;
  RegionNode *mBlock = nullptr;
  uint32_t mRing[kBlockSlots] = {};
  uint32_t mReadPosition = 0;
  uint32_t mFreeCount = 0;
  int32_t mLiveCount = 0;
};

// Never destroyed, so that regions held by other statics can still release their nodes at exit.
NodePool &Pool() {
  static NodePool *const pool = new NodePool;
  return *pool;
}

bool IsEmpty(const EdgeRect &rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// Touching edges do not overlap.
bool Overlaps(const EdgeRect &a, const EdgeRect &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int32_t SaturatedSum(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void SwapRects(RegionNode &a, RegionNode &b) {
  std::swap(static_cast<EdgeRect &>(a), static_cast<EdgeRect &>(b));
}

// Pieces that a subtraction cuts off, collected apart from the list being walked and put in
// front of it at the end, also when an allocation fails halfway, so that no area is lost.
class PieceList {
public:
  explicit PieceList(RegionNode *&head) : mHead(head) {}
  PieceList(const PieceList &) = delete;
  PieceList &operator=(const PieceList &) = delete;
  ~PieceList() {
    if (!mFirst)
      return;
    mLast->next = mHead;
    mHead = mFirst;
  }

  void Add(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    RegionNode *piece = LRegion::AllocNode();
    piece->left = left;
    piece->top = top;
    piece->right = right;
    piece->bottom = bottom;
    piece->next = mFirst;
    mFirst = piece;
    if (!mLast)
      mLast = piece;
  }

private:
  RegionNode *&mHead;
  RegionNode *mFirst = nullptr;
  RegionNode *mLast = nullptr;
};

}  // namespace

RegionNode *LRegion::AllocNode() { return Pool().Alloc(); }

void LRegion::FreeNode(RegionNode *node) { Pool().Free(node); }

int32_t LRegion::GetLiveNodeCount() { return Pool().GetLiveCount(); }

void LRegion::FreeList(RegionNode *list) {
  while (list) {
    RegionNode *next = list->next;
    FreeNode(list);
    list = next;
  }
}

void LRegion::AddRect(const EdgeRect &rect) {
  if (IsEmpty(rect))
    return;
  RegionNode *node = AllocNode();
  static_cast<EdgeRect &>(*node) = rect;
  try {
    SubtractRect(rect);
  } catch (...) {
    FreeNode(node);
    throw;
  }
  PushFront(node);
}

void LRegion::AddDoubleRect(const RectT<double> &rect) {
  const RectT<int32_t> whole = ToIntRect(rect);
  AddRect({whole.x, whole.y, SaturatedSum(whole.x, whole.width), SaturatedSum(whole.y, whole.height)});
}

void LRegion::AddRegion(const LRegion &other) {
  for (const RegionNode *source = other.mHead; source; source = source->next) {
    RegionNode *copy = AllocNode();
    static_cast<EdgeRect &>(*copy) = *source;
    PushFront(copy);
  }
}

void LRegion::Clear() {
  RegionNode *list = mHead;
  mHead = nullptr;
  FreeList(list);
}

void LRegion::Offset(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0)
    return;
  for (RegionNode *node = mHead; node; node = node->next) {
    node->left += dx;
    node->right += dx;
    node->top += dy;
    node->bottom += dy;
  }
}

void LRegion::SubtractRect(const EdgeRect &rect, LRegion *removed) {
  if (IsEmpty(rect))
    return;
  PieceList pieces(mHead);
  RegionNode **link = &mHead;
  while (RegionNode *node = *link) {
    if (!Overlaps(*node, rect)) {
      link = &node->next;
      continue;
    }
    // Cut off what lies above, below, left and right of the rectangle, in that order; the node
    // itself shrinks to the overlap.
    if (node->top < rect.top) {
      pieces.Add(node->left, node->top, node->right, rect.top);
      node->top = rect.top;
    }
    if (rect.bottom < node->bottom) {
      pieces.Add(node->left, rect.bottom, node->right, node->bottom);
      node->bottom = rect.bottom;
    }
    if (node->left < rect.left) {
      pieces.Add(node->left, node->top, rect.left, node->bottom);
      node->left = rect.left;
    }
    if (rect.right < node->right) {
      pieces.Add(rect.right, node->top, node->right, node->bottom);
      node->right = rect.right;
    }
    *link = node->next;
    if (removed)
      removed->PushFront(node);
    else
      FreeNode(node);
  }
}

void LRegion::Subtract(const LRegion &other, LRegion *removed) {
  if (&other == this) {
    // Walking the list that the subtraction rewrites would read released nodes.
    while (RegionNode *node = mHead) {
      mHead = node->next;
      if (removed)
        removed->PushFront(node);
      else
        FreeNode(node);
    }
    return;
  }
  for (const RegionNode *node = other.mHead; node; node = node->next)
    SubtractRect(*node, removed);
}

void LRegion::Intersect(const LRegion &other) {
  if (&other == this)
    return;
  LRegion covered;
  Subtract(other, &covered);
  std::swap(mHead, covered.mHead);
}

void LRegion::Normalize() {
  SortByTop();
  CutIntoBands();
  MergeWithinBands();
  MergeAcrossBands();
}

// Exchange passes; nodes with equal tops keep their order.
void LRegion::SortByTop() {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (RegionNode *node = mHead; node && node->next; node = node->next) {
      if (node->next->top < node->top) {
        SwapRects(*node, *node->next);
        swapped = true;
      }
    }
  }
}

// For each group of nodes with the same top, the band ends at the first bottom among them or at
// the next top below, whichever comes first; the parts reaching further down become new nodes,
// placed where they keep the list sorted by top and visited later in the same walk.
void LRegion::CutIntoBands() {
  RegionNode *group = mHead;
  while (group) {
    RegionNode *last = group;
    int32_t bandBottom = group->bottom;
    while (last->next && last->next->top == group->top) {
      last = last->next;
      bandBottom = std::min(bandBottom, last->bottom);
    }
    RegionNode *insertAfter = last;
    if (last->next && last->next->top <= bandBottom) {
      bandBottom = last->next->top;
      insertAfter = last->next;
    }
    for (RegionNode *node = group;; node = node->next) {
      if (node->bottom > bandBottom) {
        RegionNode *piece = AllocNode();
        piece->left = node->left;
        piece->top = bandBottom;
        piece->right = node->right;
        piece->bottom = node->bottom;
        node->bottom = bandBottom;
        piece->next = insertAfter->next;
        insertAfter->next = piece;
        insertAfter = piece;
      }
      if (node == last)
        break;
    }
    group = last->next;
  }
}

// Within each band, joins neighbours whose edges touch and orders the rest by left, in passes
// repeated until one changes nothing.
void LRegion::MergeWithinBands() {
  RegionNode *band = mHead;
  while (band) {
    const int32_t top = band->top;
    bool changed = true;
    while (changed) {
      changed = false;
      RegionNode *node = band;
      while (node->next && node->next->top == top) {
        RegionNode *second = node->next;
        if (node->right == second->left || second->right == node->left) {
          node->left = std::min(node->left, second->left);
          node->right = std::max(node->right, second->right);
          node->next = second->next;
          FreeNode(second);
          changed = true;
          continue;
        }
        if (second->left < node->left) {
          SwapRects(*node, *second);
          changed = true;
        }
        node = second;
      }
    }
    while (band && band->top == top)
      band = band->next;
  }
}

// A node of the band below that continues a node of the band above with the same left and right
// takes over its top, and the upper node goes. Bands are told apart by their bottoms, which this
// pass leaves alone.
void LRegion::MergeAcrossBands() {
  RegionNode **upperLink = &mHead;
  while (*upperLink) {
    const int32_t upperBottom = (*upperLink)->bottom;
    RegionNode *lower = *upperLink;
    while (lower && lower->bottom == upperBottom)
      lower = lower->next;
    if (!lower)
      return;
    RegionNode **link = upperLink;
    while (*link != lower) {
      RegionNode *upper = *link;
      RegionNode *match = lower;
      while (match && match->bottom == lower->bottom &&
             !(match->top == upper->bottom && match->left == upper->left && match->right == upper->right))
        match = match->next;
      if (match && match->bottom == lower->bottom) {
        match->top = upper->top;
        *link = upper->next;
        FreeNode(upper);
      } else {
        link = &upper->next;
      }
    }
    upperLink = link;
  }
}

bool LRegion::GetBounds(EdgeRect &bounds) const {
  if (!mHead) {
    bounds = {};
    return false;
  }
  bounds = *mHead;
  for (const RegionNode *node = mHead->next; node; node = node->next) {
    bounds.left = std::min(bounds.left, node->left);
    bounds.top = std::min(bounds.top, node->top);
    bounds.right = std::max(bounds.right, node->right);
    bounds.bottom = std::max(bounds.bottom, node->bottom);
  }
  return true;
}

void LRegion::GetRects(IArray<RectT<int32_t>> &rects) const {
  rects.RemoveAll();
  ForEachRect([&](const RectT<int32_t> &rect) { rects.AddItem(rect); });
}

int32_t LRegion::GetRectCount() const {
  int32_t count = 0;
  for (const RegionNode *node = mHead; node; node = node->next)
    ++count;
  return count;
}

bool LRegion::IntersectsRect(const EdgeRect &rect) const {
  if (IsEmpty(rect))
    return false;
  for (const RegionNode *node = mHead; node; node = node->next) {
    if (Overlaps(*node, rect))
      return true;
  }
  return false;
}

bool LRegion::IntersectsRectF(const RectT<double> &rect, const PointT<double> &offset) const {
  const double left = rect.x + offset.x;
  const double top = rect.y + offset.y;
  const PointT<double> topLeft{std::max(left, 0.0), std::max(top, 0.0)};
  const PointT<double> bottomRight{std::min(left + rect.width, kMaxEdge), std::min(top + rect.height, kMaxEdge)};
  // Written so that not-a-number, too, counts as empty.
  if (!(bottomRight.x - topLeft.x > kMinExtent) || !(bottomRight.y - topLeft.y > kMinExtent))
    return false;
  const PointT<int32_t> from = ToIntPoint(topLeft);
  const PointT<int32_t> to = ToIntPoint(bottomRight);
  return IntersectsRect({from.x, from.y, to.x, to.y});
}

}  // namespace BV
