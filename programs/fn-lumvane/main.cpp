// FN-Lumvane: the program's entry point. Its settings records are read at
// start and written back when the window closes (or SIGTERM or SIGINT asks
// it to close).
#include "editions/fuji/records/fn_regconfig.h"
#include "platform/close_signals.h"
#include "platform/edition.h"
#include "platform/guard.h"
#include "platform/ui/guarded_application.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    using namespace lumvane;
    Edition::setCurrent(EditionId::FN);
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(Edition::programName());
    QApplication::setApplicationDisplayName(Edition::programName());

    fn::tregconfig regConfig;
    fn::tfnrecords records;
    try {
        records.ReadAtStart(regConfig);
    } catch (...) {
        showException(std::current_exception());
        return 1;
    }

    QMainWindow window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(Edition::programName());
    window.resize(647, 497);
    CloseRequestSignals closeSignals([&window] { window.close(); });
    window.show();
    const int result = app.exec();
    records.WriteAtClose(regConfig);
    return result;
}
