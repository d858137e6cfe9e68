/*
 * Copies a card's files into the folder the naming scheme gives and can then empty the card.
 * ImportFromCard waits until the drive letter's folder (or its DCIM folder) exists, asking the
 * user each time it does not. copyDcimFiles then copies the numbered DCIM folders' pictures one by
 * one under the naming scheme, or CopyCompleteCard copies the whole tree. Both paths flush their
 * copies together afterwards, and each copy the flush loses moves from imported to failed.
 * Deletion comes only after a run with no failure, and only below a root that CardDeleteAllowed
 * accepts.
 */
#include "editions/mass-storage/import/driveimport.h"

#include "app/autocapture/cardcapture.h"
#include "app/autocapture/drivehelpers.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace lumvane::md {

namespace {

// The text after the last '/', or the whole path when there is none, since lastIndexOf then gives
// -1: "/card/DCIM/IMG_1.JPG" gives "IMG_1.JPG".
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// QFileInfo gives an empty canonical path for a folder that does not exist, which
// CardDeleteAllowed treats as a refusal.
QString canonical(const QString& folder) { return QFileInfo(fs::withoutSlash(folder)).canonicalFilePath(); }

// The pictures and movies of the numbered folders of the DCIM folder.
QStringList dcimFiles(const QString& dcim)
{
    QStringList folders;
    ListNumberedFolders(folders, dcim);
    QStringList files;
    for (const QString& folder : folders)
        ListPictureFiles(folder, files, true);
    return files;
}

// Copies the DCIM files one by one under the scheme's names. False when
// the user cancelled at an overwrite question.
bool copyDcimFiles(const QStringList& files, tcardcapturedata& settings, tmdfilenamer& names, timportpanel& panel,
                   timportrun& run, std::vector<CopiedFile>& written, bool& someNotSaved)
{
    const int count = static_cast<int>(files.size());
    // Under a numbering scheme, Next is drawn for every file, even one later skipped; Written is
    // called only after a copy succeeds.
    tnumberrun numbers = names.PictureNumbers();
    for (int k = 1; k <= count; ++k) {
        const QString& card = files.at(k - 1);
        const QString name = fileNameOf(card);
        // The last three characters of the card path: "IMG_0001.JPG" gives "JPG".
        const QString extension = card.right(3);
        // The camera-name scheme keeps the card's name with number 0; any other scheme takes the
        // next number and no camera name.
        const QString target = settings.namingScheme == nsCameraName
                                   ? names.MakeFileName(0, mkPicture, name, extension)
                                   : names.MakeFileName(numbers.Next(), mkPicture, QString(), extension);
        const QString existing = fs::existingPath(target);
        bool copy = true;
        if (!existing.isEmpty()) {
            // An existing file with the card file's bytes counts as copied: nothing is written,
            // and the file is in neither imported nor the flush list.
            if (SameFileContents(card, existing)) {
                copy = false;
            } else {
                // Yes overwrites and Cancel ends the whole copy at once. No keeps the old file and
                // marks the run, so a later delete asks first.
                const PromptButton answer =
                    ask(PromptKind::Confirmation, QStringLiteral("File ") + target + QStringLiteral(" already exists. Overwrite?"),
                        YesButton | NoButton | CancelButton, YesButton);
                if (answer == CancelButton)
                    return false;
                if (answer != YesButton) {
                    copy = false;
                    someNotSaved = true;
                }
            }
        }
        if (copy) {
            // An existing file is overwritten at the path fs::existingPath reported for it.
            const QString to = existing.isEmpty() ? target : existing;
            // A name that UsableCardName rejects is never copied and counts as failed, like a copy
            // error.
            if (UsableCardName(name) && CopyFileChecked(card, to, false)) {
                run.imported.append(to);
                written.emplace_back(card, to);
                numbers.Written();
            } else {
                run.failed.append(card);
            }
        }
        // The count shown is what is left: of 10 files, 7 remain after the third.
        panel.SetAutoCaptureState(2, count - k);
    }
    return true;
}

} // namespace

QString CardDriveFolder(uint8_t letter)
{
    // Lower case is upper-cased first: 'e' becomes 'E' and maps to drive number 5, 'A' to 1 and
    // 'Z' to 26.
    const QChar upper = QChar(QLatin1Char(static_cast<char>(letter))).toUpper();
    if (upper < QLatin1Char('A') || upper > QLatin1Char('Z'))
        return QString();
    return CardDriveRoot(upper.unicode() - 'A' + 1);
}

bool CardDeleteAllowed(const QString& root)
{
    // The checks compare resolved paths, so a link to "/" or to the home folder is refused like
    // the folder itself.
    const QString real = canonical(root);
    if (real.isEmpty() || real == QStringLiteral("/"))
        return false;
    const QString home = canonical(QDir::homePath());
    // The appended '/' keeps a sibling from matching: real "/home" lies above home "/home/u" and
    // is refused, while real "/ho" is not.
    if (!home.isEmpty() && (home == real || home.startsWith(real + QLatin1Char('/'))))
        return false;
    for (const drives::Drive& drive : drives::list())
        if (canonical(drive.root) == real)
            return true;
    return false;
}

void DeleteCardPictures(tcardcapturedata& settings, const QString& folder)
{
    // A false result is turned into an exception, so both it and any thrown error end in the same
    // message.
    try {
        if (!DeleteFilesRecursive(fs::withSlash(folder), QStringLiteral("*")))
            throw Error(QStringLiteral("Cannot delete"));
    } catch (...) {
        showMessage(QStringLiteral("Cannot delete pictures - It is likely that this function is not supported on "
                                   "your camera. Lumvane will not attempt to delete any pictures; please remove "
                                   "manually"));
        // With the setting off, later runs do not try to delete again.
        settings.deleteAfterImport = 0;
    }
}

std::vector<CopiedFile> CopyCompleteCard(const QString& source, const QString& target, QStringList& list,
                                         QStringList& failed)
{
    std::vector<CopiedFile> written = CopyFolderTree(source, target, &failed, false);
    for (const CopiedFile& file : written)
        if (file.second.right(4).toLower() == QStringLiteral(".jpg"))
            list.append(file.second);
    return written;
}

QString FailedFilesText(const QStringList& failed, bool deleteOn)
{
    // At most ten names are listed: 13 failures give ten lines and "... and 3 more".
    constexpr qsizetype shown = 10;
    QString text = QStringLiteral("Some files could not be copied:\n") + failed.mid(0, shown).join(QLatin1Char('\n'));
    if (failed.size() > shown)
        text += QStringLiteral("\n... and %1 more").arg(failed.size() - shown);
    if (deleteOn)
        text += QStringLiteral("\nNothing was deleted from the card.");
    return text;
}

timportrun ImportFromCard(tcardcapturedata& settings, tmdfilenamer& names, timportpanel& panel)
{
    timportrun run;
    // Letter 0 means no drive is set up; the run returns with end NotStarted.
    if (settings.driveLetter == 0) {
        showMessage(QStringLiteral("The USB / Card us not set up. Click \"Preferences\" to configure."));
        return run;
    }
    const bool dcf = settings.dcfCapture != 0;
    QString root;
    QString source;
    // Each pass asks the drive map again. A missing folder sets waiting state 0 and asks the user,
    // and Cancel returns with end still NotStarted.
    for (;;) {
        root = CardDriveFolder(settings.driveLetter);
        source = root.isEmpty() ? QString() : dcf ? fs::existingPath(root + QStringLiteral("DCIM")) : root;
        if (!source.isEmpty() && fs::isFolder(source))
            break;
        panel.SetAutoCaptureState(0, 0);
        if (ask(PromptKind::Information, QStringLiteral("Connect USB or insert card"), OkButton | CancelButton,
                OkButton) != OkButton)
            return run;
    }
    source = fs::withSlash(source);
    panel.SetAutoCaptureState(1, 0);
    // Copied is set before copying starts; failedEnd or the delete question may change it later.
    run.end = ImportEnd::Copied;

    // The copies are flushed to disk together once the copying is over.
    std::vector<CopiedFile> written;
    // Called once after each copy path, because the flush losses are known only when the flush is
    // done.
    const auto flushWritten = [&] {
        for (const CopiedFile& lost : FlushCopies(written)) {
            run.failed.append(lost.first);
            run.imported.removeAll(lost.second);
        }
    };
    // Returns a copy of run with end Failed; when deleting is on, the message adds that nothing
    // was deleted.
    const auto failedEnd = [&] {
        warningBox(FailedFilesText(run.failed, settings.deleteAfterImport != 0));
        run.end = ImportEnd::Failed;
        return run;
    };
    QString target;
    bool someNotSaved = false;
    if (dcf) {
        const QStringList files = dcimFiles(source);
        panel.SetAutoCaptureState(2, static_cast<int>(files.size()));
        target = names.MakeFileName(0, mkFolder, QString(), QString());
        names.MakeDailyFolder();
        // An empty card ends at state 3 with end Copied and no folder shown.
        if (files.isEmpty()) {
            panel.SetAutoCaptureState(3, 0);
            return run;
        }
        // Cancel at a question leaves the browser and the card as they are.
        const bool completed = copyDcimFiles(files, settings, names, panel, run, written, someNotSaved);
        flushWritten();
        // Failures met before the Cancel are still reported through failedEnd.
        if (!completed)
            return run.failed.isEmpty() ? run : failedEnd();
    } else {
        target = names.MakeFileName(0, mkFolder, QString(), QString());
        names.MakeDailyFolder();
        // Only ".jpg" copies enter imported on this path; other files are written but not listed.
        written = CopyCompleteCard(source, target, run.imported, run.failed);
        flushWritten();
    }

    // A folder that could not be made is not shown (its copies have failed).
    if (fs::isFolder(target))
        panel.ShowImportedFolder(target);
    // Any failure, from copying or from the flush, stops the delete.
    if (!run.failed.isEmpty())
        return failedEnd();
    if (settings.deleteAfterImport) {
        // The user is asked only when some overwrite was declined; any answer but Yes ends with
        // Stopped and leaves the card untouched.
        if (someNotSaved &&
            ask(PromptKind::Confirmation,
                QStringLiteral("Some pictures were not saved. Are you sure you want to delete them?"),
                YesButton | NoButton | CancelButton, YesButton) != YesButton) {
            run.end = ImportEnd::Stopped;
            return run;
        }
        // The check runs on the drive folder, while the delete empties source, which is the DCIM
        // folder for a DCF card.
        if (CardDeleteAllowed(root))
            DeleteCardPictures(settings, source);
        else
            warningBox(QStringLiteral("Nothing was deleted: the card drive stands for ") + root +
                       QStringLiteral(", which is not a card that can be emptied."));
    }
    return run;
}

} // namespace lumvane::md
