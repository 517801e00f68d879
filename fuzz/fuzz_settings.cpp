// Reads arbitrary bytes as a settings text. Whatever the reader accepts must
// write back and read again to the same record (the older theme field aside,
// since it is never written).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto read = tl::read_settings(text);
  if (!read) return 0;

  auto written = tl::write_settings(*read);
  if (!written) std::abort();  // paths that were read are valid UTF-8
  auto again = tl::read_settings(*written);
  if (!again) std::abort();

  tl::Settings expected = *read;
  expected.theme = tl::LegacyTheme::NotSet;
  if (!(*again == expected)) std::abort();

  // Writing is a pure function of the record: the second write is the same text.
  auto rewritten = tl::write_settings(*again);
  if (!rewritten || *rewritten != *written) std::abort();
  return 0;
}
