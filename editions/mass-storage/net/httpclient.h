#pragma once
// The web fetcher: one GET over HTTP or HTTPS, the body handed over in
// pieces as it arrives. A body is taken up to a limit; what comes after it
// is not fetched. Any answer but a 2xx one is a failure.

#include <QByteArray>
#include <QString>

#include <functional>

namespace lumvane {

class thttpclient {
public:
    QString URL;
    // Bytes of the body taken at most.
    qint64 BodyLimit = 64 * 1024;
    // Each piece of the body as it arrives, in order.
    std::function<void(const QByteArray& piece)> OnTransfer;

    // Fetches URL and returns when the whole body (up to the limit) has
    // arrived. Raises lumvane::Error on any failure.
    void Get();
};

} // namespace lumvane
