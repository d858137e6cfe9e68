#pragma once
// The hourglass cursor for the length of a scope; it is put back however the
// scope ends, also by an exception.

#include <QCursor>
#include <QGuiApplication>

namespace lumvane {

class HourGlass {
public:
    explicit HourGlass(bool on = true) : on_(on)
    {
        if (on_)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HourGlass()
    {
        if (on_)
            QGuiApplication::restoreOverrideCursor();
    }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    bool on_;
};

} // namespace lumvane
