/*
 * Copies pictures from a camera drive or card reader into the AutoCapture output folder in one
 * run. AutoCaptureCard waits until the configured drive shows a DCIM folder. It then copies either
 * the whole DCIM tree or only the numbered-folder pictures under fresh numbered names or their
 * original names. All copies are flushed and verified before anything is deleted from the card.
 * Progress goes to a tautocapturepanel, and any unusable name or failed save throws before
 * deletion.
 */
#include "app/autocapture/cardcapture.h"

#include "app/autocapture/drivehelpers.h"
#include "app/browser/filecopy.h"
#include "platform/drivemap.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_lookup.h"
#include "platform/fs_names.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace lumvane {

namespace {

// Deletes the copied card files unless the drive stands for the system's
// root or the user's home folder.
void deleteFromCard(const std::vector<CopiedFile>& copied, const QString& driveRoot, const QString& dcim)
{
    // Canonical paths resolve links, so a drive root that is really / or the home folder is
    // refused even when it is reached through another path.
    const QString real = QFileInfo(driveRoot).canonicalFilePath();
    if (real == QStringLiteral("/") || real == QFileInfo(QDir::homePath()).canonicalFilePath()) {
        warningBox(QStringLiteral("Nothing was deleted: the card drive stands for ") + driveRoot +
                   QStringLiteral(", which AutoCapture does not delete from."));
        return;
    }
    DeleteCopiedFiles(copied, dcim);
}

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The copies are written without a flush each and flushed to disk together
// (one flush of the file system is far quicker than one per file), before
// anything is deleted from the card; a copy that did not reach the disk
// aborts the run as a copy that failed.
void flushCopies(std::vector<CopiedFile>& copied)
{
    // FlushCopies removes the failed entries from copied; only the first failure is named in the
    // error.
    std::vector<CopiedFile> lost = FlushCopies(copied);
    if (!lost.empty())
        throw Error(QStringLiteral("Error saving file ") + lost.front().second +
                    QStringLiteral(" -- AutoCapture Aborted"));
}

} // namespace

tnumberrun AutoCaptureNumbers(tfilenamer& namer)
{
    // The naming kind is read at each call, so it follows nameByPrefix as it stands when a number
    // is needed.
    auto kind = [&namer]() -> uint8_t { return namer.AutoCapture.nameByPrefix ? nkAutoPrefix : nkAutoDate; };
    // The first callback makes today's folder and gives the name for number 0, used to notice a
    // new day. The second reports whether number n is taken in any of the JPG, CAM or AVI
    // spellings. Both capture namer by reference, so the run must not outlive it.
    return tnumberrun(
        [&namer, kind] {
            namer.MakeDailyFolder();
            return namer.MakeFileName(0, kind(), QString());
        },
        [&namer, kind](int32_t n) {
            return fs::anyExistsIgnoringCase({namer.MakeFileName(n, kind(), QStringLiteral("JPG")),
                                              namer.MakeFileName(n, kind(), QStringLiteral("CAM")),
                                              namer.MakeFileName(n, kind(), QStringLiteral("AVI"))});
        });
}

int NextFileNumber(tfilenamer& namer) { return AutoCaptureNumbers(namer).Next(); }

QString CardDriveRoot(int32_t drive)
{
    if (drive < 1 || drive > 26)
        return QString();
    // Drive codes 1..26 map to letters A..Z; for example, 3 gives 'C'.
    const QChar letter(QLatin1Char(static_cast<char>('A' + drive - 1)));
    for (const drives::Drive& d : drives::list())
        if (d.letter == letter)
            return d.root;
    return QString();
}

void AutoCaptureCard(tfilenamer& namer, tautocapturepanel& panel)
{
    const kx::tautocapturedata& settings = namer.AutoCapture;
    if (settings.drive <= 0) {
        showMessage(QStringLiteral("The USB / Card us not set up. Click \"Settings\" to configure."));
        return;
    }

    QString root;
    QString dcim;
    // Repeats until the drive holds a DCIM folder. Meanwhile the panel shows state 0, and Cancel
    // ends the run with nothing copied.
    for (;;) {
        root = CardDriveRoot(settings.drive);
        dcim = root.isEmpty() ? QString() : fs::existingPath(root + QStringLiteral("DCIM"));
        if (!dcim.isEmpty() && fs::isFolder(dcim))
            break;
        panel.SetAutoCaptureState(0, 0);
        if (ask(PromptKind::Information, QStringLiteral("Connect USB or insert card"), OkButton | CancelButton,
                OkButton) != OkButton)
            return;
    }
    dcim = fs::withSlash(dcim);
    panel.SetAutoCaptureState(1, 0);

    QString target;
    std::vector<CopiedFile> copied;
    if (settings.copyCompleteCard) {
        namer.MakeDailyFolder();
        target = namer.MakeFileName(0, nkFolder, QString());
        panel.SetCaptureLamp(true);
        // With a null failure list, any unusable name or failed copy throws instead of being
        // skipped, so deletion is never reached after a partial copy.
        copied = CopyFolderTree(dcim, target, nullptr, false);
        flushCopies(copied);
        if (settings.deleteFromCard)
            deleteFromCard(copied, root, dcim);
    } else {
        const QStringList files = ListDcimPictures(dcim);
        const int count = static_cast<int>(files.size());
        // State 2 carries the number of pictures still to copy, counting down after each file.
        panel.SetAutoCaptureState(2, count);
        namer.MakeDailyFolder();
        target = namer.MakeFileName(0, nkFolder, QString());
        // With no pictures, the daily folder is still made but the panel is not moved to state 3.
        if (count == 0)
            return;
        bool someNotSaved = false;
        tnumberrun numbers = AutoCaptureNumbers(namer);
        for (int k = 1; k <= count; ++k) {
            const QString& card = files.at(k - 1);
            const QString name = fileNameOf(card);
            if (!UsableCardName(name))
                throw Error(QStringLiteral("The card holds a file whose name cannot be used: ") + card +
                            QStringLiteral(" -- AutoCapture Aborted"));
            // A numbered name has just been found free in every spelling:
            // it is not looked up again.
            const bool numbered = !settings.keepOriginalNames;
            // Numbered targets take the card file's last three characters as their extension. For
            // example, "IMG_0001.JPG" keeps "JPG".
            const QString targetName =
                numbered ? namer.MakeFileName(numbers.Next(), settings.nameByPrefix ? nkAutoPrefix : nkAutoDate,
                                              card.right(3))
                         : target + name;
            bool copy = true;
            const QString existing = numbered ? QString() : fs::existingPath(targetName);
            if (!existing.isEmpty()) {
                // An identical existing copy counts as saved and is listed in copied, so it can
                // still be deleted from the card.
                if (SameFileContents(card, existing)) {
                    copy = false;
                    copied.emplace_back(card, existing);
                } else {
                    const PromptButton answer = ask(
                        PromptKind::Confirmation,
                        QStringLiteral("File ") + targetName + QStringLiteral(" already exists. Overwrite?"),
                        YesButton | NoButton | CancelButton, YesButton);
                    // Cancel ends the run before any flush or deletion.
                    if (answer == CancelButton)
                        return;
                    if (answer != YesButton) {
                        // A declined overwrite is not listed in copied, so deleteFromCard leaves
                        // that card file in place.
                        copy = false;
                        someNotSaved = true;
                    }
                }
            }
            bool saved = true;
            if (copy) {
                const QString folder = targetName.left(targetName.lastIndexOf(QLatin1Char('/')) + 1);
                // The copy's file name is lowercased while its folder keeps its case.
                const QString lower = folder + fileNameOf(targetName).toLower();
                const QString to = numbered ? lower : TargetPath(lower);
                saved = CopyFileChecked(card, to, false);
                if (saved) {
                    copied.emplace_back(card, to);
                    // The number is marked used only after a successful copy.
                    numbers.Written();
                }
            }
            // The count is updated before a failure is raised, so the panel reflects the file that
            // failed.
            panel.SetAutoCaptureState(2, count - k);
            if (!saved)
                throw Error(QStringLiteral("Error saving file ") + targetName +
                            QStringLiteral(" -- AutoCapture Aborted"));
        }
        flushCopies(copied);
        if (settings.deleteFromCard) {
            // After skipped overwrites, deletion needs another Yes. Any other answer ends the run
            // without state 3 or showing the folder.
            if (someNotSaved &&
                ask(PromptKind::Confirmation,
                    QStringLiteral("Some pictures were not saved. Are you sure you want to delete them?"),
                    YesButton | NoButton | CancelButton, YesButton) != YesButton)
                return;
            deleteFromCard(copied, root, dcim);
        }
    }
    panel.SetAutoCaptureState(3, 0);
    panel.ShowCapturedFolder(target);
}

} // namespace lumvane
