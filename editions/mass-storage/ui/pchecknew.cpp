/*
 * Runs the version-check window. CheckNow shows the form and fetches the version file through http
 * into ReceivedText. It then compares the file's first eight characters, read as a number, with
 * BuildStamp. A newer number shows the whole text and the download button, which opens the stored
 * download page; an Error during the fetch or the parse shows a try-again line instead.
 */
#include "editions/mass-storage/ui/pchecknew.h"

#include "editions/mass-storage/net/curltransfer.h"
#include "editions/mass-storage/net/internetsettings.h"
#include "platform/error.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QUrl>

namespace lumvane {

namespace {

QLabel* PlaceResultLine(QWidget* parent, const char* name, const QRect& geometry)
{
    QLabel* line = PlaceLabel(parent, name, geometry, QString(), Qt::AlignHCenter | Qt::AlignTop);
    // Label2 shows text fetched from the server, so plain text keeps any markup in it from being
    // rendered.
    line->setTextFormat(Qt::PlainText);
    QFont bold = line->font();
    bold.setBold(true);
    line->setFont(bold);
    return line;
}

} // namespace

Tchecknew::Tchecknew() : TFixedDialog("checknew", QStringLiteral("MD-Lumvane - New Version Check"), 548, 125)
{
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Label1 = PlaceResultLine(this, "Label1", QRect(8, 14, 532, 20));
    Label2 = PlaceResultLine(this, "Label2", QRect(8, 42, 532, 20));
    OKBtn = PlaceButton(this, "OKBtn", QRect(214, 82, 120, 28), QStringLiteral("Close"));
    OKBtn->setDefault(true);
    Button1 = PlaceButton(this, "Button1", QRect(284, 82, 152, 28), QStringLiteral("Go to download page..."));
    showDownloadButton(false);
    OnClick(OKBtn, [this] { OKBtnClick(); });
    OnClick(Button1, [this] { Button1Click(); });
    // Each fetched piece is appended. GetVersionInfo empties the buffer first, so a second check
    // does not add to the first body.
    http.OnTransfer = [this](const QByteArray& piece) { ReceivedText += piece; };
}

void Tchecknew::showDownloadButton(bool shown)
{
    // The buttons stay centred, "Close" alone or the two side by side.
    Button1->setVisible(shown);
    // With the button hidden, the 120-wide Close on the 548-wide form goes to (548 - 120) / 2 =
    // 214, its place in the constructor.
    OKBtn->move(shown ? 128 : (width() - OKBtn->width()) / 2, OKBtn->y());
}

void Tchecknew::showEvent(QShowEvent* event)
{
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    TFixedDialog::showEvent(event);
}

bool Tchecknew::GetVersionInfo(QString& text)
{
    ReceivedText.clear();
    // The address is read from the settings on each check, so a changed value takes effect at the
    // next check.
    http.URL = tinternetsettings::Read().VersionUrl;
    http.Get();
    const QString received = QString::fromUtf8(ReceivedText);
    if (received.size() < 8)
        return false;
    text = received;
    bool number = false;
    // A body opening "12345678" gives 12345678. A letter among the first eight characters makes
    // toLongLong fail and the throw below runs, which CheckNow shows as the problem line. A body
    // under eight characters returned false above, as no newer version.
    const qint64 stamp = received.left(8).toLongLong(&number, 10);
    if (!number)
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(received.left(8)));
    return stamp > BuildStamp;
}

void Tchecknew::CheckNow()
{
    Label1->setText(QStringLiteral("Checking for newer version of MD-Lumvane"));
    Label2->clear();
    // Close stays disabled through the fetch and is enabled again after every outcome, since any
    // Error is caught below.
    OKBtn->setEnabled(false);
    showDownloadButton(false);
    show();
    raise();
    repaint();
    // Only painting, no handlers: the form shows what it is doing before
    // the fetch holds the program up.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    try {
        QString text;
        if (GetVersionInfo(text)) {
            Label1->setText(QStringLiteral("A newer version of MD-Lumvane is now available"));
            Label2->setText(text);
            showDownloadButton(true);
        } else {
            Label1->setText(QStringLiteral("You have the latest version of MD-Lumvane"));
        }
    } catch (const Error&) {
        Label1->setText(QStringLiteral("There was a problem getting new version info. Try again later"));
    }
    OKBtn->setEnabled(true);
}

void Tchecknew::Button1Click()
{
    const QString page = tinternetsettings::Read().DownloadUrl;
    // A control character would be taken out or encoded on the way, so
    // another page than the stored one would open.
    if (HoldsControlCharacter(page))
        throw Error(QString::fromLatin1(tcurltransfer::UnusableUrlText));
    QDesktopServices::openUrl(QUrl(page));
}

void Tchecknew::OKBtnClick()
{
    hide();
    done(mrOk);
}

} // namespace lumvane
