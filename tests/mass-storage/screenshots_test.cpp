// Pictures of the mailing-list form and the version check as a user sees
// them, for a look under a real display: run with
// LUMVANE_SCREENSHOTS=<folder> (and, for a real window system,
// QT_QPA_PLATFORM=xcb under Xvfb). Skipped otherwise.

#include "editions/mass-storage/net/internetsettings.h"
#include "editions/mass-storage/ui/helpforms.h"
#include "platform/edition.h"
#include "platform/prompt.h"
#include "tests/catdialogs/support.h"
#include "tests/mass-storage/servers.h"

#include <QDir>

using namespace lumvane;

namespace {

// Pumps the event loop five times so layout and painting settle before the grab. The picture is
// then saved as name.png in the LUMVANE_SCREENSHOTS folder, and a failed save fails the test.
void save(QWidget* window, const QString& name)
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    const QString file = qEnvironmentVariable("LUMVANE_SCREENSHOTS") + "/" + name + ".png";
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
}

} // namespace

TEST(MdScreenshots, MailingListFormAndVersionCheck)
{
    if (qEnvironmentVariableIsEmpty("LUMVANE_SCREENSHOTS"))
        GTEST_SKIP() << "set LUMVANE_SCREENSHOTS to a folder to take them";
    QDir().mkpath(qEnvironmentVariable("LUMVANE_SCREENSHOTS"));
    ScopedEdition edition(EditionId::MD);
    ScriptedPrompts prompts;
    tmdhelpforms forms;

    {
        // Runs when the join-mail dialog opens modally. It shoots the empty form, fills the
        // address and message, shows Label3 for a second shot, then hides it and closes with
        // mrCancel so ShowJoinMail returns.
        test::WhenModal shot([&](QWidget* d) {
            save(d, "joinmail");
            forms.JoinMail().Edit1->setText("someone@example.test");
            forms.JoinMail().Memo2->setPlainText("I like the contact sheets.\nCould it also read MOV files?");
            forms.JoinMail().Label3->show();
            save(d, "joinmail-sending");
            forms.JoinMail().Label3->hide();
            forms.JoinMail().done(mrCancel);
        });
        // The block scope ends the WhenModal once this one dialog is done.
        forms.ShowJoinMail(Tjoinmail::Comment);
    }

    test::PythonServer server("http_fixture.py");
    // Each call points the stored version address at one file on the local server, runs the check
    // and shoots the result form.
    const auto check = [&](const char* path, const char* name) {
        test::setMdValue(tinternetsettings::VersionUrlValue,
                         QStringLiteral("http://127.0.0.1:%1/%2").arg(server.port()).arg(path));
        forms.CheckForNewerVersion();
        save(&forms.CheckNew(), name);
    };
    check("newer.txt", "checknew-newer");
    check("same.txt", "checknew-latest");
    check("letter.txt", "checknew-problem");
}
