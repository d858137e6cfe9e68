/*
 * Fetches URL with an HTTP or HTTPS GET and passes each received chunk to OnTransfer until
 * BodyLimit bytes have arrived. It throws on a transport failure or on any final status outside
 * 200 to 299.
 */
#include "editions/mass-storage/net/httpclient.h"

#include "editions/mass-storage/net/curltransfer.h"
#include "platform/error.h"

namespace lumvane {

namespace {

struct Receiver {
    thttpclient* client;
    qint64 received = 0;
    bool full = false;
};

// An example with BodyLimit 100, 90 bytes already received and a 30-byte chunk: taken is 10, those
// 10 bytes go to OnTransfer and received becomes 100. Returning 0 then makes libcurl stop with
// CURLE_WRITE_ERROR.
size_t receive(char* buffer, size_t size, size_t count, void* data)
{
    auto* r = static_cast<Receiver*>(data);
    const qint64 length = static_cast<qint64>(size * count);
    const qint64 taken = std::min(length, r->client->BodyLimit - r->received);
    if (taken > 0 && r->client->OnTransfer)
        r->client->OnTransfer(QByteArray(buffer, static_cast<qsizetype>(taken)));
    r->received += taken;
    if (taken < length) {
        // The limit is reached: the rest is not fetched.
        r->full = true;
        return 0;
    }
    return size * count;
}

} // namespace

void thttpclient::Get()
{
    tcurltransfer transfer(URL, "http,https");
    Receiver receiver{this};
    transfer.set(CURLOPT_HTTPGET, 1L);
    transfer.set(CURLOPT_FAILONERROR, 1L);
    transfer.set(CURLOPT_WRITEFUNCTION, receive);
    transfer.set(CURLOPT_WRITEDATA, &receiver);
    const CURLcode code = transfer.perform();
    // A write error caused by reaching the body limit counts as success, so the status check still
    // runs.
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && receiver.full))
        throw Error(transfer.errorText(code));
    long status = 0;
    curl_easy_getinfo(transfer.handle(), CURLINFO_RESPONSE_CODE, &status);
    // FAILONERROR already fails statuses from 400 up. This test also rejects 1xx and 3xx answers,
    // such as a redirect that is not followed.
    if (status < 200 || status > 299)
        throw Error(QStringLiteral("The server answered %1").arg(status));
}

} // namespace lumvane
