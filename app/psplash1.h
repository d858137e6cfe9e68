#pragma once
// Tsplash1: the start-up banner, borderless and on top, 565 x 84, centred.

#include <QWidget>

namespace lumvane {

class Tsplash1 : public QWidget {
public:
    explicit Tsplash1(QWidget* parent = nullptr);
};

} // namespace lumvane
