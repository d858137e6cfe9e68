#pragma once
// Helpers shared by the print tests.

#include "library/print/layout.h"
#include "platform/error.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <ostream>

namespace lumvane::print {
// Readable rectangles in failure messages.
inline void PrintTo(const Box& b, std::ostream* os)
{
    *os << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}
} // namespace lumvane::print

namespace lumvane::test {

inline QImage solid(int w, int h, QColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_BGR888);
    image.fill(colour);
    return image;
}

// The message of the lumvane::Error that f raises, or "(no error)".
template <class F>
QString messageOf(F&& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace lumvane::test
