#pragma once
// Camera models of the QV simulator: which commands a camera knows and how it
// answers them. A command the model does not know is met with silence, as a
// camera of that kind would.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace lumvane::qvsim {

class Simulator;

// What the camera does once the host has acknowledged its checksum.
struct Reply {
    QByteArray data;            // data bytes, sent right after the ACK
    std::function<void()> then; // runs after the data has gone out (speed change, power off)
};

struct Command {
    QByteArray letters;          // two ASCII letters
    int fixedArgs = 0;           // argument bytes that always follow
    bool nameArg = false;        // then a name ended by a 00 byte
    // The line speed the camera switches to after the command (0 when it
    // keeps its speed): the host may already be at that speed when its final
    // ACK is read, since a pseudo-terminal cannot say when a byte left.
    std::function<int(const QByteArray& args)> speedAfter;
    std::function<Reply(Simulator& sim, const QByteArray& args)> run;
};

class CameraModel {
public:
    virtual ~CameraModel() = default;
    virtual QString name() const = 0;
    // The command with these letters, or nullptr when the camera does not know it.
    const Command* find(const QByteArray& letters) const;
    // A byte that arrives outside a command transaction or block transfer.
    virtual void rawByte(Simulator& sim, unsigned char byte) {}

protected:
    CameraModel();
    void add(Command command);

private:
    std::vector<Command> commands_;
};

enum class ModelKind { Classic, Newer, Dcim };

std::unique_ptr<CameraModel> makeModel(ModelKind kind);
// "classic", "newer" or "dcim"; false for another name.
bool parseModelKind(const QString& name, ModelKind& kind);

// The line speed that a "CB" code selects, or 0 for a code the camera does not know.
int baudForSpeedCode(int code);

} // namespace lumvane::qvsim
