// Shows a folder in the thumbnail browser in a window of its own, for a look
// at the real thing: grid_preview <folder> [screenshot.png]
// With a file name, the screen is saved there once the thumbnails are made.

#include "library/ui/diskthumbmanager.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: grid_preview <folder> [screenshot.png]\n");
        return 2;
    }
    QMainWindow window;
    window.setWindowTitle("Browse");
    auto* grid = new lumvane::TDrawGrid1(&window);
    grid->setObjectName("DrawGrid12");
    window.setCentralWidget(grid);
    window.resize(500, 400);
    window.show();
    lumvane::tdiskthumbmanager browser(grid);
    browser.Active = true;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString shot = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTimer::singleShot(100, [&] {
        browser.Resize();
        browser.SetAutoLoad(true);
        browser.SetDirectory(folder);
        grid->setFocus();
        if (!shot.isEmpty())
            QTimer::singleShot(500, [&] {
                window.screen()->grabWindow(0).save(shot);
                app.quit();
            });
    });
    return app.exec();
}
