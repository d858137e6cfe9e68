#pragma once
// The three QV camera kinds of the simulator and the commands each answers:
// classic (one-byte picture numbers), newer (answers "XC", 16-bit numbers,
// raw drive-mode letters) and DCIM (a newer camera with file access to its
// folders). Each keeps its pictures and settings in a CameraStore.

#include "tools/qvsim/camerastore.h"
#include "tools/qvsim/models.h"

#include <memory>

namespace lumvane::qvsim {

class StoredCamera : public CameraModel {
public:
    CameraStore& store() { return store_; }
    // The drive-mode letters: "M" then "m" switches the USB drive on or off;
    // "A", "a", "B", "b" in a row take a picture while the drive is off.
    // Every letter is logged with its time.
    void rawByte(Simulator& sim, unsigned char byte) override;

protected:
    using Handler = std::function<Reply(Simulator& sim, CameraState& state, const QByteArray& args)>;
    explicit StoredCamera(ModelKind kind);
    // A command answered from the store after its delay.
    void serve(const char* letters, int fixedArgs, bool nameArg, Handler handler);

private:
    // Waits the command's delay (cut short when the simulator stops).
    void pause(Simulator& sim, const QByteArray& letters);
    void switchDrive(CameraState& state);
    void takeShot(CameraState& state);

    CameraStore store_;
    ModelKind kind_;
    QByteArray pendingLetters_; // raw letters of a sequence under way (camera thread only)
};

std::unique_ptr<CameraModel> makeCamera(ModelKind kind);

// The store of the simulator's camera.
CameraStore& storeOf(Simulator& sim);

} // namespace lumvane::qvsim
