/*
 * Answers the portal's Settings calls on the session bus and announces changes. The constructor
 * starts a thread that runs serve, which connects, registers the object, takes the portal's name
 * and then runs a main loop; on_method_call answers from that loop. The constructor waits for
 * ready_, so the context, loop and connection are set before the test's thread uses them. The
 * setting values are atomics, since the change methods write them on the test's thread while the
 * loop reads them. The destructor stops the loop and joins the thread.
 */
#include "fake_portal.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tl::test {
namespace {

constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";

// GDBus checks incoming calls against this description. A method left out, as ReadOne is in the
// older one below, gets an unknown-method error without reaching on_method_call.
constexpr const char* kFullInterface = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)";

// Before ReadOne was added.
constexpr const char* kOldInterface = R"(<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  </interface>
</node>)";

}  // namespace

// An absent scheme is stored as 0, which is also a valid value, so has_scheme_ tells the two
// apart.
FakePortal::FakePortal(std::optional<std::uint32_t> color_scheme, Methods methods)
    : methods_(methods), has_scheme_(color_scheme.has_value()), scheme_(color_scheme.value_or(0)) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_NE(address, nullptr);
  // The thread gets its own copy of the address, so later changes to the environment do not reach
  // it.
  thread_ = std::thread(&FakePortal::serve, this, std::string(address ? address : ""));
  while (!ready_) g_usleep(1000);
}

FakePortal::~FakePortal() {
  // The quit is queued on the loop's own context and runs on its thread. If the loop has not
  // started yet, the quit waits for it; a direct call at that moment would be lost.
  g_main_context_invoke(
      context_,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  thread_.join();
}

void FakePortal::change(const char* setting_namespace, const char* key, std::uint32_t value) {
  // Only the colour scheme is remembered. Another setting is announced but still reads as not
  // found. The value is stored before the signal goes out, so a client that reads again on the
  // signal gets the new one.
  if (g_str_equal(setting_namespace, "org.freedesktop.appearance") &&
      g_str_equal(key, "color-scheme")) {
    scheme_ = value;
    has_scheme_ = true;
  }
  g_dbus_connection_emit_signal(
      connection_, nullptr, kPath, kInterface, "SettingChanged",
      g_variant_new("(ssv)", setting_namespace, key, g_variant_new_uint32(value)), nullptr);
  // Sends the queued signal out before returning, so a call the test makes next reaches the bus
  // after it.
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void FakePortal::change_text_scaling(double factor) {
  // Must be above zero to be served, as zero stands for no such setting.
  scaling_ = factor;
  g_dbus_connection_emit_signal(connection_, nullptr, kPath, kInterface, "SettingChanged",
                                g_variant_new("(ssv)", "org.gnome.desktop.interface", "text-scaling-factor",
                                              g_variant_new_double(factor)),
                                nullptr);
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
}

void FakePortal::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* method, GVariant* parameters,
                                GDBusMethodInvocation* invocation, gpointer user_data) {
  auto& self = *static_cast<FakePortal*>(user_data);
  const gchar* setting_namespace = nullptr;
  const gchar* key = nullptr;
  // The &s format borrows the strings from parameters, so they are not freed here.
  g_variant_get(parameters, "(&s&s)", &setting_namespace, &key);
  if (self.scaling_ > 0 && g_str_equal(setting_namespace, "org.gnome.desktop.interface") &&
      g_str_equal(key, "text-scaling-factor")) {
    GVariant* value = g_variant_new_double(self.scaling_);
    // Read wraps its value in one variant more than ReadOne: for 1.5, ReadOne returns a variant
    // holding the number, and Read a variant holding that variant.
    if (g_str_equal(method, "Read")) value = g_variant_new_variant(value);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    return;
  }
  if (!self.has_scheme_ || !g_str_equal(setting_namespace, "org.freedesktop.appearance") ||
      !g_str_equal(key, "color-scheme")) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.portal.Error.NotFound",
                                               "Requested setting not found");
    return;
  }
  GVariant* value = g_variant_new_uint32(self.scheme_);
  if (g_str_equal(method, "Read")) value = g_variant_new_variant(value);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
}

void FakePortal::serve(std::string address) {
  context_ = g_main_context_new();
  // GDBus delivers an object's calls to the context that was the thread's default when it was
  // registered, so this has to come before the registration below.
  g_main_context_push_thread_default(context_);
  loop_ = g_main_loop_new(context_, FALSE);

  GError* error = nullptr;
  connection_ = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  EXPECT_NE(connection_, nullptr) << (error ? error->message : "");
  // Keeps the test process alive when the bus goes away.
  g_dbus_connection_set_exit_on_close(connection_, FALSE);

  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
      methods_ == Methods::ReadAndReadOne ? kFullInterface : kOldInterface, nullptr);
  static const GDBusInterfaceVTable vtable = {on_method_call, nullptr, nullptr, {}};
  g_dbus_connection_register_object(connection_, kPath, node->interfaces[0], &vtable, this, nullptr,
                                    nullptr);
  g_dbus_node_info_unref(node);

  // The name is requested after the object is registered, so whoever finds the name can already
  // call it.
  GVariant* reply = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u /* do not queue */),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  EXPECT_NE(reply, nullptr) << (error ? error->message : "");
  if (reply) g_variant_unref(reply);
  g_clear_error(&error);

  // Set once the name request has been answered. Calls that arrive before the loop runs wait in
  // the context.
  ready_ = true;
  g_main_loop_run(loop_);

  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
  g_main_loop_unref(loop_);
  g_main_context_pop_thread_default(context_);
  g_main_context_unref(context_);
}

}  // namespace tl::test
