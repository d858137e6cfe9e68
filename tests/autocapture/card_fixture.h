#pragma once
// A card folder mapped as drive E:, an output folder and the settings
// records of one card run, with a panel that records what it was shown.

#include "app/autocapture/cardcapture.h"
#include "platform/drivemap.h"
#include "platform/prompt.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace lumvane::test {

struct RecordingPanel : tautocapturepanel {
    std::vector<std::pair<int, int>> states;
    bool captureLamp = false;
    QString shownFolder;
    std::function<void(int state, int count)> onState; // called after each state is recorded
    void SetAutoCaptureState(uint8_t state, int count) override
    {
        states.emplace_back(state, count);
        if (onState)
            onState(state, count);
    }
    void SetCaptureLamp(bool on) override { captureLamp = on; }
    void ShowCapturedFolder(const QString& folder) override { shownFolder = folder; }
};

class CardRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        card = freshDir(QStringLiteral("card")) + QLatin1Char('/');
        out = freshDir(QStringLiteral("out")) + QLatin1Char('/');
        QFile::remove(drives::mapFile());
        mapDrive(QStringLiteral("E"), card);
        settings.drive = 5;
        settings.filePrefix.set(QStringLiteral("autocap"));
        settings.nameByPrefix = 1;
        config.outputFolder.set(out);
        config.dailyFolder = 0;
    }
    void TearDown() override { QFile::remove(drives::mapFile()); }

    static void mapDrive(const QString& letter, const QString& folder)
    {
        QDir().mkpath(QFileInfo(drives::mapFile()).path());
        QFile file(drives::mapFile());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write((letter + QStringLiteral(":=") + folder + QLatin1Char('\n')).toUtf8());
    }
    // A card file with its own bytes (the name makes them distinct).
    QByteArray put(const QString& relative, int extra = 0)
    {
        const QByteArray data = relative.toUtf8().repeated(50 + extra);
        writeFile(card + relative, data);
        return data;
    }
    void run() { AutoCaptureCard(namer, panel); }

    QString card;
    QString out;
    kx::tconfigdata config = kx::defaultConfigData();
    kx::textradata extra = kx::defaultExtraData();
    kx::tautocapturedata settings = kx::defaultAutoCaptureData();
    tfilenamer namer{config, extra, settings};
    RecordingPanel panel;
    ScriptedPrompts prompts;
};

} // namespace lumvane::test
