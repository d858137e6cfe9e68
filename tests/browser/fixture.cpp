/*
 * Opens the main window on a freshly generated picture folder and drives it for browser tests.
 * Confirm questions are answered from a scripted string, and grid entries are picked by simulated
 * mouse clicks at their cell centres. ModalAnswers polls for modal dialogs and hands each one to
 * the next scripted action.
 */
#include "tests/browser/fixture.h"

#include "library/ui/drawgrid1.h"
#include "library/ui/foldertree.h"
#include "tests/mainpages/fixtures.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace lumvane::test {

ModalAnswers::ModalAnswers(std::vector<std::function<void(QWidget*)>> actions) : actions_(std::move(actions))
{
    // Modal dialogs run their own event loop, so the answers are found by polling every 5 ms for
    // the active modal widget rather than by waiting on a call.
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || busy_)
            return;
        // An action that opens a nested event loop lets this timer fire again; busy_ keeps that
        // inner tick from handing the same dialog a second action.
        busy_ = true;
        if (next_ < actions_.size()) {
            actions_[next_++](dialog);
        } else {
            ADD_FAILURE() << "an unexpected dialog: " << dialog->objectName().toStdString();
            dialog->close();
        }
        busy_ = false;
    });
    timer_.start();
}

std::function<void(QWidget*)> press(const char* button)
{
    // Only the pointer is captured, so the button name must outlive the returned action.
    return [button](QWidget* dialog) { child<QPushButton>(dialog, button)->click(); };
}

BrowserWindow::BrowserWindow()
{
    root = freshDir(QStringLiteral("pictures"));
    writeJpeg(root + "/a.jpg", 64, 48);
    writeJpeg(root + "/b.jpg", 64, 48);
    writeCam(root + "/c.cam", 64, 48);
    writeJpeg(root + "/d.jpg", 48, 64);
    writeProps(root + "/a.jpg", Props{QStringLiteral("Alpha"), {}, {QStringLiteral("sun")}, 0});
    writeProps(root + "/c.cam", Props{QStringLiteral("Gamma"), {}, {}, 1});
    QDir(root).mkdir(QStringLiteral("empty"));
    QDir(root).mkdir(QStringLiteral("full"));
    writeJpeg(root + "/full/x.jpg", 32, 32);

    // Each question consumes one character from the front of confirmAnswers. For example, "ya"
    // answers Yes, then Yes to All, and any later question gets No. Once yesToAll is set, it stays
    // set.
    form.ConfirmQuestion = [this](const QString& first, const QString& second, bool& yesToAll) {
        questions << first + QLatin1Char('|') + second;
        const QChar answer = confirmAnswers.isEmpty() ? QLatin1Char('n') : confirmAnswers.front();
        confirmAnswers.remove(0, 1);
        yesToAll = yesToAll || answer == QLatin1Char('a');
        return answer != QLatin1Char('n');
    };
    form.InitMainWindow({});
    form.resize(800, 600);
    form.show();
    form.PicturesonDisk1Click();
    showInTree(root);
}

// The body runs before the members are destroyed, so loading is stopped while the form is still
// whole.
BrowserWindow::~BrowserWindow() { form.DiskManager->StopLoading(); }

void BrowserWindow::showInTree(const QString& folder)
{
    auto* model = qobject_cast<QFileSystemModel*>(form.directoryoutline1->model());
    // The folder model may learn of a folder made a moment ago only once
    // its background reader has listed the parent.
    QModelIndex index = model->index(QDir::cleanPath(folder));
    // Retries up to 500 times, 10 ms apart, which is about five seconds. If the folder never
    // appears, an invalid index is set.
    for (int i = 0; i < 500 && !index.isValid(); ++i) {
        QTest::qWait(10);
        index = model->index(QDir::cleanPath(folder));
    }
    form.directoryoutline1->setCurrentIndex(index);
}

QString BrowserWindow::treeFolder() const
{
    auto* model = qobject_cast<QFileSystemModel*>(form.directoryoutline1->model());
    return model->filePath(form.directoryoutline1->currentIndex());
}

int BrowserWindow::indexOf(const QString& name) const
{
    const timagecollection& entries = form.DiskManager->Collection();
    // The collection is 1-based, so 0 is free to mean "not found".
    for (int i = 1; i <= entries.Count(); ++i)
        if (QDir(entries.FileName(i)).dirName() == name)
            return i;
    return 0;
}

void BrowserWindow::click(const QString& name, Qt::KeyboardModifiers modifiers)
{
    const int index = indexOf(name);
    if (index == 0) {
        ADD_FAILURE() << "no entry " << name.toStdString();
        return;
    }
    TDrawGrid1* grid = form.DrawGrid12;
    // Cells are laid out row by row. With 4 columns, index 6 maps to column 1, row 1. A column
    // count of 0 is treated as 1 to avoid division by zero.
    const int columns = std::max(1, grid->ColCount());
    const QRect cell = grid->CellRect((index - 1) % columns, (index - 1) / columns);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

void BrowserWindow::select(const QStringList& names)
{
    // Clears the selection first, so Ctrl-clicks leave exactly the named entries selected.
    form.DiskManager->SelectNone();
    for (const QString& name : names)
        click(name, Qt::ControlModifier);
}

QStringList BrowserWindow::listed() const
{
    QStringList names;
    const timagecollection& entries = form.DiskManager->Collection();
    for (int i = 1; i <= entries.Count(); ++i)
        names << QDir(entries.FileName(i)).dirName();
    return names;
}

} // namespace lumvane::test
