/*
 * Runs the Advanced Lumvane Parameters dialog and converts between the datetime day count and its
 * text forms. The constructor lays out the fields and connects the buttons. Execute points the
 * dialog at four settings records, fills the fields with filling_ set, runs the dialog and clears
 * the pointers again. OKBtnClick checks the quiet-period times and writes every field back only
 * when both convert. The first-picture time is stored only when the user changed those boxes or
 * pressed Now.
 */
#include "editions/fuji/ui/lumvaneadv.h"

#include "platform/clock.h"
#include "platform/guard.h"
#include "platform/prompt.h"
#include "platform/sound.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>

#include <algorithm>
#include <cmath>

namespace lumvane::fn {

namespace {

// Day 0 of datetime: the whole part counts days from this date, and the fraction is the time of
// day.
const QDate kDayZero(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

QTime timeOf(datetime value)
{
    // Example: 0.5 has fraction 0.5, which is 43200000 ms, or 12:00:00. Negative values use the
    // fraction's absolute value.
    const double fraction = std::fabs(value - std::trunc(value));
    // The clamp keeps a fraction that rounds up to a full day on 23:59:59.999, since 86400000 ms
    // is not a valid QTime.
    const int ms = std::clamp(static_cast<int>(std::nearbyint(fraction * kMsPerDay)), 0, 86399999);
    return QTime::fromMSecsSinceStartOfDay(ms);
}

template <class W>
W* placeIn(QWidget* parent, const char* name, const QRect& r)
{
    return Place<W>(parent, name, r);
}

template <class W>
W* placeIn(QWidget* parent, const char* name, const QRect& r, const QString& text)
{
    W* w = Place<W>(parent, name, r);
    w->setText(text);
    return w;
}

} // namespace

QString TimeText(datetime value) { return timeOf(value).toString(QStringLiteral("hh:mm:ss")); }

QString DateText(datetime value)
{
    // Example: 1.25 is floored to 1, which is 31/12/1899 and shown as "31/12/99".
    return kDayZero.addDays(static_cast<qint64>(std::floor(value))).toString(QStringLiteral("dd/MM/yy"));
}

std::optional<datetime> TimeOfDay(const QString& text)
{
    const QString t = text.trimmed();
    // Seconds are optional. "7:30" gives 27000000 ms / 86400000 = 0.3125.
    for (const char* format : {"h:m:s", "h:m"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time.msecsSinceStartOfDay() / kMsPerDay;
    }
    return std::nullopt;
}

std::optional<datetime> DateOfText(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay);
    const int month = parts[1].trimmed().toInt(&okMonth);
    int year = parts[2].trimmed().toInt(&okYear);
    if (!okDay || !okMonth || !okYear || year < 0)
        return std::nullopt;
    // Years under 100 are read as 2000 onwards, so "05/03/24" is 5 March 2024.
    if (year < 100)
        year += 2000;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return static_cast<datetime>(kDayZero.daysTo(date));
}

Tlumvaneadv::Tlumvaneadv(QWidget* parent)
    : TFixedDialog("lumvaneadv", QStringLiteral("Advanced Lumvane Parameters"), 433, 436, parent)
{
    QGroupBox* first = PlaceGroup(this, "GroupBox1", QRect(8, 4, 417, 48), QStringLiteral(" Take first picture at : "));
    MaskEdit1 = placeIn<QLineEdit>(first, "MaskEdit1", QRect(12, 18, 80, 22));
    MaskEdit1->setInputMask(QStringLiteral("90:00:00;_"));
    MaskEdit2 = placeIn<QLineEdit>(first, "MaskEdit2", QRect(104, 18, 80, 22));
    MaskEdit2->setInputMask(QStringLiteral("99/99/00;_"));
    Button1 = PlaceButton(first, "Button1", QRect(200, 17, 60, 24), QStringLiteral("Now"));

    QGroupBox* number = PlaceGroup(this, "GroupBox2", QRect(8, 56, 417, 48), QStringLiteral(" Next picture number : "));
    SpinEdit1 = placeIn<QSpinBox>(number, "SpinEdit1", QRect(12, 18, 80, 22));
    SpinEdit1->setRange(0, 999);
    Button2 = PlaceButton(number, "Button2", QRect(104, 17, 60, 24), QStringLiteral("Zero"));

    QGroupBox* output = PlaceGroup(this, "GroupBox3", QRect(8, 108, 417, 48), QStringLiteral(" Output File :"));
    Edit2 = placeIn<QLineEdit>(output, "Edit2", QRect(12, 18, 393, 22));

    QGroupBox* before = PlaceGroup(this, "GroupBox4", QRect(8, 160, 417, 48), QStringLiteral(" Before each cycle : "));
    CheckBox3 = placeIn<QCheckBox>(before, "CheckBox3", QRect(12, 18, 100, 22), QStringLiteral("Play Sound"));
    Edit3 = placeIn<QLineEdit>(before, "Edit3", QRect(114, 18, 148, 22));
    Button3 = PlaceButton(before, "Button3", QRect(266, 17, 70, 24), QStringLiteral("Browse..."));
    Button4 = PlaceButton(before, "Button4", QRect(340, 17, 68, 24), QStringLiteral("Preview"));

    QGroupBox* after = PlaceGroup(this, "GroupBox5", QRect(8, 212, 417, 76), QStringLiteral(" After each cycle : "));
    CheckBox1 = placeIn<QCheckBox>(after, "CheckBox1", QRect(12, 18, 260, 22),
                                   QStringLiteral("Send picture using FTP to remote host"));
    CheckBox4 = placeIn<QCheckBox>(after, "CheckBox4", QRect(276, 18, 132, 22), QStringLiteral("Show FTP Progress"));
    Button5 = PlaceButton(after, "Button5", QRect(12, 44, 130, 24), QStringLiteral("Internet Settings..."));
    Button6 = PlaceButton(after, "Button6", QRect(150, 44, 130, 24), QStringLiteral("Firewall Settings..."));

    CheckBox2 = placeIn<QCheckBox>(this, "CheckBox2", QRect(16, 296, 100, 22), QStringLiteral("Run Program"));
    CheckBox2->setToolTip(QStringLiteral("Run a program, passing the picture filename as a parameter"));
    Edit1 = placeIn<QLineEdit>(this, "Edit1", QRect(120, 296, 220, 22));
    Button7 = PlaceButton(this, "Button7", QRect(346, 295, 70, 24), QStringLiteral("Browse..."));

    CheckBox5 = placeIn<QCheckBox>(this, "CheckBox5", QRect(16, 330, 196, 22), QStringLiteral("Disable Lumvane between"));
    Edit4 = placeIn<QLineEdit>(this, "Edit4", QRect(214, 330, 80, 22));
    PlaceLabel(this, "Label1", QRect(298, 330, 30, 22), QStringLiteral("and"), Qt::AlignCenter);
    Edit5 = placeIn<QLineEdit>(this, "Edit5", QRect(332, 330, 80, 22));

    OKBtn = PlaceButton(this, "OKBtn", QRect(132, 396, 75, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(226, 396, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);

    // textEdited fires only for user typing. filling_ also keeps Execute's own filling from
    // counting as an edit.
    for (QLineEdit* box : {MaskEdit1, MaskEdit2})
        connect(box, &QLineEdit::textEdited, this, [this] {
            if (!filling_)
                firstTimeEdited_ = true;
        });
    OnClick(Button1, [this] { Button1Click(); });
    OnClick(Button2, [this] { SpinEdit1->setValue(0); });
    OnClick(Button3, [this] {
        // The ChooseFile hook, when set, replaces the standard open dialog.
        const QString chosen = ChooseFile ? ChooseFile(QStringLiteral("Sounds|*.wav"), QStringLiteral("/usr/share/sounds"))
                                          : QFileDialog::getOpenFileName(this, QString(), QStringLiteral("/usr/share/sounds"),
                                                                         QStringLiteral("Sounds (*.wav)"));
        if (!chosen.isEmpty())
            Edit3->setText(chosen);
    });
    OnClick(Button4, [this] { Button4Click(); });
    OnClick(Button5, [this] {
        // Does nothing outside Execute, where the record pointers are null.
        if (InternetSettings && settings_)
            InternetSettings(*settings_);
    });
    OnClick(Button6, [this] {
        if (FirewallSettings && ftp_)
            FirewallSettings(*ftp_);
    });
    OnClick(Button7, [this] {
        const QString filter = QStringLiteral(
            "All Programs|*.exe;*.bat;*.pif|Batch Files|*.bat|Program Info Files|*.pif|Executables|*.exe");
        const QString chosen = ChooseFile ? ChooseFile(filter, QDir::homePath())
                                          : QFileDialog::getOpenFileName(this, QString(), QDir::homePath());
        if (!chosen.isEmpty())
            Edit1->setText(chosen);
    });
    OnClick(OKBtn, [this] { OKBtnClick(); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

void Tlumvaneadv::Button1Click()
{
    const QDateTime now = clockService().now();
    MaskEdit1->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
    MaskEdit2->setText(now.date().toString(QStringLiteral("dd/MM/yy")));
    // Counts as an edit, so OK stores the time shown.
    firstTimeEdited_ = true;
}

void Tlumvaneadv::Button4Click()
{
    Button4->setEnabled(false);
    // The guard enables the button again when play returns or throws.
    const struct Enable {
        QPushButton* b;
        ~Enable() { b->setEnabled(true); }
    } enable{Button4};
    soundService().play(Edit3->text());
}

bool Tlumvaneadv::Execute(tlumvanesettings& settings, tcontactdata& contact, tftpconfigdata& ftp, tcapdata& cap,
                          bool ftpAllowed)
{
    settings_ = &settings;
    contact_ = &contact;
    ftp_ = &ftp;
    cap_ = &cap;
    filling_ = true;
    CheckBox1->setEnabled(ftpAllowed);
    CheckBox4->setChecked(ftp.showFtpProgress != 0);
    // A stored time of 0 shows the current time instead.
    const datetime firstTime =
        settings.firstPictureTime != 0 ? settings.firstPictureTime : toRecordDateTime(clockService().now());
    MaskEdit1->setText(TimeText(firstTime));
    MaskEdit2->setText(DateText(firstTime));
    CheckBox2->setChecked(settings.runProgram != 0);
    CheckBox1->setChecked(settings.sendByFtp != 0);
    Edit1->setText(settings.program.text());
    Edit2->setText(settings.outputFile.text());
    // Kept within the spin box's 0..999 range.
    SpinEdit1->setValue(std::clamp<int>(settings.nextPictureNumber, 0, 999));
    CheckBox3->setChecked(contact.playCycleSound != 0);
    Edit3->setText(contact.cycleSound.text());
    Edit4->setText(TimeText(cap.quietStart));
    Edit5->setText(TimeText(cap.quietEnd));
    CheckBox5->setChecked(cap.quietPeriod != 0);
    // Reset after filling, so only later user edits or Now mark the first time as changed.
    firstTimeEdited_ = false;
    filling_ = false;
    OKBtn->setFocus();

    const bool ok = exec() == mrOk;
    // The records are reached only while the dialog runs.
    settings_ = nullptr;
    contact_ = nullptr;
    ftp_ = nullptr;
    cap_ = nullptr;
    return ok;
}

void Tlumvaneadv::OKBtnClick()
{
    // Every field is checked first: one that does not convert is shown and
    // nothing is stored.
    const std::optional<datetime> quietStart = TimeOfDay(Edit4->text());
    const std::optional<datetime> quietEnd = TimeOfDay(Edit5->text());
    // Both times are checked before any record is written, so a bad field leaves every record
    // unchanged.
    for (const auto& [value, box] : {std::pair{quietStart, Edit4}, std::pair{quietEnd, Edit5}}) {
        if (!value) {
            box->setFocus();
            box->selectAll();
            errorBox(QStringLiteral("'%1' is not a valid time").arg(box->text()));
            return;
        }
    }

    ftp_->showFtpProgress = CheckBox4->isChecked() ? 1 : 0;
    settings_->runProgram = CheckBox2->isChecked() ? 1 : 0;
    settings_->sendByFtp = CheckBox1->isChecked() ? 1 : 0;
    settings_->program.set(Edit1->text());
    settings_->outputFile.set(Edit2->text());
    settings_->nextPictureNumber = SpinEdit1->value();
    contact_->playCycleSound = CheckBox3->isChecked() ? 1 : 0;
    contact_->cycleSound.set(Edit3->text());
    cap_->quietStart = *quietStart;
    cap_->quietEnd = *quietEnd;
    cap_->quietPeriod = CheckBox5->isChecked() ? 1 : 0;
    // When the boxes were not touched, the stored first time stays as it was, even if they showed
    // the current time in place of a 0.
    if (firstTimeEdited_) {
        // Either box that does not convert: no first picture time.
        const std::optional<datetime> time = TimeOfDay(MaskEdit1->text());
        const std::optional<datetime> date = DateOfText(MaskEdit2->text());
        // Date and time add up: day 45000 with time 0.5 gives 45000.5.
        settings_->firstPictureTime = time && date ? *date + *time : 0;
    }
    done(mrOk);
}

} // namespace lumvane::fn
