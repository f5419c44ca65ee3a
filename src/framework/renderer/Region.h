#pragma once

#include <cstdint>

#include "framework/core/Array.h"
#include "framework/core/Geometry.h"

namespace BV {

// An integer rectangle given by its edges: it covers left <= x < right, top <= y < bottom, and
// is empty when right <= left or bottom <= top.
struct EdgeRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  friend bool operator==(const EdgeRect &, const EdgeRect &) = default;
};

// One rectangle of a region, linked to the next.
struct RegionNode : EdgeRect {
  RegionNode *next = nullptr;
};

// An area made of integer rectangles: a singly linked list of nodes that AddRect and the
// subtractions keep free of overlaps. The nodes come from one pool shared by every region of the
// process, so that painting, which reshapes regions on every frame, rarely reaches the heap.
//
// A region is not locked: its owner serialises access to it. The pool is safe from any thread.
class LRegion {
public:
  LRegion() = default;
  LRegion(const LRegion &) = delete;
  LRegion &operator=(const LRegion &) = delete;
  ~LRegion() { Clear(); }

  // Adds the rectangle's pixels, each covered once: what the region held there already goes
  // first. An empty rectangle changes nothing.
  void AddRect(const EdgeRect &rect);
  // AddRect of the rectangle of doubles rounded to whole pixels: left and top are x and y
  // rounded, right and bottom these plus the rounded width and height.
  void AddDoubleRect(const RectT<double> &rect);
  // Puts a copy of every node of `other` in front of this region's nodes without removing
  // overlaps; callers normalise afterwards. Copying a region is AddRegion into an empty one.
  void AddRegion(const LRegion &other);
  // Returns every node to the pool.
  void Clear();
  void Offset(int32_t dx, int32_t dy);
  // Removes the rectangle's area. Nodes it overlaps are split into up to four pieces outside it
  // (above, below, left, right); the covered parts move to `removed` when given, else are freed.
  // An empty rectangle removes nothing.
  void SubtractRect(const EdgeRect &rect, LRegion *removed = nullptr);
  // SubtractRect of every node of `other` in list order; a region minus itself is empty.
  void Subtract(const LRegion &other, LRegion *removed = nullptr);
  // Keeps only the area that `other` covers too.
  void Intersect(const LRegion &other);
  // Rewrites the nodes sorted by top, cut into bands of equal top and bottom, and merged where
  // they touch within a band and where bands meet, covering the same pixels as before.
  void Normalize();

  // False and an all-zero rectangle when the region is empty, else true and the smallest
  // rectangle that holds every node.
  bool GetBounds(EdgeRect &bounds) const;
  // Empties `rects`, then appends every node in list order as x, y, width, height.
  void GetRects(IArray<RectT<int32_t>> &rects) const;
  int32_t GetRectCount() const;
  bool HasRects() const { return mHead != nullptr; }
  // Calls visit(RectT<int32_t>) for every node in list order, as GetRects lists them, without
  // gathering them first: painting walks the update region this way on every draw.
  template <class Visit>
  void ForEachRect(Visit visit) const {
    for (const RegionNode *node = mHead; node; node = node->next)
      visit(RectT<int32_t>{node->left, node->top, static_cast<int32_t>(int64_t{node->right} - node->left),
                           static_cast<int32_t>(int64_t{node->bottom} - node->top)});
  }
  // True when some node shares at least one pixel with the rectangle.
  bool IntersectsRect(const EdgeRect &rect) const;
  // IntersectsRect of `rect` moved by `offset`, its edges held within 0 to 2^31 - 1 and rounded
  // to whole pixels; false when it is not wider and higher than 2^-52.
  bool IntersectsRectF(const RectT<double> &rect, const PointT<double> &offset) const;

  // The node pool: a zeroed node, and its release. Up to 512 nodes live in one block made on
  // the first request and kept to the end of the process, its free slots reused first in first
  // out; further nodes come from the heap and go back to it.
  static RegionNode *AllocNode();
  static void FreeNode(RegionNode *node);
  // The number of nodes handed out and not yet released, pool and heap alike.
  static int32_t GetLiveNodeCount();

private:
  void PushFront(RegionNode *node) {
    node->next = mHead;
    mHead = node;
  }
  static void FreeList(RegionNode *list);

  void SortByTop();
  void CutIntoBands();
  void MergeWithinBands();
  void MergeAcrossBands();

  RegionNode *mHead = nullptr;
};

}  // namespace BV
