#pragma once
// Small pieces shared by the FTP dialogs.

#include <QLineEdit>
#include <QRect>

namespace lumvane {

// A text box at a fixed place that takes at most maxLength characters.
QLineEdit* PlaceEdit(QWidget* parent, const char* name, const QRect& geometry, int maxLength);
// A password box: shows "*" for each character, never gives its text to the
// clipboard.
QLineEdit* PlacePasswordEdit(QWidget* parent, const char* name, const QRect& geometry, int maxLength);

} // namespace lumvane
