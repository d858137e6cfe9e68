/*
 * Deletes the empty folders directly inside one chosen folder. The path comes from the text box,
 * typed or picked with the ">" button. "Remove" first refuses an empty box, a missing folder and a
 * drive root. It then tries to remove each listed subfolder, counting what went and what stayed,
 * and shows both counts in the label. The counts are kept for Deleted() and Skipped().
 */
#include "app/browser/deleteempty.h"

#include "platform/drivemap.h"
#include "platform/fs.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace lumvane {

namespace {

// Execute puts this text back each time, because Remove replaces the label with its counts.
const char* const kIntro = "This will remove all empty folders in the folder shown below";

} // namespace

Tdeleteempty::Tdeleteempty(QWidget* parent)
    : TFixedDialog("deleteempty", QStringLiteral("Delete Empty Folders"), 393, 137, parent)
{
    PlaceBevel(this, QRect(8, 8, 377, 85));
    Label1 = PlaceLabel(this, "Label1", QRect(16, 16, 361, 32), QString::fromLatin1(kIntro), Qt::AlignCenter);
    Label1->setWordWrap(true);
    Edit1 = Place<QLineEdit>(this, "Edit1", QRect(16, 56, 329, 24));
    SpeedButton1 = PlaceButton(this, "SpeedButton1", QRect(350, 56, 27, 24), QStringLiteral(">"));
    SpeedButton1->setToolTip(QStringLiteral("Choose the folder"));
    Button1 = PlaceButton(this, "Button1", QRect(114, 102, 75, 25), QStringLiteral("Remove"));
    Button2 = PlaceButton(this, "Button2", QRect(204, 102, 75, 25), QStringLiteral("Close"));
    Button1->setDefault(true);
    OnClick(SpeedButton1, [this] { SpeedButton1Click(); });
    OnClick(Button1, [this] { Button1Click(); });
    // Close and the window's own closing both end exec(); Close returns mrOk, though no caller
    // shown reads the result.
    OnClick(Button2, [this] { done(mrOk); });
}

// The folder is always stored with a trailing slash, so Remove can append subfolder names straight
// to it.
void Tdeleteempty::setFolder(const QString& folder) { Edit1->setText(fs::withSlash(folder)); }

void Tdeleteempty::Execute(const QString& folder)
{
    Label1->setText(QString::fromLatin1(kIntro));
    setFolder(folder);
    Edit1->setFocus();
    exec();
}

void Tdeleteempty::SpeedButton1Click()
{
    const QString start = Edit1->text();
    // ChooseFolder, when set, stands in for the system dialog. Either one returns an empty string
    // on cancel, which leaves the box unchanged.
    const QString chosen = ChooseFolder ? ChooseFolder(start)
                                        : QFileDialog::getExistingDirectory(this, QString(), start,
                                                                            QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void Tdeleteempty::Button1Click()
{
    const QString folder = Edit1->text().trimmed();
    // Only the folders inside the one named are looked at; a drive's root
    // (the file system's root among them) is never cleaned up wholesale.
    if (folder.isEmpty()) {
        warningBox(QStringLiteral("Please enter the folder whose empty folders are to be removed"));
        return;
    }
    if (!fs::isFolder(folder)) {
        showMessage(folder + QStringLiteral(" does not exist"));
        return;
    }
    // canonicalFilePath resolves links, so a folder that leads to "/" is refused as well as a path
    // spelled "/".
    if (drives::isDriveRoot(folder) || QFileInfo(folder).canonicalFilePath() == QLatin1String("/")) {
        warningBox(folder + QStringLiteral(" is the root of a drive -- please choose a folder inside it"));
        return;
    }
    // The counts cover only the latest click, not the whole dialog session.
    deleted_ = 0;
    skipped_ = 0;
    const QString base = fs::withSlash(folder);
    for (const QString& name : fs::listSubfolders(base)) {
        if (name == QLatin1String(".."))
            continue;
        // rmdir removes a folder only when it is empty.
        if (QDir().rmdir(base + name))
            ++deleted_;
        else
            ++skipped_;
    }
    Label1->setText(QStringLiteral("%1 empty folders deleted. %2 folders skipped").arg(deleted_).arg(skipped_));
}

} // namespace lumvane
