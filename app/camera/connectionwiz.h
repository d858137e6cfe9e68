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

class tcomport;
class tqvProtocolEngine;

// The text of a port's Windows error code.
QString PortErrorText(int code);
// The error text of a tested port: "Permission denied" when the port could
// not be opened for want of permission (code 5 also stands for a busy port),
// else the text of its code.
QString PortErrorText(int code, const tcomport& port);

// What the wizard needs of a camera engine: its port, moving it to another
// port, the connection test and the texts of its statuses.
class tporttester {
public:
    virtual ~tporttester() = default;
    virtual QString PortName() const = 0;
    virtual void ChangePort(const QString& portName) = 0;
    // A status (1: a camera answered); text and the port's error code as the
    // engine's connection test gives them.
    virtual int TestConnection(QString& text, int& errorCode) = 0;
    virtual QString StatusText(int status) const = 0;
    // The port the engine works on now.
    virtual const tcomport& Port() const = 0;
};

class Tconnectionwiz : public TFixedDialog {
public:
    explicit Tconnectionwiz(QWidget* parent = nullptr);

    // True when the user kept a detected port (portName is then that port);
    // otherwise portName is empty.
    bool Execute(tqvProtocolEngine& engine, QString& portName);
    bool Execute(tporttester& engine, QString& portName);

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
    // The line under the table once a camera answered on the port; text is
    // what the connection test gave back.
    virtual QString FoundText(const QString& portName, const QString& text) const;

private:
    tporttester* engine_ = nullptr;
    QString detected_ = QStringLiteral("not found");
    QString oldPort_;
    bool stop_ = false;
};

} // namespace lumvane
