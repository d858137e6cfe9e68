/*
 * Checks that each edition gives its own program name, settings key and choice from Edition::pick.
 * It also checks that ScopedEdition sets an edition for its scope and restores the earlier one
 * when the scope ends.
 */
#include "platform/edition.h"

#include <gtest/gtest.h>

using namespace lumvane;

TEST(Edition, EachEditionHasItsNameKeyAndValues)
{
    struct Case { EditionId id; const char* name; const char* key; int rows; };
    const Case cases[] = {
        {EditionId::KX, "KX-Lumvane", "Lumvane", 2400},
        {EditionId::MD, "MD-Lumvane", "USBLumvane", 10000},
        {EditionId::FN, "FN-Lumvane", "FNLumvane", 1800},
    };
    for (const Case& c : cases) {
        ScopedEdition scope(c.id);
        EXPECT_EQ(Edition::programName(), QString::fromLatin1(c.name));
        EXPECT_EQ(Edition::settingsKey(), QString::fromLatin1(c.key));
        // pick returns the argument that belongs to the current edition, in the order KX, MD, FN.
        EXPECT_EQ(Edition::pick(2400, 10000, 1800), c.rows);
    }
}

TEST(Edition, ScopedEditionRestoresTheEarlierOne)
{
    // An edition is set explicitly first, so the test does not depend on whatever edition was
    // current before it.
    Edition::setCurrent(EditionId::KX);
    {
        ScopedEdition scope(EditionId::FN);
        EXPECT_TRUE(Edition::isFN());
    }
    EXPECT_TRUE(Edition::isKX());
}
