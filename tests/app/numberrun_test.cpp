#include "app/naming/numberrun.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace lumvane::test {
namespace {

// A folder of numbered files that records every number looked up.
struct NumberedFolder {
    std::set<int32_t> files;
    std::vector<int32_t> asked;
    QString day = QStringLiteral("day 1");

    tnumberrun run(int32_t first = 0)
    {
        return tnumberrun([this] { return day; },
                          [this](int32_t n) {
                              asked.push_back(n);
                              return files.count(n) > 0;
                          },
                          first);
    }
    std::vector<int32_t> takeAsked() { return std::exchange(asked, {}); }
};

TEST(NumberRun, GoesUpwardsFromTheLastNumberAndLooksUpOnlyWhatTheRunDidNotWrite)
{
    NumberedFolder folder;
    folder.files = {0, 1, 3};
    tnumberrun numbers = folder.run();
    EXPECT_EQ(numbers.Next(), 2);
    EXPECT_EQ(folder.takeAsked(), (std::vector<int32_t>{0, 1, 2}));

    // Written: the next search starts past it and never asks for it.
    folder.files.insert(2);
    numbers.Written();
    EXPECT_EQ(numbers.Next(), 4);
    EXPECT_EQ(folder.takeAsked(), (std::vector<int32_t>{3, 4}));

    // Nothing written under 4: it is looked up again and given again.
    EXPECT_EQ(numbers.Next(), 4);
    EXPECT_EQ(folder.takeAsked(), std::vector<int32_t>{4});

    // A file of 4 that appeared meanwhile moves the number on.
    folder.files.insert(4);
    EXPECT_EQ(numbers.Next(), 5);
    EXPECT_EQ(folder.takeAsked(), (std::vector<int32_t>{4, 5}));

    // A new day's names: from 0 again, the number written before not passed.
    numbers.Written();
    folder.day = QStringLiteral("day 2");
    folder.files = {1};
    EXPECT_EQ(numbers.Next(), 0);
    numbers.Written();
    EXPECT_EQ(numbers.Next(), 2);
    EXPECT_EQ(folder.takeAsked(), (std::vector<int32_t>{0, 1, 2}));
}

TEST(NumberRun, AGivenFirstNumberHoldsUntilTheNamesChange)
{
    NumberedFolder folder;
    folder.files = {7};
    tnumberrun numbers = folder.run(7);
    EXPECT_EQ(numbers.Next(), 8);
    numbers.Written();
    EXPECT_EQ(numbers.Next(), 9);
    folder.day = QStringLiteral("day 2");
    EXPECT_EQ(numbers.Next(), 0);
    EXPECT_EQ(folder.takeAsked(), (std::vector<int32_t>{7, 8, 9, 0}));
}

} // namespace
} // namespace lumvane::test
