#pragma once
// A stand-in for the desktop portal's Settings interface on a private
// session bus, served from a thread of its own so that it answers while the
// test waits on the code under test.
#include <gio/gio.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace tl::test {

class FakePortal {
 public:
  enum class Methods { ReadAndReadOne, ReadOnly };

  // color_scheme: absent when the portal has no such setting.
  FakePortal(std::optional<std::uint32_t> color_scheme, Methods methods);
  ~FakePortal();
  FakePortal(const FakePortal&) = delete;
  FakePortal& operator=(const FakePortal&) = delete;

  // Changes a setting and announces it with SettingChanged.
  void change(const char* setting_namespace, const char* key, std::uint32_t value);
  // GNOME's interface text-scaling-factor: served from now on (absent before)
  // and announced.
  void change_text_scaling(double factor);

 private:
  void serve(std::string address);
  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);

  Methods methods_;
  std::atomic<bool> has_scheme_;
  std::atomic<std::uint32_t> scheme_;
  std::atomic<double> scaling_{0};  // 0: no such setting
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::atomic<bool> ready_{false};
  std::thread thread_;
};

}  // namespace tl::test
