#pragma once
// Helpers of the catalogue dialog tests: answering a modal dialog from inside
// its own event loop, and small picture folders with properties files.

#include "library/catalogue/pictureproperties.h"
#include "library/ui/dialogs/dialogkit.h"
#include "tests/support/properties_files.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Readable QString and QStringList values in test messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }

namespace lumvane::test {

// Runs action once, as soon as the next modal dialog's event loop runs. The
// timer dies with this object, so an action that never ran cannot leak into
// a later test.
class WhenModal {
public:
    explicit WhenModal(std::function<void(QWidget* dialog)> action);
    bool ran = false;

private:
    QTimer timer_;
};

// Finds a child by component name, failing the test when it is missing.
template <class W>
W* child(QWidget* parent, const char* name)
{
    W* w = parent->findChild<W*>(QLatin1String(name));
    if (!w)
        ADD_FAILURE() << "no component " << name;
    return w;
}

// Presses a key on the widget that has the focus in the dialog (or the dialog).
void pressKey(QWidget* dialog, Qt::Key key);

// Writes a file of a few bytes (a stand-in picture).
void touch(const QString& path);
QByteArray bytesOf(const QString& path);

// Maps the drive letter "T:" to folder in the private drive map.
void mapTestDrive(const QString& folder);
// Maps "T:" to folder and chooses it in the drive box.
void chooseTestDrive(TDriveComboBox* box, const QString& folder);

} // namespace lumvane::test
