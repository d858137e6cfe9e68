/*
 * Implements the helpers shared by the dialog tests: a one-shot timer that acts on whichever modal
 * dialog is up, key presses on the focused widget, small file writers and readers, and the private
 * drive map that points "T:" at a test folder. chooseTestDrive builds on mapTestDrive, reloading a
 * drive box after the map is written.
 */
#include <gtest/gtest.h>

#include "tests/catdialogs/support.h"

#include "platform/drivemap.h"
#include "platform/fs.h"
#include "platform/xdg.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace lumvane::test {

WhenModal::WhenModal(std::function<void(QWidget*)> action)
{
    timer_.setSingleShot(true);
    // A zero-interval single shot fires on the first pass of any event loop. Because the object is
    // built just before a dialog's Execute, that pass is the dialog's own modal loop.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, action = std::move(action)] {
        // Set before the check, so a test can tell the timer fired even when no dialog was up.
        ran = true;
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog is up";
            return;
        }
        action(dialog);
    });
    timer_.start();
}

void pressKey(QWidget* dialog, Qt::Key key)
{
    // Falls back to the dialog itself when no child has the focus.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, key);
}

void touch(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("picture");
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // Gives an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void mapTestDrive(const QString& folder)
{
    xdg::makePrivateDir(xdg::configDir());
    QFile f(drives::mapFile());
    // Truncate replaces the whole map, so any letters mapped earlier are gone afterwards.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("T:=%1\n").arg(folder).toUtf8());
}

} // namespace lumvane::test

namespace lumvane::test {

void chooseTestDrive(TDriveComboBox* box, const QString& folder)
{
    mapTestDrive(folder);
    // Reload must come after mapTestDrive, so the box reads the map that now holds T:.
    box->Reload();
    box->SetRootOf(folder);
    // The box reports its root with a trailing slash added to the folder.
    EXPECT_EQ(box->Root(), fs::withSlash(folder));
}

} // namespace lumvane::test
