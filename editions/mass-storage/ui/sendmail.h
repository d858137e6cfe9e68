#pragma once
// Tjoinmail, "Join the Lumvane Mailing List": joins or leaves the maker's
// mailing list, or sends a comment, as one e-mail message to the list's
// address. Created on first use and kept for the run.

#include "editions/mass-storage/net/smtpclient.h"
#include "library/ui/dialogs/dialogkit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace lumvane {

// Why a typed address cannot be sent, or nothing when it can: empty, no
// at sign, a control character (CR and LF among them) or more than 254
// characters.
QString AddressRefusal(const QString& address);

class Tjoinmail : public TFixedDialog {
public:
    enum Action { Join = 1, Leave = 2, Comment = 3 };

    Tjoinmail();

    // Selects the choice of the action (any other value keeps the last
    // choice), shows the form modally and returns its modal result.
    int ShowForAction(int action);

    // "Send": refuses an unusable address and keeps the form open; otherwise
    // sends the message, tells how it went and closes the form.
    void OKBtnClick();

    QGroupBox* RadioGroup1;
    QRadioButton* JoinButton;
    QRadioButton* LeaveButton;
    QRadioButton* CommentButton;
    QPlainTextEdit* Memo1;  // the note on the list's purpose
    QLabel* Label1;
    QLineEdit* Edit1;       // the address
    QLabel* Label2;
    QPlainTextEdit* Memo2;  // the comment
    QPlainTextEdit* Memo3;  // the invitation to comment
    QLabel* Label3;         // "Please wait....sending ...."
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The mail sender; its subject stays as it was when no choice is made.
    tsmtpclient ipwSMTP1;
};

} // namespace lumvane
