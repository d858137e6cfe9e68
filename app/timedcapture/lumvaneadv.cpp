/*
 * Builds and runs the "Advanced Lumvane Parameters" dialog. Execute copies the scheduler's working
 * settings and four shared records into fixed-position controls, runs the dialog modally, and
 * after OK writes every control back. Times of day are shown in the locale's long time format and
 * parsed back with ScheduleTimeOfDay. Record date-times are a day count from a base date, with the
 * time of day as the fraction. The first-picture boxes are written back only after typing or Now,
 * and OKBtnClick must accept both quiet-period boxes before Execute stores anything.
 */
#include "app/timedcapture/lumvaneadv.h"

#include "app/captions/captions.h"
#include "app/ftp/ftpwidgets.h"
#include "app/timedcapture/lumvaneconf.h"
#include "platform/clock.h"
#include "platform/prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

namespace lumvane {

namespace {

constexpr int kDayMs = 86400000;
constexpr int kLastPictureNumber = 9999;

// Execute and Button1Click fill the time boxes with this text, and TimeOfDayIn must be able to
// read it back on OK.
QString timeText(int timeOfDayMs)
{
    const QLocale locale;
    return locale.toString(QTime::fromMSecsSinceStartOfDay(timeOfDayMs),
                           TimeFormatWithoutZone(locale, QLocale::LongFormat));
}

QString dateText(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

// A date in the user's short format; a two-digit year is taken within fifty
// years of today.
QDate dateIn(const QString& text)
{
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(text.trimmed(), format);
    // A four-digit-year format or a failed parse returns the date unchanged. With a two-digit
    // year, centuries are added while the year is below thisYear - 50, so the result lies from
    // thisYear - 50 to thisYear + 49.
    if (!date.isValid() || format.contains(QStringLiteral("yyyy")))
        return date;
    const int thisYear = clockService().now().date().year();
    while (date.year() < thisYear - 50)
        date = date.addYears(100);
    return date;
}

// The time of day of a record date and time, in milliseconds.
int timeOfDayMs(datetime value)
{
    // std::fabs gives a negative record value the size of its fraction. Rounding can reach kDayMs
    // (a fraction of 0.9999999999 rounds to 86400000), so the result is clamped to the last
    // millisecond to keep the QTime valid.
    const double fraction = std::fabs(value - std::trunc(value));
    return std::min(static_cast<int>(std::llround(fraction * kDayMs)), kDayMs - 1);
}

datetime recordDateTime(const QDate& date, int ms)
{
    return toRecordDateTime(QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms)));
}

QDateTime fromRecordDateTime(datetime value)
{
    // Record value 0 falls on this base date; trunc takes whole days toward zero.
    static const QDate base(1899, 12, 30);
    const QDate date = base.addDays(static_cast<qint64>(std::trunc(value)));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(timeOfDayMs(value)));
}

} // namespace

// Geometry is in fixed pixels, and each control keeps its object name.
Tlumvaneadv::Tlumvaneadv(QWidget* parent)
    : TFixedDialog("lumvaneadv", QStringLiteral("Advanced Lumvane Parameters"), 480, 404, parent)
{
    auto* first = PlaceGroup(this, "GroupBox1", QRect(8, 6, 250, 54), " Take first picture at : ");
    MaskEdit1 = PlaceEdit(first, "MaskEdit1", QRect(10, 22, 84, 22), 20);
    MaskEdit2 = PlaceEdit(first, "MaskEdit2", QRect(98, 22, 92, 22), 20);
    Button1 = PlaceButton(first, "Button1", QRect(196, 20, 46, 25), QStringLiteral("Now"));

    auto* number = PlaceGroup(this, "GroupBox2", QRect(266, 6, 206, 54), " Next picture number : ");
    SpinEdit1 = Place<QSpinBox>(number, "SpinEdit1", QRect(10, 22, 90, 22));
    SpinEdit1->setRange(0, kLastPictureNumber);
    Button2 = PlaceButton(number, "Button2", QRect(110, 20, 60, 25), QStringLiteral("Zero"));

    auto* output = PlaceGroup(this, "GroupBox3", QRect(8, 64, 250, 54), " Output File :");
    Edit1 = PlaceEdit(output, "Edit1", QRect(10, 22, 230, 22), 255);
    auto* size = PlaceGroup(this, "GroupBox4", QRect(266, 64, 206, 54), " Output Size :");
    ComboBox1 = Place<QComboBox>(size, "ComboBox1", QRect(10, 22, 186, 22));
    // The item index is the value stored in AutoCaptureData.outputSize, so this order must match
    // the stored numbers.
    ComboBox1->addItems({QStringLiteral("Original"), QStringLiteral("Tiny (160 x 120)"),
                         QStringLiteral("Small (320 x 240)"), QStringLiteral("Medium (480 x 360)"),
                         QStringLiteral("VGA (640 x 480)"), QStringLiteral("Large (1280 x 960)"),
                         QStringLiteral("Half Size"), QStringLiteral("Quarter Size"), QStringLiteral("Three-quarter")});

    auto* before = PlaceGroup(this, "GroupBox5", QRect(8, 122, 464, 54), " Before each cycle : ");
    CheckBox1 = Place<QCheckBox>(before, "CheckBox1", QRect(10, 22, 90, 22), QStringLiteral("Play Sound"));
    Edit2 = PlaceEdit(before, "Edit2", QRect(104, 22, 196, 22), 255);
    Button3 = PlaceButton(before, "Button3", QRect(306, 20, 72, 25), QStringLiteral("Browse..."));
    Button4 = PlaceButton(before, "Button4", QRect(384, 20, 70, 25), QStringLiteral("Preview"));

    auto* after = PlaceGroup(this, "GroupBox6", QRect(8, 180, 464, 112), " After each cycle : ");
    CheckBox2 = Place<QCheckBox>(after, "CheckBox2", QRect(10, 20, 290, 22),
                                 QStringLiteral("Send picture using FTP to remote host"));
    CheckBox3 = Place<QCheckBox>(after, "CheckBox3", QRect(30, 44, 200, 22), QStringLiteral("Show FTP Progress"));
    Button5 = PlaceButton(after, "Button5", QRect(320, 18, 134, 25), QStringLiteral("Internet Settings..."));
    Button6 = PlaceButton(after, "Button6", QRect(320, 46, 134, 25), QStringLiteral("Firewall Settings..."));
    CheckBox4 = Place<QCheckBox>(after, "CheckBox4", QRect(10, 78, 100, 22), QStringLiteral("Run Program"));
    CheckBox4->setToolTip(QStringLiteral("Run a program, passing the picture filename as a parameter"));
    Edit3 = PlaceEdit(after, "Edit3", QRect(112, 78, 200, 22), 255);
    Button7 = PlaceButton(after, "Button7", QRect(320, 76, 72, 25), QStringLiteral("Browse..."));

    CheckBox5 = Place<QCheckBox>(this, "CheckBox5", QRect(18, 300, 176, 22), QStringLiteral("Disable Lumvane between"));
    MaskEdit3 = PlaceEdit(this, "MaskEdit3", QRect(196, 300, 84, 22), 20);
    PlaceLabel(this, "Label1", QRect(286, 300, 30, 22), QStringLiteral("and"), Qt::AlignCenter);
    MaskEdit4 = PlaceEdit(this, "MaskEdit4", QRect(320, 300, 84, 22), 20);

    auto* connection =
        PlaceLabel(this, "Label2", QRect(18, 332, 120, 22), QStringLiteral("Connection type :"));
    connection->setToolTip(QStringLiteral("This depends on your camera model"));
    RadioButton1 = Place<QRadioButton>(this, "RadioButton1", QRect(140, 332, 80, 22), QStringLiteral("Serial"));
    RadioButton1->setToolTip(QStringLiteral("For QV-10, 11, 30, 100, 200 and similar"));
    RadioButton2 =
        Place<QRadioButton>(this, "RadioButton2", QRect(226, 332, 140, 22), QStringLiteral("USB and Serial"));
    RadioButton2->setToolTip(QStringLiteral("For QV-3000, QV-2300, QV-2800 only"));

    OKBtn = PlaceButton(this, "OKBtn", QRect(312, 370, 75, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(397, 370, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);

    // Typing in the first-picture boxes marks them as edited; filling them
    // from the record does not.
    for (QLineEdit* box : {MaskEdit1, MaskEdit2})
        connect(box, &QLineEdit::textEdited, this, [this] { firstEdited_ = true; });
    OnClick(Button1, [this] { Button1Click(); });
    // Zero only changes the spin box; the number is stored on OK.
    OnClick(Button2, [this] { SpinEdit1->setValue(0); });
    OnClick(Button3, [this] {
        const QString chosen = ChooseSoundFile(Edit2->text());
        if (!chosen.isEmpty())
            Edit2->setText(chosen);
    });
    OnClick(Button4, [this] {
        // Preview is disabled while PlaySound runs. The Enable guard turns it back on when the
        // lambda returns or an exception leaves it.
        Button4->setEnabled(false);
        struct Enable {
            QPushButton* b;
            ~Enable() { b->setEnabled(true); }
        } enable{Button4};
        if (PlaySound && !Edit2->text().isEmpty())
            PlaySound(Edit2->text());
    });
    OnClick(Button5, [this] {
        // working_ is set only during Execute, so a click at any other time does nothing.
        if (InternetSettings && working_)
            InternetSettings(*working_);
    });
    OnClick(Button6, [this] {
        if (FirewallSettings)
            FirewallSettings();
    });
    OnClick(Button7, [this] {
        const QString chosen = ChooseProgram(Edit3->text());
        if (!chosen.isEmpty())
            Edit3->setText(chosen);
    });
    OnClick(OKBtn, [this] { OKBtnClick(); });
    OnClick(CancelBtn, [this] { done(mrCancel); });

    ChooseSoundFile = [this](const QString& current) {
        QString start = current;
        // An empty box starts the chooser in /usr/share/sounds when that folder exists, otherwise
        // at the chooser's default.
        if (start.isEmpty() && QFileInfo(QStringLiteral("/usr/share/sounds")).isDir())
            start = QStringLiteral("/usr/share/sounds");
        QFileDialog dialog(this, QString(), start, QStringLiteral("Sounds (*.wav)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("wav"));
        // Cancelling, or accepting with no file selected, returns an empty string, and the caller
        // then keeps the box unchanged.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    ChooseProgram = [this](const QString& current) {
        return QFileDialog::getOpenFileName(this, QString(), current,
                                            QStringLiteral("All Programs (*);;Shell Scripts (*.sh)"));
    };
}

// The time boxes accept the same syntax as schedule file lines: a colon or the locale separator,
// optional seconds, and AM/PM before or after.
std::optional<int> Tlumvaneadv::TimeOfDayIn(const QLineEdit& box) { return ScheduleTimeOfDay(box.text()); }

void Tlumvaneadv::Button1Click()
{
    const QDateTime now = clockService().now();
    // Setting firstEdited_ makes OK store the shown time even if the user types nothing more.
    MaskEdit1->setText(timeText(now.time().msecsSinceStartOfDay()));
    MaskEdit2->setText(dateText(now.date()));
    firstEdited_ = true;
}

datetime Tlumvaneadv::firstPictureTime() const
{
    const std::optional<int> time = TimeOfDayIn(*MaskEdit1);
    const QDate date = dateIn(MaskEdit2->text());
    // A box that does not convert gives 0. Execute shows a stored 0 as the current time, and
    // StartStop never finds 0 later than now, so such a run starts at once.
    if (!time || !date.isValid())
        return 0;
    return recordDateTime(date, *time);
}

void Tlumvaneadv::OKBtnClick()
{
    // Both quiet-period boxes must hold a time of day before anything is stored.
    for (QLineEdit* box : {MaskEdit3, MaskEdit4}) {
        // The dialog stays open with the bad text selected for correction. The first-picture boxes
        // are not checked and fall back to 0 instead.
        if (!TimeOfDayIn(*box)) {
            errorBox(QStringLiteral("'%1' is not a valid time").arg(box->text()));
            box->setFocus();
            box->selectAll();
            return;
        }
    }
    done(mrOk);
}

bool Tlumvaneadv::Execute(const tlumvaneadvrecords& records, bool ftpEnabled)
{
    // Settings is a reference member, so the const records still let the dialog write through it.
    tlumvanesettings& s = records.Settings;
    working_ = &s;
    // Forget clears working_ on every exit, exceptions from exec included, so Button5 never uses a
    // pointer left over from an earlier run.
    struct Forget {
        tlumvanesettings*& w;
        ~Forget() { w = nullptr; }
    } forget{working_};

    CheckBox2->setEnabled(ftpEnabled);
    CheckBox3->setChecked(records.FtpConfigData.showFtpProgress != 0);
    const QDateTime first =
        s.firstPictureTime == 0 ? clockService().now() : fromRecordDateTime(s.firstPictureTime);
    MaskEdit1->setText(timeText(first.time().msecsSinceStartOfDay()));
    MaskEdit2->setText(dateText(first.date()));
    // The clamp keeps a stored number outside 0..9999 within the spin box's range.
    SpinEdit1->setValue(std::clamp(s.nextPictureNumber, 0, kLastPictureNumber));
    Edit1->setText(s.outputFile.text());
    const i32 outputSize = records.AutoCaptureData.outputSize;
    // A stored size with no matching item shows no selection, and the check before the write-back
    // then keeps the stored value.
    ComboBox1->setCurrentIndex(outputSize >= 0 && outputSize < ComboBox1->count() ? outputSize : -1);
    CheckBox1->setChecked(records.ContactData.playCycleSound != 0);
    Edit2->setText(records.ContactData.cycleSound.text());
    CheckBox2->setChecked(s.sendByFtp != 0);
    CheckBox4->setChecked(s.runProgram != 0);
    Edit3->setText(s.program.text());
    CheckBox5->setChecked(records.CapData.quietPeriod != 0);
    // Quiet times are stored as fractions of a day: 0.25 becomes 21600000 ms, which is 06:00.
    MaskEdit3->setText(timeText(timeOfDayMs(records.CapData.quietStart)));
    MaskEdit4->setText(timeText(timeOfDayMs(records.CapData.quietEnd)));
    (records.CapData.timedCaptureConnection == 1 ? RadioButton2 : RadioButton1)->setChecked(true);
    // setText does not emit textEdited, so after the boxes are filled this is false until the user
    // types or presses Now.
    firstEdited_ = false;

    if (exec() != mrOk)
        return false;

    records.FtpConfigData.showFtpProgress = CheckBox3->isChecked() ? 1 : 0;
    setFlag(s.runProgram, CheckBox4);
    setFlag(s.sendByFtp, CheckBox2);
    s.program.set(Edit3->text());
    s.outputFile.set(Edit1->text());
    s.nextPictureNumber = SpinEdit1->value();
    setFlag(records.ContactData.playCycleSound, CheckBox1);
    records.ContactData.cycleSound.set(Edit2->text());
    // OKBtnClick calls done(mrOk) only after both boxes parse, which is why the optionals are
    // dereferenced here. Example: 06:00 is 21600000 / 86400000 = 0.25.
    records.CapData.quietStart = *TimeOfDayIn(*MaskEdit3) / static_cast<double>(kDayMs);
    records.CapData.quietEnd = *TimeOfDayIn(*MaskEdit4) / static_cast<double>(kDayMs);
    setFlag(records.CapData.quietPeriod, CheckBox5);
    records.CapData.timedCaptureConnection = RadioButton2->isChecked() ? 1 : 0;
    if (ComboBox1->currentIndex() >= 0)
        records.AutoCaptureData.outputSize = ComboBox1->currentIndex();
    // Untouched first-picture boxes leave the stored time as it was, even if their displayed text
    // would not parse back.
    if (firstEdited_)
        s.firstPictureTime = firstPictureTime();
    return true;
}

} // namespace lumvane
