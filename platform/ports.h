#pragma once
// The port map: serial ports keep their names "COM1:".."COM8:" in settings
// and dialogs; this map turns a name into the device to open.
//
// $XDG_CONFIG_HOME/Tarnholt/ports.conf holds lines such as
//     COM3:=/dev/ttyUSB0
// (blank lines and lines starting with '#' are ignored, names match without
// regard to case, the colon of the name may be left out). A name the file
// does not map falls back to "COMn:" = /dev/ttyS(n-1).

#include <QString>

namespace lumvane::ports {

// The full path of the map file.
QString mapFile();

// The device for a port name, or an empty string when the name is neither
// mapped nor of the form "COMn:" with n >= 1.
QString devicePath(const QString& portName);

// What the user is told when the device of a port could not be opened for a
// reason the user can mend, naming the port, the device and what to do: no
// permission on the device (err EACCES or EPERM), or no such device (ENOENT,
// ENOTDIR, ENODEV, ENXIO). Empty for any other reason (a busy port keeps the
// texts of the Windows codes).
QString openProblem(const QString& portName, const QString& device, int err);

// True when err says the device may not be opened by this user.
bool isPermissionError(int err);

} // namespace lumvane::ports
