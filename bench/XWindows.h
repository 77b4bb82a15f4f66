#pragma once

// What the start-up and idle benchmarks ask the X server about the windows
// of the program they started.

#include <X11/Xlib.h>

#include <string>

// A connection to the display, closed when it goes.
struct Display_
{
    Display *display = XOpenDisplay(nullptr);
    ~Display_()
    {
        if (display)
            XCloseDisplay(display);
    }
};

// A window's title as UTF-8, as the program sets it for the window manager.
inline std::string windowTitle(Display *d, Window w)
{
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *value = nullptr;
    if (XGetWindowProperty(d, w, name, 0, 256, False, utf8, &type, &format, &items, &after, &value) != Success
        || !value)
        return {};
    std::string title(reinterpret_cast<const char *>(value), items);
    XFree(value);
    return title;
}
