/*
 * The mailing-list form lets the user choose to join, leave or just comment, type an address and
 * an optional comment, and sends all of it as one e-mail through the tsmtpclient member. The
 * constructor lays the widgets out at fixed positions and wires Send to OKBtnClick and Close to a
 * cancel result. ShowForAction preselects a choice and runs the form modally. OKBtnClick checks
 * the address with AddressRefusal, reads the internet settings, fills in the client and sends;
 * SendingShown keeps the hourglass and waiting line up until the outcome is reported, and the form
 * then closes with mrOk.
 */
#include "editions/mass-storage/ui/sendmail.h"

#include "editions/mass-storage/net/curltransfer.h"
#include "editions/mass-storage/net/internetsettings.h"
#include "platform/error.h"
#include "platform/prompt.h"

#include <QApplication>

namespace lumvane {

namespace {

// The upper bound AddressRefusal applies: a 254-character address passes this test and a
// 255-character one is refused.
constexpr int kLongestAddress = 254;

// Builds a read-only note that looks like part of the form rather than an edit box: no focus, no
// frame, no scroll bars, and the window background showing through an unfilled viewport.
QPlainTextEdit* PlaceNote(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* note = Place<QPlainTextEdit>(parent, name, geometry);
    note->setPlainText(text);
    note->setReadOnly(true);
    note->setFocusPolicy(Qt::NoFocus);
    note->setFrameShape(QFrame::NoFrame);
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    note->setBackgroundRole(QPalette::Window);
    note->viewport()->setAutoFillBackground(false);
    return note;
}

// The hourglass and the waiting line while the message goes out.
class SendingShown {
public:
    // The line is repainted at once so that it and the wait cursor are on screen before the send
    // blocks the event loop.
    explicit SendingShown(QLabel* line) : line_(line)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        line_->show();
        line_->repaint();
    }
    ~SendingShown() { restore(); }
    // Both an early call and the destructor may run this; clearing line_ after the first call
    // makes the second one do nothing, so each pushed override cursor is popped once.
    void restore()
    {
        if (!line_)
            return;
        line_->hide();
        QApplication::restoreOverrideCursor();
        line_ = nullptr;
    }

private:
    QLabel* line_;
};

} // namespace

// The tests run in order, so an empty address gets the prompt text rather than the invalid-address
// text; "a@b" passes, while "ab" or a 300-character address gets tsmtpclient::InvalidAddressText.
// An empty result means the address is accepted.
QString AddressRefusal(const QString& address)
{
    if (address.isEmpty())
        return QStringLiteral("Please enter your email address");
    if (!address.contains(QLatin1Char('@')) || HoldsControlCharacter(address) || address.size() > kLongestAddress)
        return QString::fromLatin1(tsmtpclient::InvalidAddressText);
    return QString();
}

Tjoinmail::Tjoinmail() : TFixedDialog("joinmail", QStringLiteral("Join the Lumvane Mailing List"), 630, 343)
{
    RadioGroup1 = Place<QGroupBox>(this, "RadioGroup1", QRect(16, 8, 268, 112),
                                   QStringLiteral("What would you like to do :"));
    JoinButton = Place<QRadioButton>(RadioGroup1, "JoinButton", QRect(16, 26, 240, 22),
                                     QStringLiteral("Join the mailing list"));
    LeaveButton = Place<QRadioButton>(RadioGroup1, "LeaveButton", QRect(16, 52, 240, 22),
                                      QStringLiteral("Leave the mailing list"));
    CommentButton = Place<QRadioButton>(RadioGroup1, "CommentButton", QRect(16, 78, 240, 22),
                                        QStringLiteral("Just send a comment"));
    // Join is the starting choice; ShowForAction may change it before each showing.
    JoinButton->setChecked(true);

    Memo1 = PlaceNote(this, "Memo1", QRect(292, 14, 330, 100),
                      QStringLiteral("\n Note: The only purpose of the mailing list is to inform \n"
                                     " you of updates to this program.  We won't send \n"
                                     " you any junk or let anyone else know your address."));
    // No wrapping, so the note keeps its own line breaks within the fixed width.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    Label1 = PlaceLabel(this, "Label1", QRect(16, 134, 150, 24), QStringLiteral("Your E-Mail address : "));
    Edit1 = Place<QLineEdit>(this, "Edit1", QRect(170, 134, 300, 24));

    Memo3 = PlaceNote(this, "Memo3", QRect(16, 176, 170, 112),
                      QStringLiteral("We would like to hear from you.\n\nTell us your suggestions, what you "
                                     "like and what you dislike, and any complaints you have."));
    Label2 = PlaceLabel(this, "Label2", QRect(200, 170, 200, 20), QStringLiteral("Comment (optional) "));
    Memo2 = Place<QPlainTextEdit>(this, "Memo2", QRect(200, 192, 414, 96));

    Label3 = PlaceLabel(this, "Label3", QRect(16, 304, 300, 24), QStringLiteral("Please wait....sending ...."));
    // Hidden until SendingShown shows it for the duration of a send.
    Label3->hide();

    OKBtn = PlaceButton(this, "OKBtn", QRect(436, 302, 84, 28), QStringLiteral("Send"));
    OKBtn->setDefault(true);
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(530, 302, 84, 28), QStringLiteral("Close"));
    // Send goes through OKBtnClick, which closes the form only after an address has been accepted;
    // Close ends the modal run with mrCancel.
    OnClick(OKBtn, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// An action outside 1..3 leaves the radio buttons as the last showing left them.
int Tjoinmail::ShowForAction(int action)
{
    switch (action) {
    case Join: JoinButton->setChecked(true); break;
    case Leave: LeaveButton->setChecked(true); break;
    case Comment: CommentButton->setChecked(true); break;
    default: break;
    }
    // Nothing of the sender stays open between two showings.
    return exec();
}

void Tjoinmail::OKBtnClick()
{
    // On a refusal the form stays open, with the cursor back in the address box so the user can
    // correct it.
    const QString address = Edit1->text();
    const QString refusal = AddressRefusal(address);
    if (!refusal.isEmpty()) {
        warningBox(refusal);
        Edit1->setFocus();
        return;
    }

    // The settings are read anew on every send, so changes made between two sends take effect.
    const tinternetsettings servers = tinternetsettings::Read();
    // Lives to the end of the method; the destructor restores the cursor if anything other than
    // Error leaves the method.
    SendingShown sending(Label3);
    // With no button checked, Subject keeps the value from the previous send.
    if (JoinButton->isChecked())
        ipwSMTP1.Subject = QStringLiteral("MDLMSG Subscribe");
    else if (LeaveButton->isChecked())
        ipwSMTP1.Subject = QStringLiteral("MDLMSG UnSubscribe");
    else if (CommentButton->isChecked())
        ipwSMTP1.Subject = QStringLiteral("MDLMSG Comment");
    ipwSMTP1.MailServer = servers.MailServer;
    ipwSMTP1.SendTo = QStringList{servers.ListAddress};
    ipwSMTP1.From = address;
    ipwSMTP1.ReplyTo = address;
    ipwSMTP1.MessageText = MemoLines(MemoContents(*Memo2));
    // The wait state is cleared before each message box so that the hourglass does not stay over
    // it.
    try {
        ipwSMTP1.Send();
        sending.restore();
        informationBox(QStringLiteral("Your request and comments have been sent OK"));
    } catch (const Error& e) {
        sending.restore();
        errorBox(e.message());
        errorBox(QStringLiteral("Unable to send your request and comments. Make sure that you are connected to "
                                "the Internet. If you still have problems please mail us directly on ")
                 + servers.SupportAddress);
    }
    // Reached after success and after a caught failure alike, so both close the form with mrOk.
    done(mrOk);
}

} // namespace lumvane
