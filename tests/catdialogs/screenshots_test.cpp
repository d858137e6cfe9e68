// Pictures of each dialog as a user first sees it, for a look under a real
// display: run with LUMVANE_SCREENSHOTS=<folder> (and, for a real window
// system, QT_QPA_PLATFORM=xcb under Xvfb). Skipped otherwise.

#include "library/catalogue/imagecollection.h"
#include "library/catalogue/thumbnails.h"
#include "library/ui/dialogs/addkeywords.h"
#include "library/ui/dialogs/defineor.h"
#include "library/ui/dialogs/editpicprop.h"
#include "library/ui/dialogs/findpics.h"
#include "library/ui/dialogs/overdeldlg.h"
#include "library/ui/dialogs/renamedlg.h"
#include "library/ui/dialogs/tidydb.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"

#include <QDir>

using namespace lumvane;
using test::child;
using test::WhenModal;

namespace {

// Saves the dialog as it is up, then runs close.
WhenModal snap(const QString& name, std::function<void(QWidget*)> before = {})
{
    // Runs the optional before step on the dialog first, so the grab shows the dialog as that step
    // left it.
    return WhenModal([name, before](QWidget* d) {
        if (before)
            before(d);
        // Lets queued layout and paint events finish, so grab() sees the updated widgets.
        QApplication::processEvents();
        const QString file = qEnvironmentVariable("LUMVANE_SCREENSHOTS") + "/" + name + ".png";
        EXPECT_TRUE(d->grab().save(file)) << file.toStdString();
        // Escape is pressed as a user would press it. If the dialog stays up, done(mrCancel) ends
        // its modal loop so the Execute call returns and the test goes on.
        test::pressKey(d, Qt::Key_Escape);
        if (d->isVisible())
            static_cast<QDialog*>(d)->done(mrCancel);
    });
}

} // namespace

TEST(Screenshots, EveryDialog)
{
    // Skipped when the variable is unset or empty.
    if (qEnvironmentVariableIsEmpty("LUMVANE_SCREENSHOTS"))
        GTEST_SKIP() << "set LUMVANE_SCREENSHOTS to a folder to take them";
    QDir().mkpath(qEnvironmentVariable("LUMVANE_SCREENSHOTS"));
    const QString dir = test::freshDir("shots");
    QDir().mkpath(dir + "/Holiday 2001/Beach");
    test::touch(dir + "/dsc0001.jpg");
    // dsc0001.jpg gets a title, two comment lines and two keywords. dsc0002.CAM gets only the
    // poUpsideDown flag and no picture file.
    test::writeProps(dir + "/dsc0001.jpg",
                     {"Sunset over the bay", {"Taken from the pier", "just before the rain"}, {"beach", "sun"}, 0});
    test::writeProps(dir + "/dsc0002.CAM", {"", {}, {}, poUpsideDown});
    // Maps T: to the folder for the dialogs that choose drives.
    test::mapTestDrive(dir);

    {
        Toverdeldlg dlg;
        bool all = false;
        // Each WhenModal must exist before its Execute call, because its zero-interval timer fires
        // inside that dialog's event loop. It lives to the end of its block.
        auto s = snap("confirm");
        dlg.Ask("Do you want to delete ", dir + "/dsc0001.jpg", all);
    }
    {
        Trenamedlg dlg;
        QString path = dir + "/dsc0001.jpg";
        auto s = snap("rename");
        dlg.Execute(path);
    }
    {
        Tdefineor dlg;
        auto s = snap("defineor-selection");
        dlg.ExecuteForSelection({dir + "/a.CAM", dir + "/b.CAM"});
        // Created only after the first Execute returns, so this timer answers the second dialog
        // and not the first.
        auto f = snap("defineor-file");
        dlg.ExecuteForFile(dir + "/dsc0002.CAM");
    }
    {
        Ttidydb dlg;
        // Before the picture is taken, the tidy dialog is pointed at the test folder and its OK
        // handler is run.
        auto s = snap("tidydb", [&](QWidget*) {
            dlg.DriveComboBox1->SetRootOf(dir);
            dlg.OKBtnClick();
        });
        dlg.Execute();
    }
    {
        Teditpicprop dlg;
        CurrentItemInfo item{dir + "/dsc0001.jpg", diskkind::Jpg(), Placeholder(5), 0, 640, 480, 48213};
        auto s = snap("editpicprop-details");
        dlg.Execute(item);
        // Switches to the third tab before the grab.
        auto k = snap("editpicprop-keywords", [](QWidget* d) { child<QTabWidget>(d, "PageControl1")->setCurrentIndex(2); });
        dlg.Execute(item);
        CurrentItemInfo cam{dir + "/dsc0002.CAM", diskkind::Cam(), Placeholder(1), 2, 0, 0, 61440};
        auto c = snap("editpicprop-cam");
        dlg.Execute(cam);
    }
    {
        Taddkeywords dlg;
        auto s = snap("addkeywords", [](QWidget* d) { child<QPlainTextEdit>(d, "Memo1")->setPlainText("beach\nsunset"); });
        dlg.Execute(2, {});
    }
    {
        Tfindpics dlg;
        test::chooseTestDrive(dlg.DriveComboBox1, dir);
        auto s = snap("findpics", [](QWidget* d) {
            child<QLineEdit>(d, "Edit1")->setText("sun");
            child<QPushButton>(d, "Button1")->click();
        });
        // The callback receives the found list, which is ignored here.
        dlg.Execute([](const QStringList&) {});
    }
}
