/*
 * Text-box helpers for the FTP dialogs. PlaceEdit places a QLineEdit and caps its length.
 * PlacePasswordEdit builds on PlaceEdit and then switches the box to masked input.
 */
#include "app/ftp/ftpwidgets.h"

#include "library/ui/dialogs/dialogkit.h"

namespace lumvane {

QLineEdit* PlaceEdit(QWidget* parent, const char* name, const QRect& geometry, int maxLength)
{
    QLineEdit* edit = Place<QLineEdit>(parent, name, geometry);
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit* PlacePasswordEdit(QWidget* parent, const char* name, const QRect& geometry, int maxLength)
{
    QLineEdit* edit = PlaceEdit(parent, name, geometry, maxLength);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return edit;
}

} // namespace lumvane
