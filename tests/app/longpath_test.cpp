/*
 * Checks ExpandLongPath and FindLongName against a fresh folder tree: components come back spelled
 * as on disk whatever their case, dot segments and a trailing slash go, a relative path uses the
 * current folder, a missing component gives the root, and the length limit cuts the result.
 */
#include "app/longpath.h"
#include "platform/error.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace lumvane;

TEST(LongPath, ComponentsAreSpelledAsOnDiskAndAMissingOneGivesTheRoot)
{
    const QString base = test::freshDir("long");
    QDir().mkpath(base + "/Pictures/Holiday 2001");
    const QString saved = QDir::currentPath();
    QDir::setCurrent(base);

    struct Case { QString in; QString out; };
    const Case cases[] = {
        {base + "/pictures/HOLIDAY 2001", base + "/Pictures/Holiday 2001"},
        {base + "/Pictures/Holiday 2001/", base + "/Pictures/Holiday 2001"},
        {"pictures/./holiday 2001/..", base + "/Pictures"},
        {base + "/Pictures/missing/deeper", "/"},
        {"/", "/"},
    };
    for (const Case& c : cases) {
        QString path = c.in;
        // 255 is above every path here, so no case is cut.
        ExpandLongPath(path, 255);
        EXPECT_EQ(path, c.out) << c.in.toStdString();
    }
    QString longOne = base + "/Pictures";
    ExpandLongPath(longOne, 10);
    EXPECT_EQ(longOne, (base + "/Pictures").left(10));

    EXPECT_EQ(FindLongName(base + "/PICTURES"), "Pictures");
    EXPECT_THROW(FindLongName(base + "/nothing"), Error);
    QDir::setCurrent(saved);
}
