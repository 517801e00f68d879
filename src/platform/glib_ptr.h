#pragma once
// GLib objects owned by value: released when their owner goes, on every path.
#include <glib-object.h>

#include <memory>

namespace tl {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// A full reference to a GObject (not for floating references, which belong
// to whatever sinks them).
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GVariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

}  // namespace tl
