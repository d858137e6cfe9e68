/*
 * Builds the connection wizard's table of eight port rows and tests the rows one by one through a
 * tporttester. Execute either receives that tester directly or wraps a protocol engine in one.
 * Execute resets every row, remembers the engine's port and runs the dialog modally. Button1Click
 * walks the rows through TestPort, which moves the engine to each port, runs its connection test
 * and writes the status, error text and tips into the row. A port whose test returns 1 is stored
 * in detected_ and enables OKBtn. When the dialog ends, the engine is moved to that port or back
 * to the remembered one, and engine_ is set only while Execute runs.
 */
#include "app/camera/connectionwiz.h"

#include "camera/qv/qvengine.h"
#include "platform/ports.h"

#include <QCoreApplication>
#include <QFont>
#include <QShowEvent>

namespace lumvane {

namespace {

// Changes only the weight of the label's current font, so its family and size stay as the dialog
// set them.
void setBold(QLabel* label, bool bold)
{
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

// The Casio engine as the wizard sees it.
class QvPortTester : public tporttester {
public:
    // Holds a reference and forwards each call to the engine; Execute keeps it on its own stack,
    // so it lives no longer than that call.
    explicit QvPortTester(tqvProtocolEngine& engine) : engine_(engine) {}
    QString PortName() const override { return engine_.PortName; }
    void ChangePort(const QString& portName) override { engine_.ChangePort(portName); }
    int TestConnection(QString& text, int& errorCode) override { return engine_.TestConnection(text, errorCode); }
    QString StatusText(int status) const override { return tqvProtocolEngine::ConnectionStatusText(status); }
    // Dereferences the engine's Port pointer without a check, so the engine needs a port object
    // whenever the wizard tests.
    const tcomport& Port() const override { return *engine_.Port; }

private:
    tqvProtocolEngine& engine_;
};

} // namespace

// Only the listed codes get fixed texts; any other, e.g. 87, comes out as "Win32 code 87".
QString PortErrorText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("No Error");
    case 2: return QStringLiteral("Port not found (2)");
    case 3: return QStringLiteral("Port not found (3)");
    case 5: return QStringLiteral("Already Open");
    case 6: return QStringLiteral("Port not found (6)");
    case 21: return QStringLiteral("Port not ready (21)");
    case 31: return QStringLiteral("Port not found (31)");
    default: return QStringLiteral("Win32 code %1").arg(code);
    }
}

// The permission check applies only while the port is closed, so a port that did open reports the
// text of its code, e.g. "No Error" for 0.
QString PortErrorText(int code, const tcomport& port)
{
    if (!port.IsOpen() && ports::isPermissionError(port.OpenErrno()))
        return QStringLiteral("Permission denied");
    return PortErrorText(code);
}

// The dialog is a fixed 369 by 263: a heading row at y 8, then port rows 18 pixels apart from y
// 28, so row k sits at 28 + 18k (row 7 at 154), above Label16 at 180 and the buttons at 222.
Tconnectionwiz::Tconnectionwiz(QWidget* parent)
    : TFixedDialog("connectionwiz", QStringLiteral("Camera Connection Wizard"), 369, 263, parent)
{
    const char* const headings[3] = {"Port", "Status", "Error"};
    const int columns[3] = {16, 80, 216};
    const int widths[3] = {60, 130, 140};
    for (int c = 0; c < 3; ++c) {
        const QByteArray name = QByteArray("Heading") + QByteArray::number(c + 1);
        QLabel* h = PlaceLabel(this, name.constData(), QRect(columns[c], 8, widths[c], 16), QLatin1String(headings[c]));
        setBold(h, true);
    }
    for (int k = 0; k < 8; ++k) {
        const int y = 28 + k * 18;
        const QByteArray n = QByteArray::number(k + 1);
        // Each row's labels are named with the row number, e.g. PortLabel3, StatusLabel3 and
        // ErrorLabel3 for k = 2, whose port label reads "COM3".
        PortLabels[k] = PlaceLabel(this, ("PortLabel" + n).constData(), QRect(columns[0], y, widths[0], 16),
                                   QStringLiteral("COM") + QString::fromLatin1(n));
        StatusLabels[k] = PlaceLabel(this, ("StatusLabel" + n).constData(), QRect(columns[1], y, widths[1], 16),
                                     QStringLiteral("Unknown"));
        ErrorLabels[k] = PlaceLabel(this, ("ErrorLabel" + n).constData(), QRect(columns[2], y, widths[2], 16),
                                    QStringLiteral("None"));
    }
    // Two lines high: a port the user may not open is explained here.
    Label16 = PlaceLabel(this, "Label16", QRect(0, 180, 369, 34), QString(), Qt::AlignHCenter | Qt::AlignTop);
    Label16->setWordWrap(true);
    Button1 = PlaceButton(this, "Button1", QRect(16, 222, 105, 25), QStringLiteral("Test All Ports"));
    OKBtn = PlaceButton(this, "OKBtn", QRect(132, 222, 115, 25), QStringLiteral("Use Detected Port"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(258, 222, 95, 25), QStringLiteral("Cancel"));
    // Enter presses the button that has the focus ("Test All Ports" at
    // first, "Use Detected Port" once a camera answered).
    for (QPushButton* b : {Button1, OKBtn, CancelBtn})
        b->setAutoDefault(true);
    OnClick(Button1, [this] { Button1Click(); });
    // Accepting only closes the dialog; Execute moves the engine to the detected port afterwards.
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(CancelBtn, [this] { CancelBtnClick(); });
}

// Only a show the program asks for, not one the window system sends on its own, puts the focus
// back on "Test All Ports".
void Tconnectionwiz::showEvent(QShowEvent* event)
{
    TFixedDialog::showEvent(event);
    if (!event->spontaneous())
        Button1->setFocus();
}

// The Button1Click loop checks stop_ after its processEvents call; closing the dialog alone would
// not end that loop.
void Tconnectionwiz::CancelBtnClick()
{
    stop_ = true;
    done(mrCancel);
}

// The row is bolded and repainted at once because the connection test below blocks the event loop;
// without repaint, "Testing..." would not appear before the test starts.
bool Tconnectionwiz::TestPort(const QString& portName, QLabel* portLabel, QLabel* errorLabel, QLabel* statusLabel)
{
    setBold(portLabel, true);
    setBold(statusLabel, true);
    statusLabel->setText(QStringLiteral("Testing..."));
    portLabel->repaint();
    statusLabel->repaint();

    engine_->ChangePort(portName);
    QString text;
    int errorCode = 0;
    const int status = engine_->TestConnection(text, errorCode);
    statusLabel->setText(engine_->StatusText(status));
    // A port that could not be opened for a reason the user can mend says
    // what to do: in full as the row's tip, and under the table for a port
    // the user may not open (no other port will do better).
    const tcomport& port = engine_->Port();
    const QString problem = port.OpenProblem();
    errorLabel->setText(PortErrorText(errorCode, port));
    errorLabel->setToolTip(problem);
    statusLabel->setToolTip(problem);
    // Only the first permission problem of a run goes under the table, because Label16 is filled
    // only while it is empty; a later found-camera text replaces it.
    if (!problem.isEmpty() && ports::isPermissionError(port.OpenErrno()) && Label16->text().isEmpty())
        Label16->setText(problem);
    statusLabel->repaint();
    errorLabel->repaint();

    bool found = false;
    if (status == 1) {
        OKBtn->setEnabled(true);
        detected_ = portName;
        Label16->setText(FoundText(portName, text));
        OKBtn->setFocus();
        found = true;
    } else {
        setBold(statusLabel, false);
    }
    setBold(portLabel, false);
    return found;
}

void Tconnectionwiz::Button1Click()
{
    stop_ = false;
    // Ports are tried in order from "COM1:" to "COM8:"; the loop ends at the first one that
    // answers, so the rows after it keep "Unknown".
    for (int k = 0; k < 8; ++k) {
        if (TestPort(QStringLiteral("COM%1:").arg(k + 1), PortLabels[k], ErrorLabels[k], StatusLabels[k]))
            break;
        // Between ports, events are processed so the table repaints and Cancel can be pressed;
        // this is skipped after the last port.
        if (k < 7) {
            QCoreApplication::processEvents();
            if (stop_)
                break;
        }
    }
}

// The test's text is ignored here; the method is virtual so a subclass may use it.
QString Tconnectionwiz::FoundText(const QString& portName, const QString&) const
{
    return QStringLiteral("Camera found on ") + portName;
}

bool Tconnectionwiz::Execute(tqvProtocolEngine& engine, QString& portName)
{
    QvPortTester tester(engine);
    return Execute(tester, portName);
}

// Each run clears the rows, disables OKBtn and resets detected_ to "not found", so a port found in
// an earlier run is not kept again.
bool Tconnectionwiz::Execute(tporttester& engine, QString& portName)
{
    engine_ = &engine;
    OKBtn->setEnabled(false);
    detected_ = QStringLiteral("not found");
    Label16->clear();
    for (int k = 0; k < 8; ++k) {
        StatusLabels[k]->setText(QStringLiteral("Unknown"));
        ErrorLabels[k]->clear();
        StatusLabels[k]->setToolTip(QString());
        ErrorLabels[k]->setToolTip(QString());
        setBold(StatusLabels[k], false);
        setBold(PortLabels[k], false);
    }
    oldPort_ = engine.PortName();
    stop_ = false;

    // Cancel, or closing the window, gives a result other than mrOk, which restores the remembered
    // port and empties portName.
    const bool kept = exec() == mrOk;
    if (kept) {
        engine.ChangePort(detected_);
        portName = detected_;
    } else {
        engine.ChangePort(oldPort_);
        portName.clear();
    }
    engine_ = nullptr;
    return kept;
}

} // namespace lumvane
