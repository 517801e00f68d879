#!/usr/bin/env python3
"""Binds each character given on the command line to a keycode of its own that
the X server's keymap leaves empty, for the life of the server.

xdotool types a character that the keymap lacks by binding it to a spare
keycode for a moment and undoing the binding right after the key's release; a
program that reads the key event after that (because it was drawing a frame)
finds an empty keycode and the character is lost. With a lasting binding,
xdotool finds the character in the keymap and types it as an ordinary key.

Usage: DISPLAY=:n bind_keysyms.py CHARACTERS
"""
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


def keysym_of(ch):
    cp = ord(ch)
    # Latin-1 characters are their own keysyms; others are 0x01000000 + code point.
    return cp if 0x20 <= cp <= 0x7E or 0xA0 <= cp <= 0xFF else 0x01000000 | cp


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    lo, hi = ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(lo), ctypes.byref(hi))
    count = hi.value - lo.value + 1
    per = ctypes.c_int()
    table = x11.XGetKeyboardMapping(display, lo.value, count, ctypes.byref(per))
    rows = [[table[i * per.value + j] for j in range(per.value)] for i in range(count)]
    x11.XFree(table)
    bound = {sym for row in rows for sym in row}
    free = [lo.value + i for i, row in enumerate(rows) if not any(row)]
    wanted = []
    for ch in "".join(sys.argv[1:]):
        sym = keysym_of(ch)
        if sym not in bound and sym not in wanted:
            wanted.append(sym)
    if len(wanted) > len(free):
        sys.exit("not enough free keycodes")
    for code, sym in zip(free, wanted):
        # The same keysym at every level, so that Shift or Caps Lock changes nothing.
        syms = (ctypes.c_ulong * 2)(sym, sym)
        x11.XChangeKeyboardMapping(display, code, 2, syms, 1)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


main()
