/*
 * Turns epoch seconds into local date and time text.
 */
#include "recovery/written_time.h"

#include <cstdio>
#include <ctime>

namespace tl {

std::string format_written_time(std::int64_t seconds_since_epoch) {
  const std::time_t when = static_cast<std::time_t>(seconds_since_epoch);
  std::tm local{};
  if (!::localtime_r(&when, &local)) return "?";
  char out[64];
  // tm_mon counts from 0 and tm_year from 1900, so 11 and 126 print as 12 and 2026.
  std::snprintf(out, sizeof out, "%02d/%02d/%04d às %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min);
  return out;
}

}  // namespace tl
