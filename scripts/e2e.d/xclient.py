#!/usr/bin/env python3
"""What the journeys ask of the X server beyond xdotool.

  xclient.py close WINDOW     sends WM_DELETE_WINDOW, as a window manager's
                              close button does (xdotool has no such command)
  xclient.py keysym NAME      puts the keysym NAME (such as eacute) on a key
                              of the display's keyboard map that has none,
                              unless a key has it already: xdotool then types
                              it with that key, where it would map a key for
                              the one press and put the map back, which a busy
                              program may read after the map is back
"""
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_int)]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def map_keysym(display, name):
    """Puts the keysym on the last key that has none; True when a key has it."""
    keysym = x11.XStringToKeysym(name.encode())
    if not keysym:
        sys.exit(f"no keysym {name}")
    if x11.XKeysymToKeycode(display, keysym):
        return True
    low, high = ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    per = ctypes.c_int()
    count = high.value - low.value + 1
    mapping = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    free = [low.value + k for k in range(count)
            if not any(mapping[k * per.value + j] for j in range(per.value))]
    x11.XFree(mapping)
    if not free:
        return False
    x11.XChangeKeyboardMapping(display, free[-1], 1, (ctypes.c_ulong * 1)(keysym), 1)
    x11.XSync(display, 0)
    return True


def main():
    command = sys.argv[1]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    if command == "keysym":
        mapped = map_keysym(display, sys.argv[2])
        x11.XCloseDisplay(display)
        sys.exit(0 if mapped else f"no key free for {sys.argv[2]}")
    if command == "close":
        window = int(sys.argv[2], 0)
        event = Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main()
