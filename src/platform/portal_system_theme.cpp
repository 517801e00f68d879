#include "platform/portal_system_theme.h"

#include <gio/gio.h>

#include "platform/color_scheme.h"
#include "platform/glib_ptr.h"

namespace tl {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
constexpr const char* kInterface = "org.gnome.desktop.interface";
constexpr const char* kTextScaling = "text-scaling-factor";

// Generous, because the first call may have to start the portal; nothing
// waits for it but wait_for_first_answer, which has its own limit.
constexpr int kCallTimeoutMs = 5000;

// Enough for a burst of signals, small enough that one frame never spends
// long here.
constexpr int kMaxDispatchesPerFrame = 32;

}  // namespace

// Everything lives on a main context of its own, iterated only by this
// object: the portal's replies never run inside GTK's loop (a file dialog),
// and nothing else's events run inside current().
struct PortalSystemTheme::State {
  State() : context(g_main_context_new()), cancellable(g_cancellable_new()) {}
  ~State() {
    if (bus) g_object_unref(bus);
    g_object_unref(cancellable);
    g_main_context_unref(context);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  GMainContext* context;
  GCancellable* cancellable;
  GDBusConnection* bus = nullptr;
  guint subscription = 0;
  guint scaling_subscription = 0;
  SystemTheme theme = SystemTheme::None;
  std::optional<double> text_scaling;
  bool answered = false;
};

namespace {

using SharedState = std::shared_ptr<PortalSystemTheme::State>;

// GLib callbacks get a heap copy of the shared pointer as their user data and
// free it when they run, so the state stays alive for as long as any of them
// can still be called.
gpointer share(const SharedState& state) { return new SharedState(state); }

SharedState take(gpointer user_data) {
  std::unique_ptr<SharedState> copy(static_cast<SharedState*>(user_data));
  return std::move(*copy);
}

void release_shared(gpointer user_data) { delete static_cast<SharedState*>(user_data); }

// GDBus delivers replies and signals to the main context that was the
// thread's default when the call or subscription was made.
class OnContext {
 public:
  explicit OnContext(GMainContext* context) : context_(context) {
    g_main_context_push_thread_default(context_);
  }
  ~OnContext() { g_main_context_pop_thread_default(context_); }
  OnContext(const OnContext&) = delete;
  OnContext& operator=(const OnContext&) = delete;

 private:
  GMainContext* context_;
};

// A double inside however many variants the portal wraps it in.
std::optional<double> scaling_from_value(GVariant* value) {
  GVariantPtr held(value ? g_variant_ref(value) : nullptr);
  for (int depth = 0; held && g_variant_is_of_type(held.get(), G_VARIANT_TYPE_VARIANT) && depth < 4; ++depth)
    held.reset(g_variant_get_variant(held.get()));
  if (!held || !g_variant_is_of_type(held.get(), G_VARIANT_TYPE_DOUBLE)) return std::nullopt;
  return g_variant_get_double(held.get());
}

// The value of a SettingChanged signal when it is `setting_namespace`'s `key`.
GVariantPtr changed_value(GVariant* parameters, const char* setting_namespace, const char* key) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return nullptr;
  const gchar* signal_namespace = nullptr;
  const gchar* signal_key = nullptr;
  GVariant* raw_value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &signal_namespace, &signal_key, &raw_value);
  GVariantPtr value(raw_value);
  if (g_strcmp0(signal_namespace, setting_namespace) != 0 || g_strcmp0(signal_key, key) != 0) return nullptr;
  return value;
}

void on_scaling_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer user_data) {
  auto& state = **static_cast<SharedState*>(user_data);
  if (const GVariantPtr value = changed_value(parameters, kInterface, kTextScaling))
    state.text_scaling = scaling_from_value(value.get());
}

void on_scaling_reply(GObject* bus, GAsyncResult* result, gpointer user_data) {
  const SharedState state = take(user_data);
  GError* raw_error = nullptr;
  const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (!reply) return;  // no such setting here: the scale comes from elsewhere
  GVariant* raw_value = nullptr;
  g_variant_get(reply.get(), "(v)", &raw_value);
  const GVariantPtr value(raw_value);
  state->text_scaling = scaling_from_value(value.get());
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer user_data) {
  auto& state = **static_cast<SharedState*>(user_data);
  const GVariantPtr value = changed_value(parameters, kAppearance, kColorScheme);
  if (!value) return;
  state.theme = theme_from_setting_value(value.get());
  state.answered = true;
}

void take_reply(PortalSystemTheme::State& state, GVariant* reply) {
  GVariant* raw_value = nullptr;
  g_variant_get(reply, "(v)", &raw_value);
  const GVariantPtr value(raw_value);
  state.theme = theme_from_setting_value(value.get());
  state.answered = true;
}

void on_read_reply(GObject* bus, GAsyncResult* result, gpointer user_data) {
  const SharedState state = take(user_data);
  GError* raw_error = nullptr;
  const GVariantPtr reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (reply) {
    take_reply(*state, reply.get());
  } else {
    state->answered = true;  // no portal, no such setting: no theme
  }
}

void call_settings(PortalSystemTheme::State& state, const SharedState& shared, const char* method,
                   GAsyncReadyCallback callback) {
  const OnContext on(state.context);
  g_dbus_connection_call(state.bus, kPortalName, kPortalPath, kSettingsInterface, method,
                         g_variant_new("(ss)", kAppearance, kColorScheme), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, state.cancellable, callback,
                         share(shared));
}

// ReadOne is the current method; portals older than its introduction only
// have Read, which wraps the value in one more variant.
void on_read_one_reply(GObject* bus, GAsyncResult* result, gpointer user_data) {
  const SharedState state = take(user_data);
  GError* raw_error = nullptr;
  const GVariantPtr reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error));
  const GErrorPtr error(raw_error);
  if (reply) {
    take_reply(*state, reply.get());
  } else if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
    call_settings(*state, state, "Read", on_read_reply);
  } else {
    state->answered = true;
  }
}

void on_bus_ready(GObject*, GAsyncResult* result, gpointer user_data) {
  const SharedState state = take(user_data);
  GError* raw_error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &raw_error);
  const GErrorPtr error(raw_error);
  if (bus == nullptr) {
    state->answered = true;  // no session bus: no theme
    return;
  }
  // The session bus is shared by the whole process; by default losing it
  // would end the process with SIGTERM, taking the unsaved document along.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  state->bus = bus;
  if (g_cancellable_is_cancelled(state->cancellable)) return;

  {
    // Subscribed before the first read, so no change can fall in between.
    const OnContext on(state->context);
    state->subscription = g_dbus_connection_signal_subscribe(
        bus, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kAppearance,
        G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, share(state), release_shared);
  }
  call_settings(*state, state, "ReadOne", on_read_one_reply);
  {
    const OnContext on(state->context);
    state->scaling_subscription = g_dbus_connection_signal_subscribe(
        bus, kPortalName, kSettingsInterface, "SettingChanged", kPortalPath, kInterface,
        G_DBUS_SIGNAL_FLAGS_NONE, on_scaling_changed, share(state), release_shared);
    // Read wraps the value in one more variant than ReadOne; either answer
    // is taken, so the older method serves every portal.
    g_dbus_connection_call(bus, kPortalName, kPortalPath, kSettingsInterface, "Read",
                           g_variant_new("(ss)", kInterface, kTextScaling), G_VARIANT_TYPE("(v)"),
                           G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, state->cancellable, on_scaling_reply,
                           share(state));
  }
}

void dispatch_pending(GMainContext* context) {
  for (int i = 0; i < kMaxDispatchesPerFrame && g_main_context_iteration(context, FALSE); ++i) {
  }
}

}  // namespace

namespace {

// Without an address in the environment or the standard socket, GLib would
// try to launch a private bus (dbus-launch), which costs start-up time and can
// never carry the desktop's settings anyway.
bool session_bus_reachable() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  GCharPtr socket(g_build_filename(runtime, "bus", nullptr));
  return g_file_test(socket.get(), G_FILE_TEST_EXISTS);
}

}  // namespace

PortalSystemTheme::PortalSystemTheme() : state_(std::make_shared<State>()) {
  if (!session_bus_reachable()) {
    has_bus_ = false;
    state_->answered = true;
    return;
  }
  const OnContext on(state_->context);
  g_bus_get(G_BUS_TYPE_SESSION, state_->cancellable, on_bus_ready, share(state_));
}

PortalSystemTheme::~PortalSystemTheme() {
  g_cancellable_cancel(state_->cancellable);
  for (guint* id : {&state_->subscription, &state_->scaling_subscription}) {
    if (*id == 0) continue;
    g_dbus_connection_signal_unsubscribe(state_->bus, *id);
    *id = 0;
  }
  // Let cancelled calls and the subscription's clean-up run now, so they give
  // back their share of the state; whatever is still on its way (a bus
  // connection being set up) lets go of it when it completes.
  dispatch_pending(state_->context);
}

SystemTheme PortalSystemTheme::current() {
  dispatch_pending(state_->context);
  return state_->theme;
}

std::optional<double> PortalSystemTheme::text_scaling_factor() const { return state_->text_scaling; }

bool PortalSystemTheme::wait_for_first_answer(std::chrono::milliseconds limit) {
  const gint64 deadline = g_get_monotonic_time() + std::chrono::microseconds(limit).count();
  while (!state_->answered) {
    const gint64 remaining_us = deadline - g_get_monotonic_time();
    if (remaining_us <= 0) break;
    // A timer on the same context wakes the blocking iteration at the
    // deadline even when the bus stays silent.
    GSource* timer = g_timeout_source_new(static_cast<guint>((remaining_us + 999) / 1000));
    g_source_set_callback(
        timer, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(timer, state_->context);
    g_main_context_iteration(state_->context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  }
  dispatch_pending(state_->context);
  return state_->answered;
}

}  // namespace tl
