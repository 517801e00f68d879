#pragma once
// The desktop's light/dark preference.

namespace tl {

enum class SystemTheme { None, Light, Dark };

class SystemThemeSource {
 public:
  virtual ~SystemThemeSource() = default;
  // The desktop's current light/dark preference; cheap, called every frame.
  virtual SystemTheme current() = 0;
};

}  // namespace tl
