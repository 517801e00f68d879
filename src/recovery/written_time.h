#pragma once
// When a journal was written, as the recovery question shows it.
#include <cstdint>
#include <string>

namespace tl {

// Local time as "16/12/2026 às 14:32".
std::string format_written_time(std::int64_t seconds_since_epoch);

}  // namespace tl
