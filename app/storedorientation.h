#pragma once

#include <QString>

namespace lumvane {

// The orientation kept in a picture's properties file (0 when it has none).
int StoredOrientation(const QString& picture);

} // namespace lumvane
