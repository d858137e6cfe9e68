#pragma once
// TAboutBox: "About KX-Lumvane".

#include <QDialog>

namespace lumvane {

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

} // namespace lumvane
