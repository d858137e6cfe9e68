/*
 * Makes numbered device paths under the test temporary root, named as absent.
 */
#include "tests/campanel/support.h"

#include "tests/support/test_env.h"

namespace lumvane::test {

QString missingDevice(int n) { return tempRoot() + QStringLiteral("/no-such-device-%1").arg(n); }

} // namespace lumvane::test
