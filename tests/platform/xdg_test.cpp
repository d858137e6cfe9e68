#include "platform/xdg.h"
#include "tests/support/test_env.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace lumvane;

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
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(xdg::makePrivateDir(dir)); // again: already there
}
