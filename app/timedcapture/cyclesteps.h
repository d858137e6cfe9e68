#pragma once
// The steps both timed-capture cycles share, and an edition's own cycle
// too: the checks, the numbered names, the picture written under its name
// and what follows the save.

#include "app/captions/captions.h"
#include "app/ftp/ftppublisher.h"
#include "app/naming/filenames.h"
#include "app/plumvane.h"
#include "app/savenames.h"
#include "app/timedcapture/cyclerules.h"
#include "app/timedcapture/lumvaneconf.h"
#include "library/pixel/filters.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/fs_lookup.h"

#include <QFile>
#include <QTimer>

namespace lumvane {

// One cycle's steps over the window and its scheduler settings.
class tcyclesteps {
public:
    explicit tcyclesteps(TForm1& form) : f(form), s(form.LumvaneManager->Settings) {}

    // The start of a cycle: false (the run shown as ended) when the run
    // was stopped; else the quiet test is made and the tick turned off.
    bool open()
    {
        if (!running()) {
            leaveInactive();
            return false;
        }
        isQuiet = InQuietPeriod(f.CapData, clockService().now().time());
        f.Timer1->stop();
        return true;
    }

    bool running() const { return s.running != 0; }
    bool wantsPicture() const { return s.fetchPicture || s.savePicture || s.runProgram || s.sendByFtp; }

    // Ends the activity and shows "Inactive".
    void leaveInactive() { f.SetLumvaneState(6); }

    // The cycle sound, played to its end; its errors are ignored.
    void playSound()
    {
        if (!f.ContactData.playCycleSound)
            return;
        try {
            f.PlayWave(f.ContactData.cycleSound.text());
            clockService().sleepMs(1000);
        } catch (...) {
        }
    }

    // A numbered shot never replaces a file of an earlier shot: the number
    // moves on past every number whose picture, CAM file or thumbnail is
    // already in today's folder.
    void moveToFreeNumber()
    {
        f.MakeDailyFolder();
        s.nextPictureNumber = FreePictureNumber(s.nextPictureNumber, [this](qint32 n) {
            return fs::anyExistsIgnoringCase({f.MakeFileName(n, nkTimedPicture, QStringLiteral("JPG")),
                                              f.MakeFileName(n, nkTimedPicture, QStringLiteral("CAM")),
                                              f.MakeFileName(n, nkTimedThumbnail, QStringLiteral("JPG"))});
        });
    }

    // Turns CurrentJpeg by the stored camera orientation.
    void rotate()
    {
        if (const int orientation = f.FtpConfigData.cameraOrientation; orientation != 0) {
            JpegImage turned;
            f.SetJpegOptions(turned);
            RotateJpeg(f.CurrentJpeg, turned, orientation);
            f.CurrentJpeg = turned;
        }
    }

    // Captions and shows CurrentJpeg as the timed-capture picture (picture
    // kind kind of ShowPicture).
    void captionAndShow(int kind = 5)
    {
        const qint32 number = s.nextPictureNumber;
        WriteCaption(f.CurrentJpeg, number, 0, f.CapData,
                     [this](tcaptionrecord& record) { f.CaptionPrompt1.Get().Execute(record); });
        f.ShowPicture(f.CurrentJpeg, kind, false, false);
        f.ShowFileStatus(QStringLiteral("Lumvane picture #%1").arg(number), 0);
    }

    // The name the picture goes under: the output file (in the output
    // folder unless it holds a folder of its own), else the numbered name.
    QString pictureFileName()
    {
        QString name = s.outputFile.text();
        f.MakeDailyFolder();
        if (name.isEmpty())
            name = f.MakeFileName(s.nextPictureNumber, nkTimedPicture, QStringLiteral("JPG"));
        else if (!name.contains(QLatin1Char('/')))
            name = f.MakeFileName(0, nkFolder, QString()) + name;
        return f.CaptureFileName(name);
    }

    // Writes CurrentJpeg under name + "_", then puts it in the place of name.
    void savePicture(const QString& name)
    {
        f.SetJpegOptions(f.CurrentJpeg);
        const QString temporary = name + QLatin1Char('_');
        SaveJpegTwice(f.CurrentJpeg, temporary);
        const QString old = fs::existingPath(name);
        if (!old.isEmpty())
            QFile::remove(old);
        if (const int error = fs::renameNoReplace(temporary, name); error != 0) {
            QFile::remove(temporary);
            throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(name, systemErrorText(error)));
        }
    }

    // Saving, the capture command and FTP of the picture on display.
    void publish(bool ftpErrorsEndRun)
    {
        if (!(s.savePicture || s.runProgram || s.sendByFtp))
            return;
        const QString name = pictureFileName();
        savePicture(name);
        if (s.runProgram)
            f.RunCaptureCommand(name);
        if (s.sendByFtp && f.Ftp) {
            if (ftpErrorsEndRun) {
                f.Ftp->FtpSendLumvane(name);
            } else {
                try {
                    f.Ftp->FtpSendLumvane(name);
                } catch (...) {
                }
            }
        }
    }

    void advanceNumber() { s.nextPictureNumber = s.nextPictureNumber >= 9999 ? 0 : s.nextPictureNumber + 1; }

    // The last step of a cycle: waiting again, or the run has ended.
    void close()
    {
        if (running()) {
            f.SetLumvaneState(0);
            f.LumvaneControlsToManager();
            if (s.interval >= 0 || s.interval == -2)
                f.Timer1->start();
        } else {
            leaveInactive();
            if (f.DiskManager)
                f.DiskManager->Refresh();
        }
    }

    TForm1& f;
    tlumvanesettings& s;
    bool isQuiet = false;
};

} // namespace lumvane
