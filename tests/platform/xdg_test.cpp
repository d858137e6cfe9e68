/*
 * Checks the XDG folder helpers. The config, data and cache folders come from the XDG variables,
 * and relative values fall back to the defaults under home. makePrivateDir creates every missing
 * level with mode 0700 whatever the umask. It also tightens an existing program folder, and the
 * key folder inside it, that had been left open.
 */
#include "platform/xdg.h"
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace lumvane;

using lumvane::test::fileMode;

TEST(Xdg, FoldersFollowTheEnvironmentAndIgnoreRelativeValues)
{
    const QString root = test::tempRoot();
    EXPECT_EQ(xdg::configDir(), root + "/config/Tarnholt");
    EXPECT_EQ(xdg::dataDir(), root + "/data/Tarnholt");
    EXPECT_EQ(xdg::cacheDir(), root + "/cache/Tarnholt");

    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(xdg::cacheHome(), root + "/home/.cache");
    ::setenv("XDG_CACHE_HOME", saved.constData(), 1);
}

TEST(Xdg, PrivateFolderIsMadeWithMode0700)
{
    const QString dir = test::freshDir("xdg") + "/a/b/Tarnholt";
    ASSERT_TRUE(xdg::makePrivateDir(dir));
    EXPECT_EQ(fileMode(dir), 0700);
    // A second call on an existing folder still succeeds.
    EXPECT_TRUE(xdg::makePrivateDir(dir)); // again: already there
}

TEST(Xdg, EveryFolderMadeAndTheTarnholtFolderAre0700EvenUnderUmask000)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString home = test::freshDir("xdg") + "/new/config";
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(home).constData(), 1);
    // umask 0, so any 0700 mode comes from the code and not from the mask.
    const mode_t oldMask = ::umask(0);
    const QString key = xdg::configDir() + "/Lumvane";
    EXPECT_TRUE(xdg::makePrivateDir(key));
    // Every level that was made, from the new home down to the key folder, is checked.
    for (const QString& folder : {home, xdg::configDir(), key})
        EXPECT_EQ(fileMode(folder), 0700) << qPrintable(folder);

    // A Tarnholt folder made open by an earlier version is closed again.
    ::chmod(QFile::encodeName(xdg::configDir()).constData(), 0777);
    ::chmod(QFile::encodeName(key).constData(), 0755);
    // Both the program folder and the key folder are brought back to 0700.
    EXPECT_TRUE(xdg::makePrivateDir(key));
    EXPECT_EQ(fileMode(xdg::configDir()), 0700);
    EXPECT_EQ(fileMode(key), 0700);
    ::umask(oldMask);
    ::setenv("XDG_CONFIG_HOME", saved.constData(), 1);
}
