/*
 * Builds the naming controls of the "Saving" page, loads them from the namer's CONFIG and EXTRA
 * records, and writes them back. Each change refreshes a sample name from the namer. The date
 * buttons and the option group write EXTRA as soon as they are clicked. The daily-folder box and
 * the prefix edit only refresh the sample, and reach the records in ControlsToSettings.
 * SettingsToControls raises filling_ while it sets the controls, so only one sample is built, once
 * every control holds its stored value.
 */
#include "editions/fuji/naming/fn_namingpanel.h"

#include "app/naming/namingpanel.h"
#include "editions/fuji/naming/fn_filenames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumvane::fn {

namespace {

// Same width as CONFIG's ShortString<10> filePrefix; both the edit's length limit and the trim in
// ControlsToSettings use it.
constexpr int PrefixCapacity = 10;

QRadioButton* radio(const char* name, const QString& caption, QWidget* parent, QBoxLayout* layout)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    return button;
}

void compact(QVBoxLayout* layout)
{
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
}

} // namespace

tfnnamingpanel::tfnnamingpanel(tfnfilenamer& namer, QWidget* parent) : QWidget(parent), namer_(namer)
{
    setObjectName(QStringLiteral("NamingPanel"));
    // Close-set rows, as the side panel's other groups have: the folder tree
    // above keeps the page's free height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    CheckBox17 = NewDailyFolderBox(this);
    layout->addWidget(CheckBox17);

    GroupBoxDate = new QGroupBox(QStringLiteral("Date format"), this);
    GroupBoxDate->setObjectName(QStringLiteral("GroupBoxDate"));
    // Stacked: the side panel is narrow.
    auto* dates = new QVBoxLayout(GroupBoxDate);
    compact(dates);
    RadioButton1 = radio("RadioButton1", QStringLiteral("DDMMMYY"), GroupBoxDate, dates);
    RadioButton2 = radio("RadioButton2", QStringLiteral("YYMMDD"), GroupBoxDate, dates);
    RadioButton3 = radio("RadioButton3", QStringLiteral("YYMMMDD"), GroupBoxDate, dates);
    layout->addWidget(GroupBoxDate);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Filename "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* options = new QVBoxLayout(RadioGroup1);
    compact(options);
    // Each button's id in the group is its FileNameOption value (0 camera name .. 3 "Other :"), so
    // checkedId() can be stored as fileNameOption without mapping.
    RadioGroup1Buttons = new QButtonGroup(RadioGroup1);
    RadioGroup1Buttons->setObjectName(QStringLiteral("RadioGroup1Buttons"));
    const char* captions[] = {"Camera name", "Date+camera index", "Date+index", "Other :"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(captions[i]), RadioGroup1);
        button->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        RadioGroup1Buttons->addButton(button, i);
        options->addWidget(button);
    }
    Edit1 = new QLineEdit(RadioGroup1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(PrefixCapacity);
    options->addWidget(Edit1);
    layout->addWidget(RadioGroup1);

    Label8 = new QLabel(QStringLiteral("Sample filename"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    layout->addWidget(Label8);

    // The box and the prefix edit only refresh the sample here; the sample reads them straight
    // from the controls.
    connect(CheckBox17, &QCheckBox::clicked, this, [this] { ShowSampleFileName(); });
    for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3})
        connect(button, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioGroup1Buttons, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ShowSampleFileName(); });
}

// With no date button checked the result falls through to dfYYMMDD (1).
int tfnnamingpanel::checkedDateFormat() const
{
    if (RadioButton1->isChecked())
        return dfDDMmmYY;
    return RadioButton3->isChecked() ? dfYYMmmDD : dfYYMMDD;
}

void tfnnamingpanel::SettingsToControls()
{
    // Edit1->setText below emits textChanged; without this flag the sample would be built while
    // the option group still held its old state.
    filling_ = true;
    CheckBox17->setChecked(namer_.Config.dailyFolder != 0);
    const int32_t format = namer_.Extra.dateFormat;
    (format == dfDDMmmYY ? RadioButton1 : format == dfYYMmmDD ? RadioButton3 : RadioButton2)->setChecked(true);
    // button() returns null for an id outside 0..3, e.g. 7, which is what the else branch handles.
    if (QAbstractButton* option = RadioGroup1Buttons->button(namer_.Extra.fileNameOption)) {
        option->setChecked(true);
    } else {
        // A stored option outside 0..3 leaves no button chosen.
        RadioGroup1Buttons->setExclusive(false);
        for (QAbstractButton* button : RadioGroup1Buttons->buttons())
            button->setChecked(false);
        RadioGroup1Buttons->setExclusive(true);
    }
    const QString prefix = namer_.Config.filePrefix.text();
    // "PIC" only fills the edit; it becomes the stored prefix at the next ControlsToSettings.
    Edit1->setText(prefix.isEmpty() ? QStringLiteral("PIC") : prefix);
    filling_ = false;
    ShowSampleFileName();
}

void tfnnamingpanel::ControlsToSettings()
{
    namer_.Config.dailyFolder = CheckBox17->isChecked();
    namer_.Extra.dateFormat = checkedDateFormat();
    // checkedId() is -1 when no button is checked, so an out-of-range stored option survives until
    // the user picks one.
    if (RadioGroup1Buttons->checkedId() >= 0)
        namer_.Extra.fileNameOption = RadioGroup1Buttons->checkedId();
    namer_.Config.filePrefix.set(Edit1->text().left(PrefixCapacity));
}

void tfnnamingpanel::RadioButton1Click()
{
    namer_.Extra.dateFormat = checkedDateFormat();
    ShowSampleFileName();
}

void tfnnamingpanel::RadioGroup1Click()
{
    namer_.Extra.fileNameOption = RadioGroup1Buttons->checkedId();
    ShowSampleFileName();
}

void tfnnamingpanel::ShowSampleFileName()
{
    if (filling_)
        return;
    // Passes the controls' current values, so the sample shows unsaved changes to the box and the
    // prefix.
    Label8->setText(namer_.SampleFileName(CheckBox17->isChecked(), Edit1->text()));
}

} // namespace lumvane::fn
