#include "platform/ui/filedialogcolumns.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace lumvane {

namespace {

constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;
// Room around a cell's text (the view's margins and the sort arrow).
constexpr int kCellPadding = 24;

// The dialog's detail view; none when Qt's own dialog is not the one in use.
QTreeView* detailView(QFileDialog& dialog)
{
    return dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
}

// The width a column needs for texts of its kind that the folder may not
// hold yet, so that a folder read later seldom needs more.
int typicalWidth(const QTreeView& view, int column)
{
    const QFontMetrics metrics = view.fontMetrics();
    const QLocale locale;
    switch (column) {
    case kSizeColumn: return metrics.horizontalAdvance(locale.formattedDataSize(999 * 1024 * 1024 + 900 * 1024));
    case kTypeColumn: return metrics.horizontalAdvance(QStringLiteral("JPEG image"));
    case kDateColumn:
        return metrics.horizontalAdvance(
            locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat));
    default: return 0;
    }
}

} // namespace

void FileDialogColumns::Fit(QFileDialog& dialog)
{
    QTreeView* view = detailView(dialog);
    if (!view || !view->model())
        return;
    QHeaderView* header = view->header();
    // The widest cell each column shows (the tree view keeps this protected).
    const QAbstractItemView& cells = *view;
    for (int column = kSizeColumn; column <= kDateColumn && column < header->count(); ++column) {
        const int wanted = std::max({cells.sizeHintForColumn(column), header->sectionSizeHint(column),
                                     typicalWidth(*view, column) + kCellPadding});
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
    }
    // Names are never cut for a column of their own further right.
    const int names = cells.sizeHintForColumn(0);
    if (header->sectionSize(0) < names)
        header->resizeSection(0, names);
    if (!dialog.isVisible())
        return;
    // The dialog grows to show the columns, as far as the screen allows.
    const int columns = header->length() + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth();
    const int missing = columns - view->width();
    if (missing <= 0)
        return;
    const QScreen* screen = dialog.screen();
    const int room = screen ? screen->availableGeometry().width() - dialog.frameGeometry().width() : missing;
    if (room > 0)
        dialog.resize(dialog.width() + std::min(missing, room), dialog.height());
}

bool FileDialogColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (!dialog)
        return false;
    Fit(*dialog);
    // A folder's entries arrive after the dialog shows, and again on each
    // change of folder: the columns are fitted once they are in.
    static const char* const hooked = "lumvaneColumnsHooked";
    QTreeView* view = detailView(*dialog);
    if (view && view->model() && !dialog->property(hooked).toBool()) {
        dialog->setProperty(hooked, true);
        const auto fitSoon = [dialog] { QTimer::singleShot(0, dialog, [dialog] { Fit(*dialog); }); };
        QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, dialog, fitSoon);
        QObject::connect(view->model(), &QAbstractItemModel::layoutChanged, dialog, fitSoon);
        QObject::connect(view->model(), &QAbstractItemModel::modelReset, dialog, fitSoon);
    }
    return false;
}

} // namespace lumvane
