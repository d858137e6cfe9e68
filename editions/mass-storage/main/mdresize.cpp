// MD-Lumvane's "Resize" page: the size list, the JPEG quality slider,
// "Apply" with the old and new byte sizes, and "Revert".

#include "editions/mass-storage/main/mdform.h"

#include "app/retouch/retouchpanels.h"
#include "library/camerapic/conversion.h"
#include "library/pixel/advstretch.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumvane::md {

namespace {

// Picture kinds of this edition (0: nothing on display).
constexpr int KindNone = 0;

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

void TForm1::buildResizePage()
{
    auto* page = new QVBoxLayout(tabcorrection);
    page->setContentsMargins(4, 4, 4, 4);
    auto* box = named(new QGroupBox(QStringLiteral("  Resize  ")), "GroupBox12");
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(4, 2, 4, 4);
    l->setSpacing(3);
    ComboBox6 = named(new QComboBox, "ComboBox6");
    ComboBox6->addItems({QStringLiteral("Original"), QStringLiteral("Tiny (160 x 120)"),
                         QStringLiteral("Small (320 x 240)"), QStringLiteral("Medium (480 x 360)"),
                         QStringLiteral("VGA (640 x 480)"), QStringLiteral("Large (1280 x 960)"),
                         QStringLiteral("Half Size"), QStringLiteral("Quarter Size"), QStringLiteral("Three-quarter")});
    ComboBox6->setCurrentIndex(-1);
    l->addWidget(ComboBox6);
    Label39 = named(new QLabel, "Label39");
    l->addWidget(Label39);
    TrackBar12 = named(new QSlider(Qt::Horizontal), "TrackBar12");
    TrackBar12->setRange(0, 100);
    TrackBar12->setValue(80);
    l->addWidget(TrackBar12);
    auto* buttons = new QHBoxLayout;
    Button9 = named(new QPushButton(QStringLiteral("Apply")), "Button9");
    Button10 = named(new QPushButton(QStringLiteral("Revert")), "Button10");
    buttons->addWidget(Button9);
    buttons->addWidget(Button10);
    l->addLayout(buttons);
    Label40 = named(new QLabel(QStringLiteral("Old size : ")), "Label40");
    Label48 = named(new QLabel(QStringLiteral("New size : ")), "Label48");
    l->addWidget(Label40);
    l->addWidget(Label48);
    page->addWidget(box);
    page->addStretch(1);

    connect(TrackBar12, &QSlider::valueChanged, this, guardedHandler([this] { TrackBar5Change(); }));
    connect(Button9, &QPushButton::clicked, this, guardedHandler([this] { Button9Click(); }));
    connect(Button10, &QPushButton::clicked, this, guardedHandler([this] { BitBtn5Click(); }));
    TrackBar5Change();
}

void TForm1::pagecontrol1Change()
{
    if (pagecontrol1->currentWidget() == tabcorrection)
        tabcorrectionEnter();
    else if (pagecontrol1->currentWidget() == TabSheet10)
        RetouchPanels->TabSheet10Enter();
}

void TForm1::tabcorrectionEnter()
{
    if (ComboBox6->currentIndex() < 0)
        ComboBox6->setCurrentIndex(0);
    TrackBar5Change();
}

void TForm1::TrackBar5Change()
{
    Label39->setText(QStringLiteral("JPEG Quality %1 %").arg(TrackBar12->value()));
}

QString TForm1::SizeText(qint64 bytes) { return QString::number(bytes) + QStringLiteral(" bytes"); }

void TForm1::Button9Click()
{
    if (!SetBusy(16))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const int rotation = RotationCount;
    if (PictureKind() == KindNone) {
        showMessage(QStringLiteral("No picture on display"));
        return;
    }
    // Each "Apply" starts from the file, never from an earlier result.
    BitBtn5Click();
    const int kind = PictureKind();
    const QImage& source = CurrentJpeg.bitmap();
    QImage target(GetOutputSize(source.size(), std::max(ComboBox6->currentIndex(), 0)), QImage::Format_BGR888);
    SmoothStretch(&source, &target, true);

    JpegImage resized;
    SetJpegOptions(resized);
    resized.setQuality(TrackBar12->value());
    resized.setBitmap(target);
    const QByteArray compressed = resized.data();
    JpegImage reloaded;
    reloaded.loadFromData(compressed);
    reloaded.decode();
    ShowPicture(reloaded, kind, false, false);
    Label40->setText(QStringLiteral("Old size : ") + SizeText(ShownFileSize));
    Label48->setText(QStringLiteral("New size : ") + SizeText(compressed.size()));
    RotationCount = rotation;
}

} // namespace lumvane::md
