#pragma once
// One blocking transfer through libcurl, set up the way every transfer of
// the program is: only the protocols the caller names, connect and total
// time-outs taken from the clock service (so tests can run them faster),
// certificates checked, no signals, redirects not followed.

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

namespace lumvane {

// True when the text holds a control character (CR, LF, NUL, TAB and the
// like). No address or URL with one may go to a server, wherever it came
// from: a line break would end the command it is in and start one of its
// own.
bool HoldsControlCharacter(const QString& text);

class tcurltransfer {
public:
    // protocols: libcurl's list, such as "http,https". Raises
    // lumvane::Error with UnusableUrlText when the URL holds a control
    // character.
    tcurltransfer(const QString& url, const char* protocols);
    ~tcurltransfer();
    tcurltransfer(const tcurltransfer&) = delete;
    tcurltransfer& operator=(const tcurltransfer&) = delete;

    CURL* handle() const { return curl_; }
    template <class T>
    void set(CURLoption option, T value)
    {
        curl_easy_setopt(curl_, option, value);
    }

    // Runs the transfer; returns libcurl's code.
    CURLcode perform();
    // libcurl's text for the last failure.
    QString errorText(CURLcode code) const;

    static constexpr const char* UnusableUrlText =
        "A server address in the settings holds a line break or another control character. Correct the "
        "address in the settings.";

    // The transfer's limits, in milliseconds of the clock service.
    static constexpr qint64 ConnectTimeoutMs = 10000;
    static constexpr qint64 TotalTimeoutMs = 30000;

private:
    CURL* curl_;
    QByteArray url_;
    QByteArray agent_;
    char error_[CURL_ERROR_SIZE] = {};
};

} // namespace lumvane
