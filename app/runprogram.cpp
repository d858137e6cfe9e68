#include "app/runprogram.h"

#include "app/longpath.h"
#include "app/media_sound.h"
#include "app/plumvane.h"
#include "app/psplash1.h"
#include "platform/clock.h"
#include "platform/close_signals.h"
#include "platform/edition.h"
#include "platform/guard.h"
#include "platform/ui/close_request.h"
#include "platform/ui/guarded_application.h"

#include <QDir>

#include <memory>

namespace lumvane {

int RunProgram(int argc, char** argv)
{
    return RunMainWindow(argc, argv, [] { return std::make_unique<TForm1>(); }, 650);
}

int RunMainWindow(int argc, char** argv, const std::function<std::unique_ptr<TForm1>()>& makeWindow, int splashMs)
{
    readLocalZoneOnce();
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(Edition::programName());
    QApplication::setApplicationDisplayName(Edition::programName());
    app.setQuitOnLastWindowClosed(false);
    MediaSound sound;
    setSoundService(&sound);
    struct SoundBack {
        ~SoundBack() { setSoundService(nullptr); }
    } soundBack;

    // The current folder, made long; a failure is ignored.
    try {
        QString current = QDir::currentPath();
        ExpandLongPath(current, 255);
        QDir::setCurrent(current);
    } catch (...) {
    }

    std::unique_ptr<TForm1> form = makeWindow();
    auto splash = std::make_unique<Tsplash1>();
    // The edition's other start-up forms (KX-Lumvane: TFTPprogress,
    // Tautocapturesettings, Tusbautocapsettings and Tdeleteempty) are made
    // with the window or on first use.

    // SIGTERM and SIGINT close the main window as its close box does; one
    // that comes during start-up is handled once the message loop runs. While
    // an activity runs, it is stopped as the Stop button stops it (an open
    // box answered as its close box answers it), and the window closes once
    // the activity has ended.
    WindowCloseRequest closeRequest(*form, [&form] { form->ToolButton4Click(); });
    CloseRequestSignals closeSignals([&closeRequest] { closeRequest.request(); });
    closeSignals.setEnabled(false);

    splash->show();
    splash->repaint();
    // Only painting, no handlers: the banner appears before the plain sleep.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    clockService().sleepMs(splashMs);

    const QStringList arguments = QCoreApplication::arguments().mid(1, 1);
    try {
        form->InitMainWindow(arguments);
    } catch (...) {
        showException(std::current_exception());
        return 1;
    }
    // KX-Lumvane creates Tfirewallcfg here.

    splash->hide();
    form->show();
    closeSignals.setEnabled(true);
    return app.exec();
}

} // namespace lumvane
