/*
 * Keeps a non-modal, always-on-top log window. Callers append text with AddLine, which splits it
 * into lines and drops any line equal to the one before. Lines reads the list back, and the Save
 * button uses it to write a UTF-8 text file through the replaceable SaveDialog hook. The window
 * places itself once, at its first show, near the top right of the screen's free area.
 */
#include "app/ftp/ftpprogress.h"

#include "library/ui/dialogs/dialogkit.h"
#include "platform/fs.h"

#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace lumvane {

TFTPprogress::TFTPprogress(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FTPprogress"));
    setWindowTitle(QStringLiteral("FTP Progress"));
    setModal(false);
    setFixedSize(516, 318);
    ListBox1 = Place<QListWidget>(this, "ListBox1", QRect(8, 8, 500, 269));
    // Long lines scroll sideways rather than losing their end.
    ListBox1->setTextElideMode(Qt::ElideNone);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Button2 = PlaceButton(this, "Button2", QRect(352, 285, 75, 25), QStringLiteral("Save"));
    Button1 = PlaceButton(this, "Button1", QRect(433, 285, 75, 25), QStringLiteral("Close"));
    OnClick(Button1, [this] { Button1Click(); });
    OnClick(Button2, [this] { Button2Click(); });
    SaveDialog = [this] { return QFileDialog::getSaveFileName(this, QStringLiteral("Save")); };
}

void TFTPprogress::AddLine(const QString& text)
{
    // A reply of several lines becomes several list lines.
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        const int count = ListBox1->count();
        if (count > 0 && ListBox1->item(count - 1)->text() == line)
            continue;
        ListBox1->addItem(line);
    }
    ListBox1->scrollToBottom();
}

void TFTPprogress::Clear() { ListBox1->clear(); }

QStringList TFTPprogress::Lines() const
{
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines << ListBox1->item(i)->text();
    return lines;
}

void TFTPprogress::Button1Click() { hide(); }

void TFTPprogress::showEvent(QShowEvent* event)
{
    // Placed once; where the user moves it afterwards, it stays.
    if (!placed_ && screen()) {
        placed_ = true;
        constexpr int margin = 16;
        const QRect area = screen()->availableGeometry();
        // Example: a free area 0..1919 wide and a frame 532 wide give x = 1920 - 532 - 16 = 1372.
        // std::max keeps the left edge on screen when the frame is wider than the area.
        move(std::max(area.left(), area.right() + 1 - frameGeometry().width() - margin), area.top() + margin);
    }
    QDialog::showEvent(event);
}

void TFTPprogress::Button2Click()
{
    // With no SaveDialog set, Save does nothing.
    const QString name = SaveDialog ? SaveDialog() : QString();
    if (name.isEmpty())
        return;
    QByteArray text;
    for (const QString& line : Lines())
        text += line.toUtf8() + '\n';
    fs::writeFileAtomic(name, text, false);
}

} // namespace lumvane
