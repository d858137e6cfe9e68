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

} // namespace lumvane::ports
