/*
 * Checks the small helpers used by the catalogue dialogs: splitting memo text into lines, reading
 * the private drive-letter map, walking a folder tree and listing files by wildcard. Each test
 * builds its input as literal strings or in a fresh folder and compares the helper's output
 * exactly. The drive test writes the map file first and removes it at the end, so later tests
 * start without it.
 */
#include "library/ui/dialogs/dialogkit.h"
#include "platform/drivemap.h"
#include "platform/fs_tree.h"
#include "platform/xdg.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

using namespace lumvane;

TEST(MemoLines, LineBreaksEndLinesAndATrailingBreakAddsNone)
{
    // Each case pairs an input text with its expected lines: a trailing break adds no empty line,
    // a lone "\n" still gives one empty line, and a bare "\r" stays inside its line.
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"x\ry", {"x\ry"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoLines(QString::fromLatin1(c.text)), c.lines) << c.text;
    // A round trip through MemoText and back gives the same list, keeping the empty middle line.
    EXPECT_EQ(MemoLines(MemoText({"a", "", "b"})), QStringList({"a", "", "b"}));
}

TEST(DriveMap, MappedLettersDefaultRootAndMissingFolders)
{
    const QString card = test::freshDir("drive-card");
    const QString other = test::freshDir("drive-other");
    xdg::makePrivateDir(xdg::configDir());
    QFile f(drives::mapFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The map exercises each parsing case the checks below expect: a lower-case "e:" is accepted,
    // spaces and a trailing slash around "F" are tolerated, G's folder does not exist, "bad line"
    // and the two-letter "HH" are dropped, and the comment and blank lines are skipped.
    f.write(QStringLiteral("# cards\n\ne:=%1\n F = %2/ \nG:=/no/such/folder\nbad line\nHH:=/tmp\n").arg(card, other).toUtf8());
    f.close();

    QMap<QChar, QString> roots;
    for (const drives::Drive& d : drives::list())
        roots[d.letter] = d.root;
    // C is present with no map line and has root "/"; the E and F roots end in exactly one slash
    // whether or not the map line had one.
    EXPECT_EQ(roots.value('C'), "/");
    EXPECT_EQ(roots.value('E'), card + "/");
    EXPECT_EQ(roots.value('F'), other + "/");
    EXPECT_FALSE(roots.contains('G'));
    EXPECT_FALSE(roots.contains('H'));

    // driveOf picks the drive whose root holds the path, and a path under no mapped folder falls
    // back to C.
    EXPECT_EQ(drives::driveOf(card + "/DCIM/x.jpg").letter, QChar('E'));
    EXPECT_EQ(drives::driveOf("/usr/lib").letter, QChar('C'));
    QFile::remove(drives::mapFile());
}

TEST(FolderTree, CollectsDepthFirstSkipsHiddenAndNeverEntersLinks)
{
    const QString root = test::freshDir("tree");
    QDir().mkpath(root + "/a/deep");
    QDir().mkpath(root + "/b");
    QDir().mkpath(root + "/.hidden/inner");
    // A link back up: following it would never end.
    ASSERT_EQ(symlink(QFile::encodeName(root).constData(), QFile::encodeName(root + "/a/loop").constData()), 0);

    // Four entries are expected: root, a, a/deep and b. The hidden folder and its inner folder are
    // left out, and the a/loop link is neither listed nor entered.
    QStringList folders = fs::collectFolders(root);
    ASSERT_EQ(folders.size(), 4);
    EXPECT_EQ(folders.first(), root + "/");
    // Depth first: a's subtree comes right after a.
    const qsizetype a = folders.indexOf(root + "/a/");
    // Index 0 is the root itself, so a must come at index 1 or later.
    ASSERT_GE(a, 1);
    EXPECT_EQ(folders.value(a + 1), root + "/a/deep/");
    EXPECT_TRUE(folders.contains(root + "/b/"));

    // With false as the second argument, only the root itself comes back, with its trailing slash.
    EXPECT_EQ(fs::collectFolders(root, false), QStringList{root + "/"});
}

TEST(FolderTree, FileListingsSeeHiddenFilesAndExtensionlessNames)
{
    const QString root = test::freshDir("files");
    for (const char* name : {"dsc01.jpg", "DSC01.KXJ", ".dotfile", "README", "sub.d"})
        test::touch(root + "/" + name);
    QDir().mkpath(root + "/folder.x");
    // The link.jpg symlink and the folder.x directory are both missing from every expected list
    // below.
    ASSERT_EQ(symlink("dsc01.jpg", QFile::encodeName(root + "/link.jpg").constData()), 0);

    auto sorted = [](QStringList l) { l.sort(); return l; };
    EXPECT_EQ(sorted(fs::listFilesWithHidden(root, "*.KX?")), QStringList({"DSC01.KXJ"}));
    // "*.*" also matches names without a dot (README) and dot files, so it lists every plain file
    // here.
    EXPECT_EQ(sorted(fs::listFilesWithHidden(root, "*.*")),
              QStringList({".dotfile", "DSC01.KXJ", "README", "dsc01.jpg", "sub.d"}));
    // "dsc*.*" matches both DSC01.KXJ and dsc01.jpg, so the match ignores letter case.
    EXPECT_EQ(sorted(fs::listFilesWithHidden(root, "dsc*.*")), QStringList({"DSC01.KXJ", "dsc01.jpg"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(fs::listFilesWithHidden(root + "/missing", "*.*").isEmpty());
}
