#pragma once
// The one rule for the process's character type locale (LC_CTYPE).

namespace tl {

// Makes LC_CTYPE a UTF-8 locale: the environment's own when that one is
// UTF-8, otherwise "C.UTF-8". Text handed to the window system (the title,
// which SDL converts through the character locale) and to GTK is UTF-8, so
// an ASCII locale such as LANG=C would make those conversions fail. Only
// LC_CTYPE changes, so numbers keep their C formatting. Called at start and
// again by whatever starts a library that sets the locale itself (GTK).
// Returns whether LC_CTYPE is UTF-8 afterwards (false only on a system
// without any UTF-8 locale).
bool use_utf8_character_locale();

}  // namespace tl
