#!/usr/bin/env python3
# What the test displays have no tool for, through the X library: "close ID" sends the window the close request a
# window manager sends for its close button (Xvfb runs without one); "picture ID" writes "WIDTH HEIGHT\n" and the
# window's pixels as it is on screen, four bytes each (blue, green, red, unused), row by row.
import ctypes
import sys

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def main(command, window):
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    if command == "close":
        event = ClientMessage(type=33, send_event=1, window=window, format=32,
                              message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0))
        event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    elif command == "picture":
        root, at, size, border, depth = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        width, height = ctypes.c_uint(), ctypes.c_uint()
        x.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(at), ctypes.byref(at), ctypes.byref(width),
                       ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
        pointer = x.XGetImage(display, window, 0, 0, width.value, height.value, 0xFFFFFFFF, 2)  # ZPixmap
        if not pointer:
            sys.exit("no picture of the window")
        image = Image.from_address(pointer)
        if image.bits_per_pixel != 32:
            sys.exit(f"pixels of {image.bits_per_pixel} bits")
        rows = b"".join(image.data[y * image.bytes_per_line:y * image.bytes_per_line + 4 * image.width]
                        for y in range(image.height))
        sys.stdout.buffer.write(f"{image.width} {image.height}\n".encode() + rows)
    else:
        sys.exit(f"unknown command {command}")
    x.XSync(display, 0)
    x.XCloseDisplay(display)


main(sys.argv[1], int(sys.argv[2]))
