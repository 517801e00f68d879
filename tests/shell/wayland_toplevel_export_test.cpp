// The editor's window exported for the dialogs on Wayland, against
// compositors made for the test with libwayland-server: one per way a
// compositor may offer (or not offer) the export, answer late or send a
// handle that must not be passed on.
#include "shell/wayland_toplevel_export.h"

#include <gtest/gtest.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/wayland_server_thread.h"
// The first version's request is called "export", a word C++ keeps.
#define export export_request
#include "xdg-foreign-unstable-v1-server-protocol.h"
#undef export
#include "xdg-foreign-unstable-v2-server-protocol.h"

namespace tl::test {
namespace {

// Long enough for a compositor on a thread of this process to reply; the row that gets no handle
// has to sit it out.
constexpr std::chrono::milliseconds kTimeout{300};

// What one fake compositor does. The defaults offer no exporter, so a row names just what differs.
struct Offer {
  bool v1 = false;
  bool v2 = false;
  bool answers = true;           // sends the handle at all
  std::string handle = "h-1";    // what it sends
};

// Serves as the destroy request of surfaces, exporters and exported handles alike, since all of
// them take the same two arguments.
void destroy_resource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// The word struct is needed because libwayland uses the same name for a variable describing the
// interface. Requests after destroy have no handler, so the client in these tests must not send
// them.
const struct wl_surface_interface kSurface = {destroy_resource};
void create_surface(wl_client* client, wl_resource* compositor, uint32_t id) {
  // An object made by a request takes the version of the object that made it, here the one the
  // client bound.
  wl_resource* surface = wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
  wl_resource_set_implementation(surface, &kSurface, nullptr, nullptr);
}
// The null entry is the request for regions, which no client here makes.
const struct wl_compositor_interface kCompositor = {create_surface, nullptr};
void bind_compositor(wl_client* client, void*, uint32_t version, uint32_t id) {
  wl_resource* r = wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kCompositor, nullptr, nullptr);
}

const struct zxdg_exported_v1_interface kExportedV1 = {destroy_resource};
// The client has already picked the id, so the resource has to be created even when no handle will
// follow.
void export_v1(wl_client* client, wl_resource* exporter, uint32_t id, wl_resource*) {
  // The Offer travels as plain data from wl_global_create to the bind function, from there to the
  // exporter's resource, and is read back here.
  const auto* offer = static_cast<const Offer*>(wl_resource_get_user_data(exporter));
  wl_resource* r = wl_resource_create(client, &zxdg_exported_v1_interface, 1, id);
  wl_resource_set_implementation(r, &kExportedV1, nullptr, nullptr);
  // The prefix tells the test which version was used: "h-1" arrives as "v1:h-1". Without an answer
  // the object exists but stays silent.
  if (offer->answers) zxdg_exported_v1_send_handle(r, ("v1:" + offer->handle).c_str());
}
const struct zxdg_exporter_v1_interface kExporterV1 = {destroy_resource, export_v1};
void bind_exporter_v1(wl_client* client, void* data, uint32_t, uint32_t id) {
  // The version asked for is ignored because the global is announced as version 1, the most a
  // client can bind.
  wl_resource* r = wl_resource_create(client, &zxdg_exporter_v1_interface, 1, id);
  wl_resource_set_implementation(r, &kExporterV1, data, nullptr);
}

const struct zxdg_exported_v2_interface kExportedV2 = {destroy_resource};
// The same exchange as for the first version; the protocols share no types, so the code cannot be
// shared either.
void export_v2(wl_client* client, wl_resource* exporter, uint32_t id, wl_resource*) {
  const auto* offer = static_cast<const Offer*>(wl_resource_get_user_data(exporter));
  wl_resource* r = wl_resource_create(client, &zxdg_exported_v2_interface, 1, id);
  wl_resource_set_implementation(r, &kExportedV2, nullptr, nullptr);
  // Its own prefix, so that with both exporters on offer the handle shows which one the client
  // chose.
  if (offer->answers) zxdg_exported_v2_send_handle(r, ("v2:" + offer->handle).c_str());
}
const struct zxdg_exporter_v2_interface kExporterV2 = {destroy_resource, export_v2};
void bind_exporter_v2(wl_client* client, void* data, uint32_t, uint32_t id) {
  wl_resource* r = wl_resource_create(client, &zxdg_exporter_v2_interface, 1, id);
  wl_resource_set_implementation(r, &kExporterV2, data, nullptr);
}

// A compositor of a surface and the exporters `offer` names, on its own thread.
class FakeCompositor {
 public:
  // The server's callback keeps this object's address and the globals point into offer_, so the
  // object must stay where it was built.
  explicit FakeCompositor(Offer offer)
      : offer_(std::move(offer)), server_([this](wl_display* display) {
          wl_global_create(display, &wl_compositor_interface, 4, nullptr, bind_compositor);
          if (offer_.v1) wl_global_create(display, &zxdg_exporter_v1_interface, 1, &offer_, bind_exporter_v1);
          if (offer_.v2) wl_global_create(display, &zxdg_exporter_v2_interface, 1, &offer_, bind_exporter_v2);
        }) {}
  const char* socket() const { return server_.socket(); }

 private:
  // Declared before the server on purpose: it exists before the thread's setup reads it, and it is
  // destroyed only after the server is gone.
  Offer offer_;
  WaylandServerThread server_;
};

// The editor's side: a connection with one surface, as SDL holds it.
struct Client {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_surface* surface = nullptr;

  // Each failure leaves the later members null, so a test needs to check the surface alone to know
  // that everything before it worked.
  explicit Client(const char* socket) {
    display = wl_display_connect(socket);
    if (!display) return;
    wl_registry* registry = wl_display_get_registry(display);
    // Static because libwayland keeps the pointer to the listener and does not copy it.
    static const wl_registry_listener listener{
        [](void* data, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
          if (std::string(interface) == wl_compositor_interface.name)
            static_cast<Client*>(data)->compositor =
                static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    // Returns once the server has handled all that was sent before, so every global has been
    // announced and compositor is either bound or not on offer.
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    if (compositor) surface = wl_compositor_create_surface(compositor);
  }
  // Proxies belong to their display, so they go first and the connection last; members that were
  // never set are skipped.
  ~Client() {
    if (surface) wl_surface_destroy(surface);
    if (compositor) wl_compositor_destroy(compositor);
    if (display) wl_display_disconnect(display);
  }
};

class WaylandToplevelExportTest : public ::testing::Test {
 protected:
  // Declared first because the variable below takes its path. Compositor and client both find the
  // socket through that folder, which keeps each test apart from the desktop's own session.
  TempDir runtime_;
  ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path()};
};

TEST_F(WaylandToplevelExportTest, TheHandleComesFromWhatTheCompositorOffers) {
  struct Row {
    const char* what;
    Offer offer;
    std::string expected;
  };
  // The prefix counts as part of the handle: 400 characters arrive as 403. A refused handle ends
  // as the empty string, just like one that never came.
  const Row rows[] = {
      {"the first version, the one GTK imports", {.v1 = true}, "v1:h-1"},
      {"only the second version", {.v2 = true}, "v2:h-1"},
      {"both: the first is preferred", {.v1 = true, .v2 = true}, "v1:h-1"},
      {"no exporter (a headless compositor)", {}, ""},
      {"an exporter that never answers", {.v1 = true, .answers = false}, ""},
      {"a handle with a space", {.v1 = true, .handle = "a b"}, ""},
      {"a handle with a control character", {.v1 = true, .handle = "a\tb"}, ""},
      {"a handle too long to be one", {.v1 = true, .handle = std::string(400, 'x')}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Built before the client and so destroyed after it: in each row the export goes first, then
    // the connection, then the server.
    FakeCompositor compositor(row.offer);
    ASSERT_NE(compositor.socket(), nullptr);
    Client client(compositor.socket());
    ASSERT_NE(client.surface, nullptr);
    // Taken before the constructor, so the bound covers the export and the reading of its handle
    // together. The 2 seconds on top allow for a slow machine.
    const auto started = std::chrono::steady_clock::now();
    WaylandToplevelExport exported(client.display, client.surface, kTimeout);
    EXPECT_EQ(exported.handle(), row.expected);
    // Whatever the compositor does, the wait is bounded.
    EXPECT_LT(std::chrono::steady_clock::now() - started, kTimeout + std::chrono::seconds(2));
    // The connection is still good for the requests SDL sends after.
    EXPECT_GE(wl_display_roundtrip(client.display), 0);
  }
}

TEST_F(WaylandToplevelExportTest, NoDisplayOrNoSurfaceExportsNothing) {
  // Without a display there is nothing to ask, so the empty handle has to come without a single
  // Wayland call.
  WaylandToplevelExport exported(nullptr, nullptr, kTimeout);
  EXPECT_EQ(exported.handle(), "");
}

TEST(ExportHandle, OnlyPrintableShortHandlesArePassedOn) {
  struct Row {
    std::string handle;
    bool usable;
  };
  // The limit lies between 255 and 256 characters. The length of 3 is given because a plain
  // literal would end at the null character and pass as "a"; the two bytes after it are a letter
  // outside ASCII, also refused.
  const Row rows[] = {
      {"6b1c3e0a-29f1-4f3e-9e1e-1b3a", true}, {"", false},         {"a b", false},
      {std::string("a\0b", 3), false},         {"\xc3\xa9", false}, {std::string(255, 'x'), true},
      {std::string(256, 'x'), false},
  };
  for (const Row& row : rows) EXPECT_EQ(is_usable_export_handle(row.handle), row.usable) << row.handle;
}

}  // namespace
}  // namespace tl::test
