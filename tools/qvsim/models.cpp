/*
 * Every camera model starts from this table of reset ("QR"), power-off ("QX") and speed-change
 * ("CB") commands. A model's own constructor adds its commands through add, which replaces an
 * entry with the same letters, so a model can override one of these three. find is how the
 * simulator learns a command's argument layout, its later speed and its answer.
 */
#include "tools/qvsim/models.h"

#include "tools/qvsim/cameras.h"
#include "tools/qvsim/qvsim.h"

namespace lumvane::qvsim {

namespace {

// The speed QR and QX report as their speedAfter, matching the 9600 baud that Simulator::reset
// sets.
constexpr int kLinkBaud = 9600;

} // namespace

int baudForSpeedCode(int code)
{
    // A code not listed gives 0, which CB's speedAfter passes on and its then step treats as
    // keeping the current speed; for example code 22 selects 19200.
    switch (code) {
    case 46: return 9600;
    case 22: return 19200;
    case 11: return 38400;
    case 7: return 57600;
    case 3: return 115200;
    default: return 0;
    }
}

CameraModel::CameraModel()
{
    // Reset: link speed, 128-byte blocks.
    add({"QR", 0, false, [](const QByteArray&) { return kLinkBaud; },
         [](Simulator& sim, const QByteArray&) { return Reply{{}, [&sim] { sim.reset(); }}; }});
    // Power off: silent until switched on again, then at the link speed.
    add({"QX", 0, false, [](const QByteArray&) { return kLinkBaud; },
         [](Simulator& sim, const QByteArray&) {
             // Reset first restores 9600 baud, 128-byte blocks and no pending data; after
             // power-off, received drops every byte until setPoweredOn(true).
             return Reply{{}, [&sim] {
                              sim.reset();
                              sim.setPoweredOn(false);
                          }};
         }});
    // Change speed: the new speed holds from after the host's ACK.
    add({"CB", 1, false, [](const QByteArray& args) { return baudForSpeedCode(static_cast<unsigned char>(args[0])); },
         [](Simulator& sim, const QByteArray& args) {
             // args holds exactly the one fixed argument byte; the cast keeps codes above 127 from
             // turning negative.
             const int baud = baudForSpeedCode(static_cast<unsigned char>(args[0]));
             return Reply{{}, [&sim, baud] {
                              if (baud != 0)
                                  sim.setCameraBaud(baud);
                          }};
         }});
}

void CameraModel::add(Command command)
{
    // A linear search over the vector, so the table keeps the order in which commands were first
    // added even when one is replaced.
    for (Command& c : commands_) {
        if (c.letters == command.letters) {
            c = std::move(command);
            return;
        }
    }
    commands_.push_back(std::move(command));
}

const Command* CameraModel::find(const QByteArray& letters) const
{
    for (const Command& c : commands_)
        if (c.letters == letters)
            return &c;
    return nullptr;
}

std::unique_ptr<CameraModel> makeModel(ModelKind kind) { return makeCamera(kind); }

bool parseModelKind(const QString& name, ModelKind& kind)
{
    // Matching is case-insensitive; on an unknown name kind is left unchanged.
    const QString n = name.toLower();
    if (n == QLatin1String("classic"))
        kind = ModelKind::Classic;
    else if (n == QLatin1String("newer"))
        kind = ModelKind::Newer;
    else if (n == QLatin1String("dcim"))
        kind = ModelKind::Dcim;
    else
        return false;
    return true;
}

} // namespace lumvane::qvsim
