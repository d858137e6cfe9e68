/*
 * Tests the Confirm dialog (Toverdeldlg) and the Rename File dialog (Trenamedlg) by driving them
 * the way a user would. Each check first registers a WhenModal answer, which reads the open
 * dialog's widgets and then clicks a button or presses Escape, and only then calls Ask or Execute.
 * The check then looks at the returned result code, at the flag or path passed by reference, and
 * at the picture and properties files on disk. renameWith wraps Execute and catches Error, so a
 * refused rename shows up as a message in RenameRun and does not end the test.
 */
#include "library/ui/dialogs/overdeldlg.h"
#include "library/ui/dialogs/renamedlg.h"
#include "platform/error.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>

#include <optional>

using namespace lumvane;
using test::child;
using test::WhenModal;

// Four ways out of the dialog give three outcomes: Yes and Yes to All both return mrOk but only
// Yes to All sets the flag, while No and Escape return mrCancel. The two strings given to Ask must
// appear unchanged in the two labels.
TEST(Confirm, EachAnswerGivesItsResultAndFlag)
{
    const struct {
        const char* button;  // nullptr: Escape
        int result;
        bool yesToAll;
    } cases[] = {
        {"OKBtn", mrOk, false},
        {"YesToAllBtn", mrOk, true},
        {"CancelBtn", mrCancel, false},
        {nullptr, mrCancel, false},
    };
    // One dialog serves every case, so each case must get its answer from its own Ask and not from
    // a previous one.
    Toverdeldlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Confirm");
    EXPECT_EQ(dlg.size(), QSize(433, 144));
    // With no title-bar close button, the three buttons and Escape are the only ways to close the
    // dialog.
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(child<QPushButton>(&dlg, "OKBtn")->text(), "Yes");
    EXPECT_EQ(child<QPushButton>(&dlg, "YesToAllBtn")->text(), "Yes to All");
    EXPECT_EQ(child<QPushButton>(&dlg, "CancelBtn")->text(), "No");
    for (const auto& c : cases) {
        QString first, second;
        WhenModal answer([&](QWidget* d) {
            first = child<QLabel>(d, "Label1")->text();
            second = child<QLabel>(d, "Label2")->text();
            if (c.button)
                child<QPushButton>(d, c.button)->click();
            else
                test::pressKey(d, Qt::Key_Escape);
        });
        // The flag is reset before each Ask, so a true value can only come from this call.
        bool all = false;
        // The button name is streamed into the failure message so a failing row can be identified,
        // and "Escape" stands in for the null entry.
        EXPECT_EQ(dlg.Ask("Do you want to delete ", "/pics/a.jpg", all), c.result) << (c.button ? c.button : "Escape");
        EXPECT_EQ(all, c.yesToAll);
        EXPECT_EQ(first, "Do you want to delete ");
        EXPECT_EQ(second, "/pics/a.jpg");
    }
}

// Traces a caller's loop. At i=0 Yes gives mrOk and acts (acted 1) without setting all. At i=1 Yes
// to All sets all (acted 2). At i=2 and i=3 no question is asked and both act, which ends with
// asked 2 and acted 4.
TEST(Confirm, YesToAllOnceEndsTheQuestionsOfALoop)
{
    Toverdeldlg dlg;
    int asked = 0, acted = 0;
    bool all = false;
    for (int i = 0; i < 4; ++i) {
        if (!all) {
            ++asked;
            // i is captured by value so each answer clicks the button chosen for its own turn.
            WhenModal answer([i](QWidget* d) { child<QPushButton>(d, i == 0 ? "OKBtn" : "YesToAllBtn")->click(); });
            if (dlg.Ask("Do you want to overwrite ", QString::number(i), all) != mrOk)
                continue;
        }
        ++acted;
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(acted, 4);
}

namespace {

// Holds the outcome of one rename. result stays mrNone when Execute throws, path is the string
// Execute may rewrite, and error stays empty unless an Error was caught.
struct RenameRun {
    int result;
    QString path;
    QString error;
};

// Runs Rename File on path, typing text (none: leave it) and pressing button.
RenameRun renameWith(Trenamedlg& dlg, const QString& path, std::optional<QString> text, const char* button)
{
    RenameRun run{mrNone, path, QString()};
    WhenModal answer([&](QWidget* d) {
        auto* edit = child<QLineEdit>(d, "Edit1");
        // The edit box opens holding the file's current full path.
        EXPECT_EQ(edit->text(), path);
        if (text)
            edit->setText(*text);
        if (button)
            child<QPushButton>(d, button)->click();
        else
            test::pressKey(d, Qt::Key_Escape);
    });
    // A refused rename surfaces as a thrown Error, and its message is kept here so the tests can
    // compare it.
    try {
        run.result = dlg.Execute(run.path);
    } catch (const Error& e) {
        run.error = e.message();
    }
    return run;
}

} // namespace

TEST(RenameFile, RenamesThePictureAndItsPropertiesFile)
{
    Trenamedlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Rename File");
    EXPECT_EQ(dlg.size(), QSize(339, 103));
    const QString dir = test::freshDir("rename-props");
    QDir().mkpath(dir + "/sub");
    test::touch(dir + "/a.jpg");
    test::writeProps(dir + "/a.jpg", {"Title", {}, {}, 0});
    test::touch(dir + "/c.CAM");
    test::touch(dir + "/d.jpg");
    test::writeProps(dir + "/d.jpg", {"Dee", {}, {}, 0});

    // Renaming a.jpg to b.jpg also moves a.KXJ to b.KXJ with its title intact, and Execute
    // rewrites the path to the new name.
    RenameRun run = renameWith(dlg, dir + "/a.jpg", dir + "/b.jpg", "OKBtn");
    EXPECT_EQ(run.result, mrOk);
    EXPECT_EQ(run.path, dir + "/b.jpg");
    EXPECT_TRUE(QFile::exists(dir + "/b.jpg"));
    EXPECT_FALSE(QFile::exists(dir + "/a.jpg"));
    EXPECT_TRUE(QFile::exists(dir + "/b.KXJ"));
    EXPECT_FALSE(QFile::exists(dir + "/a.KXJ"));
    EXPECT_EQ(test::readProps(dir + "/b.jpg").title, "Title");

    // Without a properties file only the picture moves.
    run = renameWith(dlg, dir + "/c.CAM", dir + "/e.CAM", "OKBtn");
    EXPECT_EQ(run.result, mrOk);
    EXPECT_TRUE(QFile::exists(dir + "/e.CAM"));
    // c.CAM had no properties file, so the rename must not create one.
    EXPECT_FALSE(QFile::exists(dir + "/e.KXC"));

    // Into another folder, properties and all.
    run = renameWith(dlg, dir + "/d.jpg", dir + "/sub/d.jpg", "OKBtn");
    EXPECT_EQ(run.result, mrOk);
    EXPECT_TRUE(QFile::exists(dir + "/sub/d.KXJ"));

    // A name of another kind: the picture moves, its properties file stays.
    run = renameWith(dlg, dir + "/b.jpg", dir + "/b.txt", "OKBtn");
    // The name now ends in .txt, and b.KXJ is left where it was.
    EXPECT_EQ(run.result, mrOk);
    EXPECT_TRUE(QFile::exists(dir + "/b.txt"));
    EXPECT_TRUE(QFile::exists(dir + "/b.KXJ"));
}

// Each target clashes in a different way, and each must be refused with an Error. The source path
// and its properties must stay unchanged and no other file may be touched.
TEST(RenameFile, NeverReplacesAPictureOrAPropertiesFile)
{
    Trenamedlg dlg;
    const QString dir = test::freshDir("rename-taken");
    test::touch(dir + "/a.jpg");
    test::writeProps(dir + "/a.jpg", {"A", {}, {}, 0});
    // On disk the picture is B.JPG while the first target is b.jpg, so the clash test must ignore
    // case.
    test::touch(dir + "/B.JPG");
    test::writeProps(dir + "/orphan.jpg", {"Orphan", {}, {}, 0});  // orphan.KXJ without its picture
    const QByteArray pictureB = test::bytesOf(dir + "/B.JPG");

    // The targets are a case variant of an existing picture, a name whose properties file exists
    // without its picture, and an empty name.
    for (const QString& target : {dir + "/b.jpg", dir + "/orphan.jpg", QString()}) {
        const RenameRun run = renameWith(dlg, dir + "/a.jpg", target, "OKBtn");
        EXPECT_EQ(run.error, QStringLiteral("Unable to rename \"%1\" to \"%2\"").arg(dir + "/a.jpg", target)) << target;
        EXPECT_EQ(run.path, dir + "/a.jpg");
        EXPECT_TRUE(QFile::exists(dir + "/a.jpg"));
        EXPECT_EQ(test::readProps(dir + "/a.jpg").title, "A");
    }
    // B.JPG keeps its exact bytes, so it was not overwritten.
    EXPECT_EQ(test::bytesOf(dir + "/B.JPG"), pictureB);
    EXPECT_EQ(test::readProps(dir + "/orphan.jpg").title, "Orphan");

    // A change of case alone is no clash with the picture itself.
    const RenameRun run = renameWith(dlg, dir + "/a.jpg", dir + "/A.jpg", "OKBtn");
    // The case-only change succeeds, and the properties follow the picture to the new name.
    EXPECT_EQ(run.result, mrOk);
    EXPECT_EQ(test::readProps(dir + "/A.jpg").title, "A");
}

// OK with the text left unchanged and Skip both return mrSkip, even when a new name was typed
// before Skip. Cancel and Escape return mrCancel. In every case the path and the files stay as
// they were.
TEST(RenameFile, UnchangedSkipAndCancelRenameNothing)
{
    Trenamedlg dlg;
    const QString dir = test::freshDir("rename-none");
    test::touch(dir + "/a.jpg");
    const struct {
        const char* button;
        bool typeNewName;
        int result;
    } cases[] = {
        {"OKBtn", false, mrSkip},
        {"SkipBtn", true, mrSkip},
        {"CancelBtn", true, mrCancel},
        {nullptr, true, mrCancel},
    };
    for (const auto& c : cases) {
        // nullopt leaves the edit holding the original path, which is the unchanged-name case.
        const RenameRun run = renameWith(dlg, dir + "/a.jpg", c.typeNewName ? std::optional<QString>(dir + "/z.jpg") : std::nullopt, c.button);
        EXPECT_EQ(run.result, c.result) << (c.button ? c.button : "Escape");
        EXPECT_EQ(run.path, dir + "/a.jpg");
        EXPECT_TRUE(QFile::exists(dir + "/a.jpg"));
        EXPECT_FALSE(QFile::exists(dir + "/z.jpg"));
    }
}
