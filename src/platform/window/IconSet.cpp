/*
 * Decodes the images one by one into a GList of pixbufs, skipping those that fail, and hands the
 * list to GTK as the default window icons. The object owns the list and one reference to each
 * pixbuf until it is destroyed.
 */
#include "platform/window/IconSet.h"

#include <gtk/gtk.h>

namespace BV::Platform {

namespace {

GdkPixbuf *ReadImage(std::span<const uint8_t> encoded) {
  if (encoded.empty()) return nullptr;
  GdkPixbufLoader *loader = gdk_pixbuf_loader_new();
  GdkPixbuf *pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, encoded.data(), encoded.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader's own reference goes with the unref below, so the caller gets one of its own.
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  } else {
    // After a failed write the loader is still to be closed before it is released; after a failed
    // close this does nothing more.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

std::unique_ptr<IconSet> IconSet::FromImages(const std::vector<std::span<const uint8_t>> &images) {
  GList *pixbufs = nullptr;
  for (const std::span<const uint8_t> &image : images)
    if (GdkPixbuf *pixbuf = ReadImage(image)) pixbufs = g_list_append(pixbufs, pixbuf);
  // An empty GList is a null pointer, so this means that no image was readable.
  if (pixbufs == nullptr) return nullptr;
  return std::unique_ptr<IconSet>(new IconSet(pixbufs));
}

IconSet::~IconSet() { g_list_free_full(mPixbufs, g_object_unref); }

void IconSet::ApplyToAllWindows() const { gtk_window_set_default_icon_list(mPixbufs); }

}  // namespace BV::Platform
