// Entry point of every GoogleTest program: a private environment and a
// QApplication on the offscreen platform, so widget tests need no display.

#include "tests/support/test_env.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    lumvane::test::setUpPrivateEnvironment();
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    lumvane::test::tearDownPrivateEnvironment();
    return result;
}
