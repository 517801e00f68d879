/*
 * Keeps one atomic flag that is true while the session bus reports accessibility as enabled or a
 * screen reader as running. The constructor starts a thread that subscribes to the two signals,
 * reads both properties once and then runs a GLib main loop, and the signal handlers update the
 * shared State and end in settle, which alone writes the flag and calls the callback. State's two
 * booleans belong to that thread; other threads read the atomic. The destructor queues a quit into
 * the loop's context and joins, so State outlives every handler.
 */
#include "platform/access_bus_status.h"

#include <gio/gio.h>

#include <system_error>
#include <utility>

#include "platform/glib_ptr.h"

namespace tl {

// What the watcher's thread works on; the object owns it and it must live until the thread is
// joined. `enabled` points back at the owner's atomic, and `bus` stays null when no connection was
// made.
struct AccessBusStatus::State {
  // The loop is built from the context, so `context` has to stay declared before `loop`.
  State() : context(g_main_context_new()), loop(g_main_loop_new(context, FALSE)) {}
  ~State() {
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
  GMainContext* context;
  GMainLoop* loop;
  std::function<void()> changed;
  std::atomic<bool>* enabled = nullptr;
  GDBusConnection* bus = nullptr;
  bool is_enabled = false, screen_reader = false;
};

namespace {

constexpr const char* kBusName = "org.a11y.Bus";
constexpr const char* kPath = "/org/a11y/bus";
constexpr const char* kInterface = "org.a11y.Status";

void settle(AccessBusStatus::State& state) {
  // The callback fires on a change of the combined answer: if IsEnabled is already true and
  // ScreenReaderEnabled turns true as well, exchange returns true and nothing is told.
  const bool now = state.is_enabled || state.screen_reader;
  if (state.enabled->exchange(now) != now && state.changed) state.changed();
}

// Reads one boolean property; false when the launcher does not run (it is
// not started for this) or says anything else.
bool read_property(GDBusConnection* bus, const char* name) {
  GError* raw = nullptr;
  // Blocks the watcher's thread for at most 2000 milliseconds, which is why it must not be called
  // from a thread that draws.
  GVariant* reply = g_dbus_connection_call_sync(bus, kBusName, kPath, "org.freedesktop.DBus.Properties", "Get",
                                                g_variant_new("(ss)", kInterface, name), G_VARIANT_TYPE("(v)"),
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, &raw);
  const GErrorPtr error(raw);
  if (!reply) return false;
  GVariant* boxed = nullptr;
  // "(v)" unpacks the variant into a new reference, so both `boxed` and `reply` have to be
  // released.
  g_variant_get(reply, "(v)", &boxed);
  const bool value = boxed && g_variant_is_of_type(boxed, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(boxed);
  if (boxed) g_variant_unref(boxed);
  g_variant_unref(reply);
  return value;
}

void on_properties_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer data) {
  auto& state = *static_cast<AccessBusStatus::State*>(data);
  // g_variant_get aborts or misreads on a mismatched type, so the signature is checked first.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
  const gchar* interface = nullptr;
  GVariant* values = nullptr;
  // "&s" borrows the string from `parameters`, while "@a{sv}" hands out a reference that is
  // released below.
  g_variant_get(parameters, "(&s@a{sv}@as)", &interface, &values, nullptr);
  if (values && g_strcmp0(interface, kInterface) == 0) {
    gboolean b = FALSE;
    // A signal carries just the properties that changed; one that is absent keeps its earlier
    // value.
    if (g_variant_lookup(values, "IsEnabled", "b", &b)) state.is_enabled = b;
    if (g_variant_lookup(values, "ScreenReaderEnabled", "b", &b)) state.screen_reader = b;
    settle(state);
  }
  if (values) g_variant_unref(values);
}

// The launcher may start after the editor (a screen reader started later).
void on_owner_changed(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, gpointer data) {
  auto& state = *static_cast<AccessBusStatus::State*>(data);
  const gchar *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)"))) return;
  g_variant_get(parameters, "(&s&s&s)", &name, &old_owner, &new_owner);
  if (g_strcmp0(name, kBusName) != 0) return;
  // The new owner is an empty string when the name has lost its owner; both flags then drop to
  // false without a call.
  const bool running = new_owner && *new_owner;
  state.is_enabled = running && read_property(bus, "IsEnabled");
  state.screen_reader = running && read_property(bus, "ScreenReaderEnabled");
  settle(state);
}

void watch(AccessBusStatus::State& state) {
  GError* raw = nullptr;
  state.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
  const GErrorPtr error(raw);
  if (!state.bus) return;  // no session bus: nobody can listen
  // Subscribing comes before the first reads, so a change that falls between the two is still
  // queued and handled by the loop. The handlers run in the context that is the thread's default
  // at this moment, so the constructor's push must come first.
  g_dbus_connection_signal_subscribe(state.bus, kBusName, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                     kPath, kInterface, G_DBUS_SIGNAL_FLAGS_NONE, on_properties_changed, &state,
                                     nullptr);
  g_dbus_connection_signal_subscribe(state.bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                                     "/org/freedesktop/DBus", kBusName, G_DBUS_SIGNAL_FLAGS_NONE, on_owner_changed,
                                     &state, nullptr);
  state.is_enabled = read_property(state.bus, "IsEnabled");
  state.screen_reader = read_property(state.bus, "ScreenReaderEnabled");
  settle(state);
}

// Assistive technologies talk over the session bus: without one nobody can
// listen, and GLib's search for a bus to start (autolaunch) is not worth a
// thread that the exit would then wait for.
bool session_bus_known() {
  if (g_getenv("DBUS_SESSION_BUS_ADDRESS")) return true;
  const gchar* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (!runtime) return false;
  gchar* path = g_build_filename(runtime, "bus", nullptr);
  const bool there = g_file_test(path, G_FILE_TEST_EXISTS);
  g_free(path);
  return there;
}

// Runs inside the loop it ends; G_SOURCE_REMOVE makes it a one-time source.
gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

}  // namespace

AccessBusStatus::AccessBusStatus(std::function<void()> changed) : state_(std::make_unique<State>()) {
  state_->changed = std::move(changed);
  state_->enabled = &enabled_;
  State* state = state_.get();
  // Without a thread the flag stays false and the destructor has nothing to join.
  if (!session_bus_known()) return;
  try {
    thread_ = std::thread([state] {
      g_main_context_push_thread_default(state->context);
      watch(*state);
      g_main_loop_run(state->loop);
      if (state->bus) g_object_unref(state->bus);
      // Dispatches what is still queued, without blocking, before the context stops being this
      // thread's default.
      while (g_main_context_iteration(state->context, FALSE)) {
      }
      g_main_context_pop_thread_default(state->context);
    });
  } catch (const std::system_error&) {
    // No thread: nobody is heard listening, and the window works as ever.
  }
}

// The quit travels as a source rather than a direct call: a g_main_loop_quit made before
// g_main_loop_run would be lost and join would hang, whereas the source waits until the loop runs.
// `changed` can still be called until join returns.
AccessBusStatus::~AccessBusStatus() {
  if (!thread_.joinable()) return;
  GSource* source = g_idle_source_new();
  g_source_set_callback(source, quit_loop, state_->loop, nullptr);
  g_source_attach(source, state_->context);
  g_source_unref(source);
  thread_.join();
}

}  // namespace tl
