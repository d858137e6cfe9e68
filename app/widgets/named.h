#pragma once
// Gives a widget its component name (its objectName) where it is made.

#include <QString>

namespace lumvane {

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace lumvane
