#pragma once
// The mail sender: hands one plain-text message to the mail server over
// SMTP (or SMTP over TLS where the server's address starts "smtps://").
// The sender's address is both the envelope sender and the From and
// Reply-To lines; each address of SendTo is a recipient and a To line.

#include <QString>
#include <QStringList>

namespace lumvane {

class tsmtpclient {
public:
    // "smtp://host[:port]", "smtps://host[:port]" or a bare host name.
    QString MailServer;
    QString Subject;
    QStringList SendTo;
    QString From;
    QString ReplyTo;
    QStringList MessageText;

    // Sends the message and returns when the server has taken it. Raises
    // lumvane::Error with the server's own reply when it refuses, else
    // with the transfer's failure (no connection, time-out, certificate).
    // An address or a mail server holding a control character is refused
    // with InvalidAddressText before anything is sent.
    void Send();

    // The refusal of an address that cannot be sent, typed or stored.
    static constexpr const char* InvalidAddressText = "Please enter a valid email address";

    // The message as it goes to the server: header lines, an empty line,
    // the lines of the text, every line ended by CR LF.
    QByteArray MessageBytes() const;

    // The server's address as a URL.
    static QString ServerUrl(const QString& mailServer);
};

} // namespace lumvane
