#pragma once

#include <QByteArray>

// The accessibility layer connects to the session bus as the window's first
// control is made, and the whole start waits for it. With no bus address the
// D-Bus library looks for a bus socket in the runtime folder, and failing
// that forks a process to start one with dbus-launch. Where neither can
// succeed, that fork and its wait (several milliseconds, and every page the
// program writes afterwards copied once) buy nothing.

// What the D-Bus library looks at to find or start a session bus.
struct SessionBusPlaces
{
    QByteArray address; // DBUS_SESSION_BUS_ADDRESS
    QByteArray runtimeDir; // XDG_RUNTIME_DIR
    QByteArray path; // PATH: the folders dbus-launch is looked for in
    QByteArray launcher = "/usr/bin/dbus-launch"; // where the library tries it first
    static SessionBusPlaces fromProcess();
};

// Whether the D-Bus library could find a session bus or start one: an
// address is set, the runtime folder holds a bus, or dbus-launch is there.
bool sessionBusWithinReach(const SessionBusPlaces &places);

// When no session bus is within reach, sets the bus address to "disabled:",
// which the D-Bus library refuses at once, so nothing is forked. Programs
// started from this one inherit it: for them too there is no bus to find.
// Call first thing in main(), before any thread reads the environment.
void skipUnreachableSessionBus();
