#pragma once
// Shows a Settings value in test failures as its fields, not as raw bytes.
#include <gtest/gtest.h>

#include <ostream>

#include "settings/settings.h"

// In the namespace of what it prints, where gtest looks for it.
namespace tl {

inline void PrintTo(const Settings& s, std::ostream* os) {
  *os << "{theme_choice=";
  if (s.theme_choice) *os << static_cast<int>(*s.theme_choice);
  else *os << "none";
  *os << " theme=" << static_cast<int>(s.theme) << " view=" << static_cast<int>(s.view)
      << " recent=[";
  for (const auto& path : s.recent) *os << testing::PrintToString(path) << ' ';
  *os << "] last_dir=" << (s.last_dir ? testing::PrintToString(*s.last_dir) : "none") << '}';
}

}  // namespace tl
