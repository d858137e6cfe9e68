// KX-Lumvane: the program's entry point.
#include "platform/edition.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    lumvane::Edition::setCurrent(lumvane::EditionId::KX);
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(lumvane::Edition::programName());
    window.resize(647, 497);
    window.show();
    return app.exec();
}
