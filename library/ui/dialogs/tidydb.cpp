/*
 * Builds the clean-up dialog and runs it. OKBtnClick collects every folder under the chosen
 * drive's root, then calls TidyFolder on each; TidyFolder deletes properties files whose JPG or
 * CAM picture no longer exists. The run is synchronous and pumps events after each folder. It
 * cannot be stopped, so while running_ is set, reject only marks a close as pending. A guard
 * object in OKBtnClick restores the cursor, writes the final status, clears running_ and carries
 * out the pending close, also when the walk throws.
 */
#include "library/ui/dialogs/tidydb.h"

#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "platform/fs.h"
#include "platform/edition.h"
#include "platform/fs_tree.h"
#include "platform/fs_names.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>

namespace lumvane {

Ttidydb::Ttidydb(QWidget* parent)
    : TFixedDialog("tidydb", QStringLiteral("Compress Properties Database"), 388, 174, parent)
{
    Label1 = PlaceLabel(this, "Label1", QRect(8, 8, 372, 36),
                        QStringLiteral("This procedure removes Picture Properties Files that are no longer in use"),
                        Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label2 = PlaceLabel(this, "Label2", QRect(40, 54, 100, 24), QStringLiteral("Select Drive :"));
    DriveComboBox1 = Place<TDriveComboBox>(this, "DriveComboBox1", QRect(144, 52, 200, 26));
    Label3 = PlaceLabel(this, "Label3", QRect(8, 86, 372, 20), QString(), Qt::AlignCenter);
    Label4 = PlaceLabel(this, "Label4", QRect(8, 108, 372, 20), QString(), Qt::AlignCenter);
    OKBtn = PlaceButton(this, "OKBtn", QRect(112, 140, 75, 25), QStringLiteral("Compress"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(200, 140, 75, 25), QStringLiteral("Close"));
    OKBtn->setDefault(true);
    // Shows a count of zero before the first run.
    ShowCount();
    OnClick(OKBtn, [this] { OKBtnClick(); });
    // Close goes through reject, so a click during a run defers the close just as Escape does.
    OnClick(CancelBtn, [this] { reject(); });
}

void Ttidydb::Execute()
{
    DriveComboBox1->Reload();
    exec();
}

void Ttidydb::reject()
{
    // A running clean-up is never cut short: the dialog closes once it is done.
    if (running_)
        closePending_ = true;
    else
        done(mrCancel);
}

void Ttidydb::ShowCount() { Label4->setText(QStringLiteral("Number of files removed : %1").arg(removed_)); }

void Ttidydb::OKBtnClick()
{
    if (running_)
        return;
    running_ = true;
    removed_ = 0;
    ShowCount();
    // MD-Lumvane shows the hourglass for the whole run.
    const bool hourglass = Edition::isMD();
    if (hourglass)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Finish {
        Ttidydb* self;
        bool hourglass;
        ~Finish()
        {
            if (hourglass)
                QGuiApplication::restoreOverrideCursor();
            self->Label3->setText(QStringLiteral("Finished Compressing"));
            self->running_ = false;
            if (self->closePending_) {
                self->closePending_ = false;
                self->done(mrCancel);
            }
        }
    } finish{this, hourglass};
    Label3->setText(QStringLiteral("Building directory list..."));
    QStringList folders;
    // With no drive root there are no folders, and the run finishes at once.
    if (!DriveComboBox1->Root().isEmpty())
        CollectFolders(folders, DriveComboBox1->Root());
    for (const QString& folder : folders) {
        Label3->setText(QStringLiteral("Searching ") + folder);
        TidyFolder(folder);
        // Pumping here keeps the labels painted and lets a Close click register, but the walk
        // still goes on to the last folder.
        QCoreApplication::processEvents();
    }
}

void Ttidydb::CollectFolders(QStringList& list, const QString& folder) { list += fs::collectFolders(folder); }

void Ttidydb::TidyFolder(const QString& folder)
{
    const QString base = fs::withSlash(folder);
    for (const QString& name : fs::listFilesWithHidden(base, QStringLiteral("*.KX?"))) {
        const QString ext = UpperExtension(name);
        QString picture;
        if (ext == QLatin1String(".KXC"))
            picture = QStringLiteral("CAM");
        else if (ext == QLatin1String(".KXJ"))
            picture = QStringLiteral("JPG");
        else
            continue;  // movies' properties files are left alone
        const QString path = base + name;
        // A properties file "A.KXJ" belongs to "A.JPG"; when that picture exists in any letter
        // case, the properties file is kept.
        if (fs::existsIgnoringCase(base + name.left(name.size() - 3) + picture))
            continue;
        if (fs::fileSize(path) != kPicPropRecordSize)
            continue;  // not a properties file, whatever its name
        // A file that cannot be removed is neither counted nor reported.
        if (fs::removeFile(path)) {
            ++removed_;
            ShowCount();
        }
    }
}

} // namespace lumvane
