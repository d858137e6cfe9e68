/*
 * Builds the widgets the catalogue dialogs share and converts between a plain-text box and a list
 * of lines. Dialogs create children at fixed geometry through Place and its variants, wire buttons
 * through OnClick so each click runs under guarded, and close with TFixedDialog's results.
 * TDirectoryListBox keeps its chosen folder under root_, so SetRoot comes before SetDirectory;
 * each change refills the list and reports through OnChange.
 */
#include "library/ui/dialogs/dialogkit.h"

#include "platform/drivemap.h"
#include "platform/fs.h"
#include "platform/guard.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextDocument>

#include <algorithm>

namespace lumvane {

QStringList MemoLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    // Walks from one "\n" to the next; a trailing "\n" leaves start at text.size(), so no empty
    // last line is added. For "a\r\nb": end 2, stop drops to 1, giving "a"; then no more "\n",
    // giving "b".
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            lines.append(text.mid(start));
            break;
        }
        qsizetype stop = end;
        // Only a single "\r" directly before the "\n" is dropped; a "\r" anywhere else stays in
        // the line.
        if (stop > start && text[stop - 1] == QLatin1Char('\r'))
            --stop;
        lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

QString MemoText(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

QString MemoContents(const QPlainTextEdit& memo)
{
    // The document's plain text would turn no-break spaces into spaces.
    QString text = memo.document()->toRawText();
    // The raw text separates blocks with U+2029 and may hold U+2028; both become "\n" so MemoLines
    // can split them.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QGroupBox* PlaceGroup(QWidget* parent, const char* name, const QRect& geometry, const QString& caption)
{
    return Place<QGroupBox>(parent, name, geometry, caption);
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text, Qt::Alignment align)
{
    QLabel* label = Place<QLabel>(parent, name, geometry, text);
    label->setAlignment(align);
    return label;
}

QString TPathLabel::shownText() const { return fontMetrics().elidedText(text(), elide_, contentsRect().width()); }

void TPathLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    // When nothing was elided the label paints as usual; otherwise the frame and the elided text
    // are drawn by hand, keeping the alignment and foreground colour.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), shown);
}

QFrame* PlaceBevel(QWidget* parent, const QRect& geometry)
{
    QFrame* bevel = Place<QFrame>(parent, "Bevel1", geometry);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QRect& geometry, const QString& caption)
{
    QPushButton* button = Place<QPushButton>(parent, name, geometry, caption);
    button->setAutoDefault(false);
    return button;
}

void OnClick(QPushButton* button, std::function<void()> handler)
{
    // The lambda owns the moved handler; with the button as context, the connection ends when the
    // button is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [handler = std::move(handler)] { guarded(handler); });
}

TFixedDialog::TFixedDialog(const char* name, const QString& caption, int width, int height, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    setFixedSize(width, height);
    setModal(true);
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent)
{
    // The tooltip follows the chosen entry, also when a caller respells it.
    const auto whole = [this] { setToolTip(currentText()); };
    connect(this, &QComboBox::currentIndexChanged, this, whole);
    connect(model(), &QAbstractItemModel::dataChanged, this, whole);
    Reload();
}

void TDriveComboBox::Reload()
{
    // Saved before clear(), which drops the current index; the same root is chosen again if still
    // listed, else the first entry, else none (-1).
    const QString chosen = Root();
    clear();
    for (const drives::Drive& d : drives::list())
        addItem(QStringLiteral("%1: [%2]").arg(d.letter.toLower(), d.root), d.root);
    const int index = findData(chosen);
    setCurrentIndex(index >= 0 ? index : (count() > 0 ? 0 : -1));
    // The list shows every entry whole, however narrow the box is.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
    // Widest text plus four frame widths, a scroll bar and 16 px: a 200 px entry with frame 1 and
    // scroll bar 16 gives 200 + 4 + 16 + 16 = 236.
    view()->setMinimumWidth(widest + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 16);
}

QRect TDriveComboBox::textRect() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString TDriveComboBox::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, textRect().width());
}

void TDriveComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The frame and arrow are drawn first from the full option; only then is the label drawn with
    // the elided text.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QString TDriveComboBox::Root() const { return currentData().toString(); }

void TDriveComboBox::SetRootOf(const QString& folder)
{
    const int index = findData(drives::driveOf(folder).root);
    if (index >= 0)
        setCurrentIndex(index);
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        guarded([&] {
            SetDirectory(item->data(Qt::UserRole).toString());
        });
    });
}

void TDirectoryListBox::SetRoot(const QString& root)
{
    root_ = fs::withSlash(root);
    SetDirectory(root_);
}

void TDirectoryListBox::SetDirectory(const QString& folder)
{
    const QString chosen = fs::withSlash(folder);
    // A folder not starting with root_ falls back to root_, so the list never rises above the
    // root; OnChange fires even when the folder is unchanged.
    folder_ = chosen.startsWith(root_) ? chosen : root_;
    Fill();
    if (OnChange)
        OnChange(folder_);
}

void TDirectoryListBox::Fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain from the root down to the chosen folder, each one step further in.
    QString path = root_;
    int depth = 0;
    auto add = [&](const QString& text, const QString& target, const QIcon& icon, int indent) {
        auto* item = new QListWidgetItem(icon, QString(indent * 2, QLatin1Char(' ')) + text, this);
        item->setData(Qt::UserRole, target);
        return item;
    };
    add(root_, root_, open, 0);
    // For root "c:/" and folder "c:/a/b/" the chain is "c:/", then "a" at indent 1 holding
    // "c:/a/", then "b" at indent 2 holding "c:/a/b/".
    const QStringList parts = folder_.mid(root_.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        path += part + QLatin1Char('/');
        add(part, path, open, ++depth);
    }
    setCurrentRow(count() - 1);
    QStringList subs = fs::listSubfolders(folder_);
    // ".." is dropped so only real subfolders follow, sorted by fs::nameLess and indented one step
    // below the chosen folder.
    subs.removeAll(QStringLiteral(".."));
    std::sort(subs.begin(), subs.end(), fs::nameLess);
    for (const QString& sub : subs)
        add(sub, folder_ + sub + QLatin1Char('/'), closed, depth + 1);
}

} // namespace lumvane
