#pragma once
// Whether a file on this computer is a program, by what it is rather than
// by its name: the desktop's default handler picks a program's runner from
// the file's content (an ELF binary, a script with "#!", a desktop entry)
// and its execute bit, whatever the name says.
#include <string>
#include <string_view>

namespace tl {

// The file at `path` (links followed) is a regular file that has an execute
// bit, or starts as a program does (see starts_like_program). Anything that
// cannot be looked at (missing, no permission, a folder, a FIFO) is not:
// the desktop will say what it makes of it. Never waits on a FIFO.
bool is_program_file(const std::string& path);

// The first bytes of a file are those of an ELF binary ("\x7f" "ELF"), a
// Windows one ("MZ"), a script ("#!") or a desktop entry: its first line
// that is not blank or a comment is "[Desktop Entry]" (or KDE's older
// "[KDE Desktop Entry]").
bool starts_like_program(std::string_view head);

}  // namespace tl
