/*
 * Fits the Fuji camera engine to the shared connection wizard through a small tporttester that
 * forwards port naming, port changes and the connection test to the engine. Execute then runs the
 * shared wizard on that tester, and FoundText hands the model that answered to OnCameraModel.
 */
#include "editions/fuji/ui/fn_connectionwiz.h"

#include "editions/fuji/camera/camintbase.h"

namespace lumvane::fn {

namespace {

class EnginePortTester : public tporttester {
public:
    explicit EnginePortTester(tCameraProtocolEngine& engine) : engine_(engine) {}
    QString PortName() const override { return engine_.PortName; }
    void ChangePort(const QString& portName) override { engine_.ChangePort(portName); }
    int TestConnection(QString& text, int& errorCode) override { return engine_.TestConnection(text, errorCode); }
    QString StatusText(int status) const override { return tCameraProtocolEngine::ConnectionStatusText(status); }
    const tcomport& Port() const override { return *engine_.Port; }

private:
    tCameraProtocolEngine& engine_;
};

} // namespace

bool Tconnectionwiz::Execute(tCameraProtocolEngine& engine, QString& portName)
{
    EnginePortTester tester(engine);
    return lumvane::Tconnectionwiz::Execute(tester, portName);
}

QString Tconnectionwiz::FoundText(const QString& portName, const QString& text) const
{
    // The model goes to the owner before the result line is built.
    if (OnCameraModel)
        OnCameraModel(text);
    return text + QStringLiteral(" camera found on ") + portName;
}

QString StoredPortName(const QString& portName) { return portName.left(5); }

int PortBoxIndex(const QString& portName)
{
    // "COM3:" has '3' at index 3 and gives entry 2, while "COM0" or a short name gives entry 0.
    if (portName.size() < 4 || !portName.at(3).isDigit())
        return 0;
    const int digit = portName.at(3).digitValue();
    return digit >= 1 ? digit - 1 : 0;
}

} // namespace lumvane::fn
