#pragma once
// The serial port through which a camera engine talks to its camera: opened
// by name ("COM1:".."COM8:", turned into a device by the port map), set to
// raw 8-bit transfer, read and written synchronously with total time-outs.
// Open never raises: a port that cannot be opened stays closed and keeps the
// Windows error code of the failure (2 missing device, 5 busy, locked or
// forbidden) and the system's reason, from which the user is told what to do.
// Every Open looks the port name up in the port map again, so a device
// mapped anew, or a serial adapter plugged in again, is found.
//
// Slow mode serves an infrared adapter: RTS is raised too and the port adds
// settling waits around opening and setting the line.

#include "camera/serial/termline.h"

#include <QString>

#include <array>
#include <cstdint>

namespace lumvane {

// How a port is driven: in memory only.
struct tcommparams {
    QString PortName = QStringLiteral("COM2:");
    uint8_t SpeedIndex = 6;    // index into the speed table (6 = 9600 baud)
    uint8_t ParityIndex = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t StopBitsIndex = 0; // 0 one, 1 one and a half, 2 two
    uint8_t DataBitsIndex = 4; // 0..4 = 4..8 data bits
    int32_t InQueueSize = 4500;
    int32_t OutQueueSize = 1024;
    uint16_t ReadTimeout = 3000;  // total read time-out constant in ms (plus 1 ms a byte)
    uint16_t WriteTimeout = 2000; // total write time-out in ms
};

// 9600 baud, 8 data bits, no parity, one stop bit on "COM2:".
extern const tcommparams DefaultCommParams;

// The link speed index the engines fall back to (9600 baud).
inline constexpr uint8_t LinkSpeedIndex = 6;

// Index 0..14 to baud.
inline constexpr std::array<int, 15> SpeedTable = {110,   300,   600,   1200,  2400,
                                                   4800,  9600,  14400, 19200, 38400,
                                                   56000, 57600, 115200, 128000, 256000};

// What differs between the editions' ports.
struct tcomportpolicy {
    bool dtrInNormalMode = true;       // slow mode raises both DTR and RTS
    bool rtsInNormalMode = false;
    bool settleWaits = true;           // 100 ms waits around line and time-out settings in slow mode
    bool reprogramInSlowMode = false;  // SetBaudIndex changes an open port's speed also in slow mode
    bool slowModeAllowed = true;

    // KX-Lumvane: DTR on, RTS off, settling waits. FN-Lumvane: DTR off, RTS
    // on, no settling waits, speed changes whatever the mode, never slow.
    static tcomportpolicy forEdition();
};

// The device control block: the line as set up by setparams.
struct tcomdcb {
    termline::LineSettings line;
    bool dtr = false;
    bool rts = false;
};

class tcomport {
public:
    explicit tcomport(const tcommparams& params, const tcomportpolicy& policy = tcomportpolicy::forEdition());
    ~tcomport();
    tcomport(const tcomport&) = delete;
    tcomport& operator=(const tcomport&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    void Open();
    void Close();
    // Before an exchange: opens the port when it is closed, or again when the
    // port map now names another device than the one it has open (the map
    // mended, a serial adapter plugged in under another name). True when open.
    bool EnsureOpen();

    // One synchronous write or read. 0 when the system calls succeeded, also
    // when the time-out cut the transfer short (compare count and done);
    // -1 on failure, with the error kept as LastError.
    int Write(const void* buffer, int count, int& written);
    int Read(void* buffer, int count, int& read);
    // As Read, but the read also ends when the line stays silent for the
    // read time-out, however many bytes are still due (a long block that a
    // garbled header announced ends in seconds, not in a minute).
    int ReadUntilSilent(void* buffer, int count, int& read);
    // One byte each: true when it was written; the byte, or -1 when none came
    // within the time-out (or the read failed).
    bool WriteByte(uint8_t b);
    int ReadByte();

    void SetBaudIndex(uint8_t index);
    void PurgeInput();
    void PurgeOutput();
    void SetReadTimeout(uint16_t ms);
    void SetWriteTimeout(uint16_t ms);
    void ApplyTimeouts();
    void SetLineControl(tcomdcb& dcb) const;
    void SetSlowMode(bool slow);

    bool SlowMode() const { return slow_; }
    const tcommparams& Params() const { return params_; }
    const tcomportpolicy& Policy() const { return policy_; }
    const tcomdcb& Dcb() const { return dcb_; }
    // Windows error code of the last failed open, read or write; 0 when none failed yet.
    int LastError() const { return lastError_; }
    // The system's error number behind LastError.
    int LastSystemError() const { return lastErrno_; }
    // The device the port name maps to now (the map is read again on every call).
    QString DevicePath() const;
    // The device the last Open tried (the map as it was then).
    const QString& OpenedDevice() const { return openedDevice_; }
    // The system's error number of the last failed Open; 0 when the last Open succeeded.
    int OpenErrno() const { return openErrno_; }
    // While the port is closed because its last Open failed for a reason the
    // user can mend (no permission, no such device): what to tell the user,
    // naming the port and the device. Otherwise empty.
    QString OpenProblem() const;

private:
    void setparams();
    void settle(int ms) const;
    int readFor(void* buffer, int count, int& read, bool endOnSilence);
    int fail(int err);
    void keepError(int err);

    tcommparams params_;
    tcomportpolicy policy_;
    tcomdcb dcb_;
    int fd_ = -1;
    bool slow_ = false;
    int lastError_ = 0;
    int lastErrno_ = 0;
    int openErrno_ = 0;
    QString openedDevice_;
};

// text, preceded by the port's open problem in a paragraph of its own when
// it has one.
QString WithOpenProblem(const tcomport& port, const QString& text);
// The port's open problem when it has one, in place of a link failure's text.
QString OpenProblemOr(const tcomport& port, const char* text);

} // namespace lumvane
