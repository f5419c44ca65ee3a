#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

typedef struct _GList GList;

namespace BV::Platform {

// The program's icon in several sizes, read from encoded images (PNG). UI thread only.
class IconSet {
public:
  // The images that can be read, in the order given; null when none can.
  static std::unique_ptr<IconSet> FromImages(const std::vector<std::span<const uint8_t>> &images);
  ~IconSet();
  IconSet(const IconSet &) = delete;
  IconSet &operator=(const IconSet &) = delete;

  // Makes these the icons of every window of the process, the open ones and those to come; the
  // window manager picks the size it shows.
  void ApplyToAllWindows() const;

private:
  explicit IconSet(GList *pixbufs) : mPixbufs(pixbufs) {}

  GList *mPixbufs;
};

}  // namespace BV::Platform
