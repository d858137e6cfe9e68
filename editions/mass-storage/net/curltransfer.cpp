/*
 * Wraps one libcurl easy handle. The constructor rejects a URL that holds a control character,
 * initialises libcurl once per process and sets every shared option. perform clears the error
 * buffer before each run, and errorText prefers that buffer's detail over libcurl's generic text
 * for the code.
 */
#include "editions/mass-storage/net/curltransfer.h"

#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/error.h"

#include <algorithm>

namespace lumvane {

namespace {

void initialiseOnce()
{
    // The static local runs curl_global_init only once. A failing code stays stored, so every
    // later construction throws again.
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK)
        throw Error(QString::fromUtf8(curl_easy_strerror(code)));
}

} // namespace

bool HoldsControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// error_ is a member because libcurl writes into the buffer set here during later perform calls.
tcurltransfer::tcurltransfer(const QString& url, const char* protocols)
    : url_(url.toUtf8()), agent_(Edition::programName().toUtf8())
{
    if (HoldsControlCharacter(url))
        throw Error(QString::fromLatin1(UnusableUrlText));
    initialiseOnce();
    curl_ = curl_easy_init();
    if (!curl_)
        throw Error("Out of memory");
    set(CURLOPT_ERRORBUFFER, error_);
    set(CURLOPT_URL, url_.constData());
    set(CURLOPT_PROTOCOLS_STR, protocols);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(clockService().timerMs(ConnectTimeoutMs)));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(clockService().timerMs(TotalTimeoutMs)));
    set(CURLOPT_USERAGENT, agent_.constData());
}

tcurltransfer::~tcurltransfer() { curl_easy_cleanup(curl_); }

CURLcode tcurltransfer::perform()
{
    // Cleared so that errorText never reports a message left over from an earlier run.
    error_[0] = '\0';
    return curl_easy_perform(curl_);
}

QString tcurltransfer::errorText(CURLcode code) const
{
    // When libcurl wrote no detail, the generic text for the code is used.
    return error_[0] ? QString::fromUtf8(error_) : QString::fromUtf8(curl_easy_strerror(code));
}

} // namespace lumvane
