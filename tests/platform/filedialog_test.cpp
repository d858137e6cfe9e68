// The columns of Qt's own file dialog show whole names, sizes, types and dates.

#include "platform/ui/filedialogcolumns.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Installs the column filter on the whole application for the object's lifetime. The dialogs
// created in the test are filtered, and the filter is removed even when an assertion leaves early.
struct Installed {
    FileDialogColumns filter;
    Installed() { qApp->installEventFilter(&filter); }
    ~Installed() { qApp->removeEventFilter(&filter); }
};

} // namespace

TEST(FileDialogColumns, EveryCellOfAFolderShowsWhole)
{
    const QString dir = test::freshDir("filedialog");
    // Names and sizes of different lengths, plus a folder, give four rows whose cells differ in
    // width.
    test::writeFile(dir + "/15Dec26003.JPG", QByteArray(15600, 'x'));
    test::writeFile(dir + "/Holiday at the beach 0001.jpg", QByteArray(2 * 1024 * 1024, 'y'));
    test::writeFile(dir + "/notes.txt", "n");
    QDir(dir).mkdir("Holiday Pictures");

    struct Case {
        const char* how;
        QFileDialog::AcceptMode mode;
    };
    const Case cases[] = {{"open", QFileDialog::AcceptOpen}, {"save", QFileDialog::AcceptSave}};
    const Installed installed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QFileDialog dialog(nullptr, QString(), dir);
        // A non-native dialog has a QTreeView named "treeView" that can be inspected.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(c.mode);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>("treeView");
        ASSERT_NE(view, nullptr);
        // The rows arrive asynchronously, so the test waits up to five seconds for all four.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == 4; }, 5000));
        // The fitting follows the rows' arrival.
        QTest::qWait(50);
        const QHeaderView* header = view->header();
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(column);
            // Each section must be at least its size hint and at least as wide as the text of
            // every cell in its column.
            EXPECT_GE(header->sectionSize(column), static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column));
            for (int row = 0; row < 4; ++row) {
                const QModelIndex cell = view->model()->index(row, column, view->rootIndex());
                const QString text = cell.data().toString();
                EXPECT_GE(header->sectionSize(column), view->fontMetrics().horizontalAdvance(text)) << qPrintable(text);
            }
        }
        // The columns fit inside the dialog, which has grown for them.
        EXPECT_LE(header->length(), view->viewport()->width() + 1) << dialog.width() << " on a screen "
                                                                   << dialog.screen()->availableGeometry().width();
    }
}
