/*
 * Sends one plain-text mail through libcurl's SMTP support. Send checks the addresses, turns the
 * mail server into a URL and gives the sender and recipients, in angle brackets, as the envelope.
 * It then uploads the bytes of MessageBytes through readMessage while keepReply collects each
 * server reply line. On failure the error text is the last 4xx or 5xx reply that refusal finds,
 * else the transfer's own text.
 */
#include "editions/mass-storage/net/smtpclient.h"

#include "editions/mass-storage/net/curltransfer.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <algorithm>
#include <cstring>

namespace lumvane {

namespace {

struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;
};

// This is libcurl's read callback: it copies as much of the rest of the message as fits and moves
// sent on. A 1000-byte message with a 640-byte buffer goes as 640, then 360, then 0, and the 0
// ends the upload.
size_t readMessage(char* buffer, size_t size, size_t count, void* data)
{
    auto* upload = static_cast<Upload*>(data);
    const size_t n = std::min(size * count, static_cast<size_t>(upload->bytes.size() - upload->sent));
    std::memcpy(buffer, upload->bytes.constData() + upload->sent, n);
    upload->sent += static_cast<qsizetype>(n);
    return n;
}

// Every reply line of the server, for the text of a refusal.
size_t keepReply(char* buffer, size_t size, size_t count, void* data)
{
    auto* replies = static_cast<QStringList*>(data);
    // Returning the full size keeps the transfer going. trimmed drops the CR LF that ends each
    // reply.
    replies->append(QString::fromUtf8(buffer, static_cast<qsizetype>(size * count)).trimmed());
    return size * count;
}

// The server's last refusal (a reply of code 4xx or 5xx); the goodbye to
// the QUIT that follows it is no refusal.
QString refusal(const QStringList& replies)
{
    // Walks back from the last reply, so with replies 250, 550 and 221 the 550 line is returned.
    for (auto it = replies.rbegin(); it != replies.rend(); ++it) {
        const QString& reply = *it;
        if (reply.size() >= 3 && (reply[0] == QLatin1Char('4') || reply[0] == QLatin1Char('5'))
            && reply[1].isDigit() && reply[2].isDigit())
            return reply;
    }
    return QString();
}

// MAIL FROM and RCPT TO take their addresses in angle brackets.
QByteArray angle(const QString& address) { return "<" + address.toUtf8() + ">"; }

} // namespace

QString tsmtpclient::ServerUrl(const QString& mailServer)
{
    const QString server = mailServer.trimmed();
    return server.contains(QLatin1String("://")) ? server : QStringLiteral("smtp://") + server;
}

QByteArray tsmtpclient::MessageBytes() const
{
    QByteArray m;
    auto line = [&m](const QByteArray& text) { m += text + "\r\n"; };
    line("Date: " + clockService().now().toString(Qt::RFC2822Date).toLatin1());
    line("From: " + From.toUtf8());
    if (!ReplyTo.isEmpty())
        line("Reply-To: " + ReplyTo.toUtf8());
    line("To: " + SendTo.join(QStringLiteral(", ")).toUtf8());
    line("Subject: " + Subject.toUtf8());
    line("MIME-Version: 1.0");
    line("Content-Type: text/plain; charset=UTF-8");
    line("Content-Transfer-Encoding: 8bit");
    // The empty line ends the header lines; what follows it is the body.
    line(QByteArray());
    for (const QString& text : MessageText)
        line(text.toUtf8());
    return m;
}

void tsmtpclient::Send()
{
    // A line break in any of them would become a command or a header line
    // of its own.
    const bool unusable = HoldsControlCharacter(MailServer) || HoldsControlCharacter(From) ||
                          HoldsControlCharacter(ReplyTo) ||
                          std::any_of(SendTo.begin(), SendTo.end(), HoldsControlCharacter);
    if (unusable)
        throw Error(QString::fromLatin1(InvalidAddressText));
    tcurltransfer transfer(ServerUrl(MailServer), "smtp,smtps");
    const QByteArray sender = angle(From);
    transfer.set(CURLOPT_MAIL_FROM, sender.constData());

    QList<QByteArray> recipients;
    curl_slist* list = nullptr;
    for (const QString& to : SendTo) {
        recipients.append(angle(to));
        list = curl_slist_append(list, recipients.last().constData());
    }
    struct ListFree {
        curl_slist* l;
        ~ListFree() { curl_slist_free_all(l); }
    } freeList{list};
    transfer.set(CURLOPT_MAIL_RCPT, list);

    Upload upload{MessageBytes()};
    transfer.set(CURLOPT_UPLOAD, 1L);
    transfer.set(CURLOPT_READFUNCTION, readMessage);
    transfer.set(CURLOPT_READDATA, &upload);
    // Tells libcurl how many bytes readMessage will hand over in all.
    transfer.set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.bytes.size()));

    QStringList replies;
    transfer.set(CURLOPT_HEADERFUNCTION, keepReply);
    transfer.set(CURLOPT_HEADERDATA, &replies);

    const CURLcode code = transfer.perform();
    if (code == CURLE_OK)
        return;
    const QString refused = refusal(replies);
    throw Error(refused.isEmpty() ? transfer.errorText(code) : refused);
}

} // namespace lumvane
