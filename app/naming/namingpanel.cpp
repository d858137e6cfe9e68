/*
 * Builds the naming panel and moves its values between the controls and the namer's Config and
 * Extra records. The constructor makes the widgets and wires their clicks. SettingsToControls
 * raises filling_ while it sets the controls, so the edit's textChanged does not rebuild the
 * sample halfway through, and then builds the sample once. The daily-folder box and the two date
 * radios write the settings as soon as they are clicked, while ControlsToSettings writes
 * everything back when the page is left. The sample label is rebuilt from TodayText and the edit
 * whenever the edit's text changes.
 */
#include "app/naming/namingpanel.h"

#include "app/naming/filenames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumvane {

namespace {
// ControlsToSettings cuts the stored prefix to this many characters.
constexpr int PrefixCapacity = 10;
}

QCheckBox* NewDailyFolderBox(QWidget* parent)
{
    auto* box = new QCheckBox(QStringLiteral("Create daily folder"), parent);
    box->setObjectName(QStringLiteral("CheckBox17"));
    box->setToolTip(QStringLiteral("If checked, creates a new subdirectory for each day"));
    return box;
}

tnamingpanel::tnamingpanel(tfilenamer& namer, QWidget* parent) : QWidget(parent), namer_(namer)
{
    setObjectName(QStringLiteral("NamingPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    CheckBox17 = NewDailyFolderBox(this);
    layout->addWidget(CheckBox17);

    GroupBoxPrefix = new QGroupBox(QStringLiteral("Filename Prefix"), this);
    GroupBoxPrefix->setObjectName(QStringLiteral("GroupBoxPrefix"));
    auto* group = new QVBoxLayout(GroupBoxPrefix);
    RadioButtonDate1 = new QRadioButton(QStringLiteral("Date1"), GroupBoxPrefix);
    RadioButtonDate1->setObjectName(QStringLiteral("RadioButtonDate1"));
    RadioButtonDate2 = new QRadioButton(QStringLiteral("Date2"), GroupBoxPrefix);
    RadioButtonDate2->setObjectName(QStringLiteral("RadioButtonDate2"));
    RadioButtonDate2->setToolTip(QStringLiteral("Use Casio style date (yymmdd)"));
    RadioButtonOther = new QRadioButton(QStringLiteral("Other"), GroupBoxPrefix);
    RadioButtonOther->setObjectName(QStringLiteral("RadioButtonOther"));
    RadioButtonOther->setToolTip(QStringLiteral("Use the file prefix given below"));
    Edit1 = new QLineEdit(GroupBoxPrefix);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    group->addWidget(RadioButtonDate1);
    group->addWidget(RadioButtonDate2);
    group->addWidget(RadioButtonOther);
    group->addWidget(Edit1);
    layout->addWidget(GroupBoxPrefix);

    Label8 = new QLabel(QStringLiteral("Sample filename"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    layout->addWidget(Label8);

    connect(CheckBox17, &QCheckBox::clicked, this, [this] { CheckBox17Click(); });
    connect(RadioButtonDate1, &QRadioButton::clicked, this, [this] { DateStyleClick(dsDate1); });
    connect(RadioButtonDate2, &QRadioButton::clicked, this, [this] { DateStyleClick(dsDate2); });
    connect(RadioButtonOther, &QRadioButton::clicked, this, [this] { OtherClick(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { UpdateSample(); });
}

void tnamingpanel::SettingsToControls()
{
    filling_ = true;
    const auto& config = namer_.Config;
    // dailyFolder is a number in the record, so any value other than 0 counts as checked.
    CheckBox17->setChecked(config.dailyFolder != 0);
    if (!config.nameByDate) {
        RadioButtonOther->setChecked(true);
        Edit1->setText(config.filePrefix.text());
        Edit1->setEnabled(true);
    } else {
        (namer_.Extra.dateStyle == dsDate2 ? RadioButtonDate2 : RadioButtonDate1)->setChecked(true);
        // With a date style the edit shows today's date text in that style and cannot be edited,
        // because the names are then built from the date.
        Edit1->setText(namer_.TodayText());
        Edit1->setEnabled(false);
    }
    filling_ = false;
    UpdateSample();
}

void tnamingpanel::ControlsToSettings()
{
    auto& config = namer_.Config;
    // If neither date radio is checked, name-by-date is stored as off; this includes the case
    // where no radio is checked at all.
    config.nameByDate = RadioButtonDate1->isChecked() || RadioButtonDate2->isChecked();
    if (RadioButtonDate2->isChecked())
        namer_.Extra.dateStyle = dsDate2;
    else if (RadioButtonDate1->isChecked())
        namer_.Extra.dateStyle = dsDate1;
    // The edit's text is stored whichever radio is chosen. For example, "Holiday-Pictures" is
    // stored as "Holiday-Pi".
    config.filePrefix.set(Edit1->text().left(PrefixCapacity));
    config.dailyFolder = CheckBox17->isChecked();
}

void tnamingpanel::CheckBox17Click()
{
    // This is written at once, so the sample and any name made before ControlsToSettings already
    // use the new folder choice.
    namer_.Config.dailyFolder = CheckBox17->isChecked();
    UpdateSample();
}

void tnamingpanel::DateStyleClick(int style)
{
    // The style is stored before TodayText is asked, so the edit shows the date in the newly
    // chosen style. Setting the text fires textChanged, and that rebuilds the sample.
    namer_.Extra.dateStyle = style;
    Edit1->setText(namer_.TodayText());
    Edit1->setEnabled(false);
}

// The edit keeps whatever it held, which after a date style is today's date text, until the user
// changes it.
void tnamingpanel::OtherClick() { Edit1->setEnabled(true); }

void tnamingpanel::UpdateSample()
{
    // This skips the rebuilds fired by textChanged during SettingsToControls, which rebuilds the
    // sample itself once at its end.
    if (filling_)
        return;
    // For example, with the daily folder on, Date1 and 5 January 2001, the label reads "(
    // 05Jan01/05Jan01001.jpg )".
    QString sample = QStringLiteral("( ");
    if (CheckBox17->isChecked())
        sample += namer_.TodayText() + QLatin1Char('/');
    Label8->setText(sample + Edit1->text() + QStringLiteral("001.jpg )"));
}

} // namespace lumvane
