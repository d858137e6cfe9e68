// Template expansion: fields, their formats in the user's locale at the
// clock service's time, unknown and empty fields, the length limit and the
// unmatched "<".

#include "app/captions/captions.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace lumvane;

namespace {

// Thursday 5 March 2026, 14:07:09 on the clock service, in the given locale.
class CaptionExpand : public ::testing::Test {
protected:
    // Sets US English as the default locale so the expected dates, times and AM/PM strings in the
    // first test hold. TearDown on the next line puts back the C locale, so no later test inherits
    // this one or the German locale set in FieldsFollowTheUsersLocale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    // Every field expansion reads its time from this clock. A test can move it with advance(), and
    // the clock is rebuilt for each test.
    TestClock clock{QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))};
};

// Qt's English formats put a narrow no-break space before AM and PM.
QString ampm(const char* clock, const char* half)
{
    // Formats 14:00 as "h AP" in the current locale and takes the character at index 1, which is
    // the separator between "2" and "PM". For example, ampm("2:07", "PM") gives "2:07", then that
    // separator, then "PM", whatever space character this Qt build uses.
    return QString::fromLatin1(clock) + QLocale().toString(QTime(14, 0), QStringLiteral("h AP")).mid(1, 1) +
           QString::fromLatin1(half);
}

} // namespace

TEST_F(CaptionExpand, TemplatesExpandToTheirCaptions)
{
    struct Case {
        const char* captionTemplate;
        int number;
        QString expected;
    };
    // The cases show the rules. Field names match in any case. An unknown name comes back without
    // its brackets. "<>" expands to nothing. A ">" with no "<" before it stays as text. A field
    // runs from a "<" to the next ">", so "<a<b>" reads the unknown name "a<b" and keeps it.
    const Case cases[] = {
        {"Shot <picnum> at <ShortTime>", 7, QStringLiteral("Shot 7 at ") + ampm("2:07", "PM")},
        {"<SHORTDATE>", 1, QStringLiteral("3/5/26")},
        {"<longdate>", 1, QStringLiteral("Thursday, March 5, 2026")},
        {"<LongTime>", 1, ampm("2:07:09", "PM")},
        {"<PICNUM>", 0, QStringLiteral("0")},
        {"<PicNum>/<picnum>", 123456, QStringLiteral("123456/123456")},
        {"<BOGUS>", 1, QStringLiteral("BOGUS")},
        {"<Picture Number>", 1, QStringLiteral("Picture Number")},
        {"<>", 1, QString()},
        {"a<>b", 1, QStringLiteral("ab")},
        {"<a<b>", 1, QStringLiteral("a<b")},
        {"x>y", 1, QStringLiteral("x>y")},
        {"no fields at all", 1, QStringLiteral("no fields at all")},
        {"", 1, QString()},
        {"Picture <Picnum> Date <Shortdate> Time <Shorttime>", 12,
         QStringLiteral("Picture 12 Date 3/5/26 Time ") + ampm("2:07", "PM")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandCaption(QString::fromUtf8(c.captionTemplate), c.number), c.expected) << c.captionTemplate;
    }
    // The standard template expands to the same text as the last case, which puts the picture
    // number, short date and short time into one caption.
    EXPECT_EQ(ExpandCaption(StandardCaptionTemplate(), 12), cases[std::size(cases) - 1].expected);
}

TEST_F(CaptionExpand, FieldsFollowTheUsersLocale)
{
    // Changes the locale partway through the test; TearDown resets it. German short formats give
    // day.month.two-digit-year and a 24-hour clock, so there is no AM/PM part.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ExpandCaption(QStringLiteral("<SHORTDATE> <SHORTTIME> <LONGTIME>"), 1),
              QStringLiteral("05.03.26 14:07 14:07:09"));
    // ExpandField takes the bare field name, with no brackets.
    EXPECT_EQ(ExpandField(QStringLiteral("LongDate"), 1), QStringLiteral("Donnerstag, 5. M\u00e4rz 2026"));
}

TEST_F(CaptionExpand, FieldsTakeTheClockServicesTime)
{
    // Moves the clock forward one day and one minute, so the short date moves to the next day and
    // the short time to 2:08.
    clock.advance(qint64{24} * 3600 * 1000 + 60 * 1000);
    EXPECT_EQ(ExpandField(QStringLiteral("shortdate"), 1), QStringLiteral("3/6/26"));
    EXPECT_EQ(ExpandField(QStringLiteral("SHORTTIME"), 1), ampm("2:08", "PM"));
}

TEST_F(CaptionExpand, ResultIsCutTo255Characters)
{
    // The limit applies to the expanded text and not to the template. In the second check, 250
    // characters plus the long date keep only the date's first 5 characters, "Thurs".
    EXPECT_EQ(ExpandCaption(QString(300, QLatin1Char('A')), 1), QString(255, QLatin1Char('A')));
    EXPECT_EQ(ExpandCaption(QString(250, QLatin1Char('A')) + QStringLiteral("<LONGDATE>"), 1),
              QString(250, QLatin1Char('A')) + QStringLiteral("Thurs"));
}

TEST_F(CaptionExpand, UnmatchedBracketRaises)
{
    // Each template has a "<" with no ">" after it. "x<y>z<w" shows that an earlier matched field
    // does not stop the error.
    for (const char* t : {"a<b", "<", "<PICNUM> then <", "x<y>z<w"}) {
        try {
            ExpandCaption(QString::fromLatin1(t), 1);
            ADD_FAILURE() << t << " raised nothing";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unmatched \"<\" in caption")) << t;
        }
    }
}
