#pragma once
// `Tconnectionwiz` "Camera Connection Wizard": tries "COM1:" to "COM8:" in
// turn with the engine's connection test, shows each port's status and
// error, stops at the first port where a camera answers and lets the user
// keep that port. Whatever happens, the engine ends on the port kept or on
// the port it had when the wizard opened.

#include "library/ui/dialogs/dialogkit.h"

#include <QLabel>
#include <QPushButton>

#include <array>

namespace lumvane {

class tqvProtocolEngine;

// The text of a port's Windows error code.
QString PortErrorText(int code);

class Tconnectionwiz : public TFixedDialog {
public:
    explicit Tconnectionwiz(QWidget* parent = nullptr);

    // True when the user kept a detected port (portName is then that port);
    // otherwise portName is empty.
    bool Execute(tqvProtocolEngine& engine, QString& portName);

    // Tests one port; true when a camera answered there.
    bool TestPort(const QString& portName, QLabel* portLabel, QLabel* errorLabel, QLabel* statusLabel);

    // "Test All Ports".
    void Button1Click();
    // "Cancel": ends a running test after the port in hand and closes.
    void CancelBtnClick();

    QLabel* Label16;
    QPushButton* Button1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    // Rows 0..7 for "COM1" .. "COM8".
    std::array<QLabel*, 8> PortLabels{};
    std::array<QLabel*, 8> StatusLabels{};
    std::array<QLabel*, 8> ErrorLabels{};

    const QString& DetectedPort() const { return detected_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    tqvProtocolEngine* engine_ = nullptr;
    QString detected_ = QStringLiteral("not found");
    QString oldPort_;
    bool stop_ = false;
};

} // namespace lumvane
