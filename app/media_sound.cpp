/*
 * Plays a sound file and returns only once it has finished or playback has given up. The method
 * checks that the file exists and gives a QMediaPlayer an audio output of its own. It then runs a
 * local event loop that ends on a player error, on end of media, on invalid media, or when a time
 * limit runs out. After the loop it stops the player and raises lumvane::Error if an error or
 * invalid media ended the wait.
 */
#include "app/media_sound.h"

#include "platform/clock.h"
#include "platform/error.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace lumvane {

void MediaSound::play(const QString& file)
{
    // The check comes before any player is built, so a missing file raises at once and does not go
    // through the player's error path.
    if (!QFileInfo(file).isFile())
        throw Error(QStringLiteral("Sound file not found : ") + file);
    QMediaPlayer player;
    QAudioOutput output;
    player.setAudioOutput(&output);
    QEventLoop loop;
    // Set only by errorOccurred or InvalidMedia; when the time limit ends the loop it stays false,
    // so a sound that timed out returns without raising.
    bool failed = false;
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &loop, [&] {
        failed = true;
        loop.quit();
    });
    // EndOfMedia ends the wait normally and InvalidMedia ends it as a failure. LoadedMedia starts
    // playback, which covers a load that finishes after setSource has returned.
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) {
            failed = status == QMediaPlayer::InvalidMedia;
            loop.quit();
        } else if (status == QMediaPlayer::LoadedMedia) {
            player.play();
        }
    });
    // A sound that never reports its end (no audio device) gives up after
    // its length and a margin, or after a minute when the length is unknown.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Once a positive duration is known, the timer is restarted at the length plus 5000 ms: a 3000
    // ms sound gives timerMs(8000). Restarting a running QTimer replaces the 60000 ms limit set
    // below.
    QObject::connect(&player, &QMediaPlayer::durationChanged, &limit, [&](qint64 ms) {
        if (ms > 0)
            limit.start(clockService().timerMs(ms + 5000));
    });
    // Started before setSource, so the minute also covers a load that never reports a duration.
    limit.start(clockService().timerMs(60000));
    player.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    // Covers a load that has already finished by the time setSource returns.
    if (player.mediaStatus() == QMediaPlayer::LoadedMedia)
        player.play();
    // User input is held back while the sound plays, but timers and media signals are still
    // processed, so the handlers above can end the loop.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    player.stop();
    if (failed)
        throw Error(QStringLiteral("Cannot play the sound file ") + file);
}

} // namespace lumvane
