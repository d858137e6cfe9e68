/*
 * Gives each card-import test a fresh card folder mapped as drive E: in the drive map file, a
 * fresh picture folder, and default settings that copy straight into that folder with delete off.
 * SetUp may be called again mid-test to start over, which drops any other drives the test mapped.
 * run() passes the settings, the namer and a recording panel to ImportFromCard.
 */
#pragma once
// A card folder mapped as drive E:, a picture folder and the import
// settings of one run, today fixed at 1 January 2002.

#include "editions/mass-storage/import/driveimport.h"
#include "platform/clock.h"
#include "platform/drivemap.h"
#include "platform/prompt.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lumvane::test {

// Keeps every call in order, so tests can compare the whole (state, count) sequence and the last
// folder shown.
struct RecordingImportPanel : md::timportpanel {
    std::vector<std::pair<int, int>> states;
    QString shownFolder;
    void SetAutoCaptureState(uint8_t state, int count) override { states.emplace_back(state, count); }
    void ShowImportedFolder(const QString& folder) override { shownFolder = folder; }
};

inline void mapCardDrive(const QString& letter, const QString& folder)
{
    // Creating the map file's folder lets append mode create the file; each call adds one line, so
    // several drives can be mapped at once. A failed ASSERT returns only from this helper.
    QDir().mkpath(QFileInfo(drives::mapFile()).path());
    QFile file(drives::mapFile());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write((letter + QStringLiteral(":=") + folder + QLatin1Char('\n')).toUtf8());
}

class CardImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        card = freshDir(QStringLiteral("mdcard")) + QLatin1Char('/');
        out = freshDir(QStringLiteral("mdpictures")) + QLatin1Char('/');
        QFile::remove(drives::mapFile());
        mapCardDrive(QStringLiteral("E"), card);
        settings = md::defaultCardCaptureData();
        settings.driveLetter = 'E';
        settings.deleteAfterImport = 0;
        settings.pictureRoot.set(out);
        settings.dayFolder = 0;
        prompts.clear();
        panel = RecordingImportPanel{};
    }
    void TearDown() override { QFile::remove(drives::mapFile()); }

    // A card file with bytes of its own (the name makes them distinct).
    QByteArray put(const QString& relative, int extra = 0)
    {
        const QByteArray data = relative.toUtf8().repeated(40 + extra);
        writeFile(card + relative, data);
        return data;
    }
    md::timportrun run() { return md::ImportFromCard(settings, names, panel); }

    TestClock clock{QDateTime(QDate(2002, 1, 1), QTime(10, 0))};
    QString card;
    QString out;
    md::tcardcapturedata settings = md::defaultCardCaptureData();
    // Member order makes it built after settings is initialized.
    md::tmdfilenamer names{settings};
    RecordingImportPanel panel;
    ScriptedPrompts prompts;
};

} // namespace lumvane::test
