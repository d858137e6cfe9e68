#pragma once
// FN-Lumvane's Camera Connection Wizard: the shared wizard over the Fuji
// camera engine. A camera that answers names its model in the line under
// the table ("MX-700 camera found on COM3:"), and the model goes to the
// owner through OnCameraModel.

#include "app/camera/connectionwiz.h"

#include <functional>

namespace lumvane {
class tCameraProtocolEngine;
}

namespace lumvane::fn {

class Tconnectionwiz : public lumvane::Tconnectionwiz {
public:
    using lumvane::Tconnectionwiz::Tconnectionwiz;

    // As the shared wizard, on the abstract camera engine.
    bool Execute(tCameraProtocolEngine& engine, QString& portName);

    // Receives the model of a camera that answered (the main window's
    // camera model text).
    std::function<void(const QString& model)> OnCameraModel;

protected:
    QString FoundText(const QString& portName, const QString& text) const override;
};

// The port the wizard kept as it is stored: its first 5 characters, and the
// entry of the port box it selects (0-based; the digit of the fourth
// character less one, the first entry when there is none).
QString StoredPortName(const QString& portName);
int PortBoxIndex(const QString& portName);

} // namespace lumvane::fn
