// The picture view: the "Picture" and "Browse" pages of the picture area,
// showing, opening, turning and zooming the picture on display, stepping
// through pictures, its keys and the clipboard.

#include "app/pictureviewlayout.h"
#include "app/plumvane.h"
#include "app/printing/slideshow.h"
#include "app/retouch/retouchpanels.h"
#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/pixel/filters.h"
#include "library/ui/diskthumbmanager.h"
#include "library/ui/drawgrid1.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/fs_names.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTabBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lumvane {

namespace {

// Restores the cursor and the status line however the opening ends.
class OpeningScope {
public:
    // The busy cursor and the "Loading" status at position 10 appear only when progress is asked
    // for.
    OpeningScope(TForm1& form, bool showProgress) : form_(form), showProgress_(showProgress)
    {
        if (showProgress_) {
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
            form_.ShowProgress(nullptr, 10, 0, QStringLiteral("Loading"));
        }
    }
    // The destructor runs however the opening ends, so the override cursor is always popped and
    // the status returns to "Ready", even when a read or decode throws.
    ~OpeningScope()
    {
        if (showProgress_) {
            QGuiApplication::restoreOverrideCursor();
            form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
        }
    }
    void progress(int position, const char* text)
    {
        if (showProgress_)
            form_.ShowProgress(nullptr, position, 0, QString::fromLatin1(text));
    }

private:
    TForm1& form_;
    bool showProgress_;
};

// For example, "a.jpg" gives ".JPG". A name shorter than four characters is returned whole, in
// upper case.
QString upperEnding(const QString& name) { return name.right(4).toUpper(); }

// The small pictures of the picture page's buttons, drawn in the palette's
// text colour.
enum class StripIcon { Stretch, Fit, Actual, ZoomOut, ZoomIn, TurnLeft, TurnRight };

// Each icon is drawn on a transparent 20 by 20 pixmap in the given ink colour. Stretch and Fit
// share a frame with two arrows: Stretch's heads sit at x 5 and 15 and point outwards, while Fit's
// heads sit at x 8 and 12 and point towards the centre.
QIcon stripIcon(StripIcon kind, const QColor& ink)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 1.6);
    p.setPen(pen);
    auto arrowHead = [&](QPointF tip, QPointF a, QPointF b) {
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(a);
        head.lineTo(b);
        head.closeSubpath();
        p.fillPath(head, ink);
    };
    switch (kind) {
    case StripIcon::Stretch:
    case StripIcon::Fit: {
        p.drawRect(QRectF(2.5, 4.5, 15, 11));
        const bool out = kind == StripIcon::Stretch;
        const qreal a = out ? 5 : 8, b = out ? 8 : 5; // arrows pointing out or in
        p.drawLine(QPointF(a, 10), QPointF(b, 10));
        p.drawLine(QPointF(20 - a, 10), QPointF(20 - b, 10));
        arrowHead(QPointF(a, 10), QPointF(a + (out ? 2.5 : -2.5), 8), QPointF(a + (out ? 2.5 : -2.5), 12));
        arrowHead(QPointF(20 - a, 10), QPointF(20 - a - (out ? 2.5 : -2.5), 8),
                  QPointF(20 - a - (out ? 2.5 : -2.5), 12));
        break;
    }
    case StripIcon::Actual: {
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case StripIcon::ZoomOut:
    case StripIcon::ZoomIn:
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 12), QPointF(17.5, 17.5));
        p.setPen(pen);
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        if (kind == StripIcon::ZoomIn)
            p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
        break;
    case StripIcon::TurnLeft:
    case StripIcon::TurnRight: {
        const bool right = kind == StripIcon::TurnRight;
        const QRectF arc(3.5, 4.5, 13, 13);
        // Arc angles are given in sixteenths of a degree. Both turn icons sweep 240 degrees, and
        // the right turn's start and direction mirror the left one's.
        p.drawArc(arc, right ? 150 * 16 : 30 * 16, right ? -240 * 16 : 240 * 16);
        const QPointF tip = right ? QPointF(15, 5) : QPointF(5, 5);
        arrowHead(tip, tip + QPointF(right ? -5 : 5, -1.5), tip + QPointF(right ? -2 : 2, 4));
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

// Builds the picture page. On top is a strip of seven tool buttons followed by the zoom caption
// and the picture-size label. Below it is a scroll area whose canvas holds Bevel9, Bevel8 and
// Image1 in that order, so Image1 is stacked above both frames.
void TForm1::buildPicturePage()
{
    auto* layout = new QVBoxLayout(TabSheet11);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(1);
    QStyle* st = style();
    // Each button shows its icon when the icon is not null, and its text otherwise. Its click goes
    // through guardedHandler.
    auto button = [&](QToolButton*& field, const char* name, const char* hint, const QIcon& icon, const QString& text,
                      auto handler) {
        field = new QToolButton;
        field->setObjectName(QString::fromLatin1(name));
        field->setToolTip(QString::fromLatin1(hint));
        field->setAutoRaise(true);
        if (!icon.isNull())
            field->setIcon(icon);
        else
            field->setText(text);
        field->setFixedSize(26, 24);
        connect(field, &QToolButton::clicked, this, guardedHandler(handler));
        strip->addWidget(field);
    };
    const QColor ink = palette().color(QPalette::ButtonText);
    button(SpeedButton36, "SpeedButton36", "Always fit to screen (stretch if smaller)", stripIcon(StripIcon::Stretch, ink),
           QString(), [this] { SpeedButton36Click(); });
    button(SpeedButton6, "SpeedButton6", "Fit to screen if too large", stripIcon(StripIcon::Fit, ink), QString(),
           [this] { SpeedButton6Click(); });
    button(SpeedButton35, "SpeedButton35", "Actual Size", stripIcon(StripIcon::Actual, ink), QString(),
           [this] { SpeedButton35Click(); });
    button(SpeedButton34, "SpeedButton34", "Zoom Out", stripIcon(StripIcon::ZoomOut, ink), QString(),
           [this] { SpeedButton34Click(); });
    button(SpeedButton33, "SpeedButton33", "Zoom In", stripIcon(StripIcon::ZoomIn, ink), QString(),
           [this] { SpeedButton33Click(); });
    button(SpeedButton4, "SpeedButton4", "Rotate Counter-clockwise", stripIcon(StripIcon::TurnLeft, ink), QString(),
           [this] { SpeedButton4Click(); });
    button(SpeedButton5, "SpeedButton5", "Rotate Clockwise", stripIcon(StripIcon::TurnRight, ink), QString(),
           [this] { SpeedButton5Click(); });
    (void)st;
    // The caption starts at zoom mode 4, the mode the Actual Size button sets.
    Label32 = new QLabel(QString::fromLatin1(ZoomCaption(4)));
    Label32->setObjectName(QStringLiteral("Label32"));
    Label43 = new QLabel;
    Label43->setObjectName(QStringLiteral("Label43"));
    strip->addSpacing(6);
    strip->addWidget(Label32);
    strip->addSpacing(6);
    strip->addWidget(Label43);
    strip->addStretch(1);
    layout->addLayout(strip);

    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::StyledPanel);
    // The canvas is not resized by the scroll area; ShowPicture sizes it for each layout.
    ScrollBox1->setWidgetResizable(false);
    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("ScrollBox1Canvas"));
    Bevel9 = new QFrame(canvas);
    Bevel9->setObjectName(QStringLiteral("Bevel9"));
    Bevel9->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel9->setLineWidth(2);
    Bevel8 = new QFrame(canvas);
    Bevel8->setObjectName(QStringLiteral("Bevel8"));
    Bevel8->setFrameStyle(QFrame::Box | QFrame::Plain);
    Bevel8->setLineWidth(1);
    Image1 = new QLabel(canvas);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(false);
    Image1->resize(132, 84);
    // Image1 is watched for double clicks, and ScrollBox1 for resizes and keys.
    Image1->installEventFilter(this);
    Bevel8->hide();
    Bevel9->hide();
    ScrollBox1->setWidget(canvas);
    ScrollBox1->installEventFilter(this);
    layout->addWidget(ScrollBox1, 1);
    // The tab bar holds the focus of the picture area (the page control's
    // focus proxy), so both see its keys.
    PageControl2->installEventFilter(this);
    PageControl2->tabBar()->installEventFilter(this);
    connect(PageControl2, &QTabWidget::currentChanged, this, guardedHandler([this] { PageControl2Change(); }));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // The double click is consumed, so it does not reach the label.
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { Image1DblClick(); });
        return true;
    }
    // The picture area and the browser's grid also change size when the side
    // panel changes width: the picture is laid out again, and the grid's
    // columns flow again, as for a window resize.
    if ((watched == ScrollBox1 || watched == DrawGrid12) && event->type() == QEvent::Resize)
        FormResize();
    // A key press is consumed only when PageControl2keydown says it acted. Releases are always
    // passed on after PageControl2keyup has seen them.
    if ((watched == PageControl2 || watched == ScrollBox1 || watched == PageControl2->tabBar()) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        guarded([&] {
            if (event->type() == QEvent::KeyPress)
                consumed = PageControl2keydown(key->key());
            else
                PageControl2keyup(key->key());
        });
        if (consumed)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::NewJpegImage()
{
    // Assigning a fresh image drops the old picture. The settings' quality and progressive flag
    // are then put on the new one.
    CurrentJpeg = JpegImage();
    SetJpegOptions(CurrentJpeg);
}

void TForm1::SetJpegOptions(JpegImage& image) const
{
    // The pixel format is always 24-bit (JpegPixelFormat).
    image.setQuality(ConfigData.jpegQuality);
    image.setProgressive(ConfigData.progressiveJpeg != 0);
}

void TForm1::SetEnginePictureOptions()
{
    // The engine gets the quality clamped to the range 1 to 100. SetJpegOptions passes the stored
    // value unclamped.
    CameraOptions.JpegQuality = std::clamp<int>(ConfigData.jpegQuality, 1, 100);
    CameraOptions.OutputSize = ConfigData.pictureSize;
    CameraOptions.PlainResize = ConfigData.resizeWithoutSmoothing != 0;
    CameraOptions.ColorRangeExpand = ConfigData.colorRangeExpand != 0;
    CameraOptions.ColorRangeLevel = ConfigData.colorRangeLevel;
    CameraOptions.Progressive = ConfigData.progressiveJpeg != 0;
    CameraOptions.Smoothing = FtpConfigData.smoothing != 0;
}

// Redisplay is offered only for kinds 1 to 3, the kinds that BitBtn5Click can read again.
void TForm1::SetPictureKind(int kind)
{
    pictureKind_ = kind;
    if (BitBtn5)
        BitBtn5->setEnabled(kind >= 1 && kind <= 3);
}

void TForm1::ShowPicture(const JpegImage& graphic, int kind, bool keepRetouch, bool forceLayout)
{
    // The picture and frames are hidden while the page changes. They are shown again below, once
    // they have been placed.
    if (PageControl2->currentWidget() != TabSheet11) {
        Image1->hide();
        Bevel8->hide();
        Bevel9->hide();
        PageControl2->setCurrentWidget(TabSheet11);
    }
    // A change in the side panel's width changes the box the picture is laid out in, so the layout
    // is forced.
    if (pagecontrol1->width() != lastPanelWidth_) {
        forceLayout = true;
        lastPanelWidth_ = pagecontrol1->width();
    }
    // The page's layout must be current before the box is measured.
    TabSheet11->layout()->activate();
    const QSize box = ScrollBox1->size();
    const PictureViewLayout layout = LayoutPictureView(graphic.size(), ZoomMode, box);
    // An empty graphic keeps Image1's current size.
    const QSize size = graphic.width() > 0 && graphic.height() > 0 ? layout.display : Image1->size();

    // On a new layout the scroll position goes back to 0 and the canvas is made at least the size
    // of the viewport, and big enough to hold the picture. For example, with a 600 by 400 box, a
    // frame of 1 and an 800 by 300 picture at (0, 50), the canvas becomes 800 by 398.
    const bool relaid = Image1->size() != size || forceLayout;
    if (relaid) {
        ScrollBox1->horizontalScrollBar()->setValue(0);
        ScrollBox1->verticalScrollBar()->setValue(0);
        Image1->setGeometry(QRect(layout.position, size));
        ScrollBox1->widget()->resize(std::max(box.width() - 2 * ScrollBox1->frameWidth(), layout.position.x() + size.width()),
                                     std::max(box.height() - 2 * ScrollBox1->frameWidth(), layout.position.y() + size.height()));
    }
    // SetZoom and RotatePicture pass CurrentJpeg itself, so the picture is copied only when it
    // comes from elsewhere.
    if (&graphic != &CurrentJpeg) {
        NewJpegImage();
        CurrentJpeg = graphic;
    }
    // Kind 6 and keepRetouch keep the retouch region. PictureShown is told whether the old layout
    // was kept.
    if (!keepRetouch && kind != 6) {
        RetouchRegion = -1;
        if (RetouchPanels)
            RetouchPanels->PictureShown(!relaid);
    }
    SetPictureKind(kind);
    if (relaid) {
        Bevel8->hide();
        Bevel9->hide();
    }

    // The bitmap is scaled to the display size worked out above. On a display of 8 bits or fewer
    // per pixel it is reduced to an indexed image with threshold dither.
    QImage shown = CurrentJpeg.isEmpty() ? QImage() : CurrentJpeg.bitmap();
    if (!shown.isNull()) {
        shown = shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (DisplayDepth <= 8)
            shown = shown.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    }
    Image1->setPixmap(QPixmap::fromImage(shown));
    if (kind != 6 && RetouchPanels)
        RetouchPanels->RefreshPreview();

    // The frames are placed again after a new layout, or when they are still hidden from a page
    // switch. Image1 is raised so that it stays above them.
    if (relaid || Bevel8->isHidden()) {
        if (layout.framesShown) {
            Bevel8->setGeometry(layout.plainFrame);
            Bevel9->setGeometry(layout.raisedFrame);
            Bevel9->show();
            Bevel8->show();
            Image1->raise();
        } else {
            Bevel8->hide();
            Bevel9->hide();
        }
    }
    Image1->show();
    // The label gives the stored picture's size, not the size on screen.
    Label43->setText(QStringLiteral("Image size %1 x %2 ").arg(CurrentJpeg.width()).arg(CurrentJpeg.height()));
}

// The accepted modes are -2, -1 and 1 to 7; 0 and anything outside that range are ignored. The
// picture is laid out again only when one is shown. Zoom Out is disabled at 1 and Zoom In at 7.
void TForm1::SetZoom(int mode)
{
    if (mode == 0 || mode < -2 || mode > 7)
        return;
    ZoomMode = mode;
    if (pictureKind_ != 0)
        ShowPicture(CurrentJpeg, pictureKind_, false, true);
    if (Label32) {
        Label32->setText(QString::fromLatin1(ZoomCaption(mode)));
        SpeedButton34->setEnabled(mode != 1);
        SpeedButton33->setEnabled(mode != 7);
    }
}

void TForm1::SpeedButton33Click() { SetZoom(ZoomInFrom(ZoomMode)); }
void TForm1::SpeedButton34Click() { SetZoom(ZoomOutFrom(ZoomMode)); }
void TForm1::SpeedButton35Click() { SetZoom(4); }
void TForm1::SpeedButton36Click() { SetZoom(-2); }
void TForm1::SpeedButton6Click() { SetZoom(-1); }

// The file's ending decides how it is read. An ending other than JPG, CAM or RCD returns without
// touching the shown picture. The scope object restores the cursor and the status even when
// reading throws.
void TForm1::OpenPictureFile(const QString& fileName, bool showProgress)
{
    if (!Idle())
        return;
    ControlsToSettings();
    // A colour correction of the new picture starts from the picture itself.
    if (RetouchPanels)
        RetouchPanels->ClearCorrectionMark();
    OpeningScope scope(*this, showProgress);
    const QString ending = upperEnding(fileName);
    // A file that cannot be read says so ("Cannot open file ..."); only data
    // that does not decode is blamed on the picture.
    if (ending == QLatin1String(".JPG")) {
        NewJpegImage();
        const QByteArray data = fs::readWholeFile(fileName);
        try {
            // Only loading and decoding are caught. On failure CurrentJpeg is left empty and the
            // error names the JPEG data, while read errors from readWholeFile pass through
            // unchanged.
            CurrentJpeg.loadFromData(data);
            scope.progress(30, "Decoding");
            CurrentJpeg.decode();
        } catch (...) {
            NewJpegImage();
            throw Error("Unable to parse the JPEG data");
        }
        const qint32 size = static_cast<qint32>(data.size());
        ShownFileName = fileName;
        ShowPicture(CurrentJpeg, 2, false, false);
        if (showProgress)
            ShowFileStatus(fileName, size);
    } else if (ending == QLatin1String(".CAM")) {
        NewJpegImage();
        const QByteArray data = fs::readWholeFile(fileName);
        // The page's settings are taken again and handed to the engine before the conversion, so
        // that the CAM file is converted with the current quality, size and colour options.
        ControlsToSettings();
        SetEnginePictureOptions();
        scope.progress(30, "Decoding");
        CameraOptions.CamToJpeg(data, CurrentJpeg);
        CurrentJpeg.decode();
        ShownFileName = fileName;
        tpictureproperties properties;
        properties.SetPictureFile(fileName);
        properties.Load();
        // A turn recorded in the file's properties is applied to a new image carrying the JPEG
        // options, and that image then replaces the decoded one.
        if (const int orientation = properties.Orientation(); orientation != poNormal) {
            scope.progress(85, "Orienting");
            JpegImage turned;
            SetJpegOptions(turned);
            RotateJpeg(CurrentJpeg, turned, orientation);
            CurrentJpeg = turned;
        }
        WritePictureCaption(0);
        ShowPicture(CurrentJpeg, 3, false, false);
        scope.progress(90, "Correcting");
        // The default correction is applied only after the picture is shown.
        if (RetouchPanels)
            RetouchPanels->DefaultCorrection();
        if (showProgress)
            ShowFileStatus(fileName, static_cast<qint32>(data.size()));
    } else if (ending == QLatin1String(".RCD")) {
        // An RCD file is shown as kind 2, like a JPG, but it gets no progress steps and no file
        // status.
        const QByteArray data = fs::readWholeFile(fileName);
        NewJpegImage();
        CameraOptions.StreamToJpeg(data, CurrentJpeg);
        ShownFileName = fileName;
        ShowPicture(CurrentJpeg, 2, false, false);
    } else {
        return;
    }
    // A picture opened from a file is not a camera picture, so the camera number is cleared.
    CurrentCameraPicture = 0;
    // The picture just read has not been turned with the rotate buttons.
    RotationCount = 0;
}

void TForm1::Open1Click()
{
    QString name;
    if (OpenDialog)
        name = OpenDialog();
    else
        name = QFileDialog::getOpenFileName(this, QString(), BrowserFolder,
                                            QStringLiteral("All Pictures (*.jpg *.cam);;JPEGs (*.jpg);;CAM files (*.cam)"));
    if (!name.isEmpty())
        OpenPictureFile(name, true);
}

// An empty picture is left alone. NewJpegImage runs before quality and progressive are read, so
// the turned picture gets the settings' values, not the old picture's. The picture kind is kept.
void TForm1::RotatePicture(int rotation)
{
    if (CurrentJpeg.width() <= 0 || CurrentJpeg.height() <= 0)
        return;
    JpegImage turned;
    RotateJpeg(CurrentJpeg, turned, rotation);
    NewJpegImage();
    const int quality = CurrentJpeg.quality();
    const bool progressive = CurrentJpeg.progressive();
    CurrentJpeg = turned;
    CurrentJpeg.setQuality(quality);
    CurrentJpeg.setProgressive(progressive);
    ShowPicture(CurrentJpeg, pictureKind_, false, false);
}

void TForm1::SpeedButton5Click()
{
    RotatePicture(1);
    // RotationCount counts clockwise quarter turns modulo 4, and a counter-clockwise turn adds 3.
    // For example, two left turns from 0 give 3 and then 2.
    RotationCount = (RotationCount + 1) % 4;
}

void TForm1::SpeedButton4Click()
{
    RotatePicture(3);
    RotationCount = (RotationCount + 3) % 4;
}

void TForm1::BitBtn5Click()
{
    if (!Idle())
        return;
    // The region, the top and the turn count are saved first, because reading the picture again
    // resets them: RotationCount becomes 0 and RetouchRegion becomes -1. The saved turns are then
    // applied again in one RotatePicture call.
    const qint32 region = RetouchRegion, top = RetouchTop;
    const int rotation = RotationCount;
    switch (pictureKind_) {
    case 1:
        if (FetchCameraPicture)
            FetchCameraPicture(CurrentCameraPicture);
        break;
    case 2:
    case 3: OpenPictureFile(ShownFileName, true); break;
    default:
        // Nothing was read again, so the picture on display keeps its turn.
        showMessage(QStringLiteral("Nothing to redisplay"));
        return;
    }
    RotatePicture(rotation);
    RotationCount = rotation;
    RetouchRegion = region;
    RetouchTop = top;
}

// Next (+1) and previous (-1) over disk and camera pictures.
void TForm1::StepPicture(int step)
{
    // A running slide show takes the step itself. On the browse page only the selection moves. On
    // the picture page a shown file moves the browser and opens the new file if it is a JPG, or a
    // CAM file in the KX edition. A camera picture, or an empty view stepped forward, goes to
    // StepCameraPicture; an empty view stepped back does nothing.
    if (SlideShows && SlideShows->Running()) {
        SlideShows->Request(step);
        return;
    }
    if (PageControl2->currentWidget() == TabSheet12) {
        DiskManager->GoTo(DiskManager->CurrentIndex() + step);
        return;
    }
    if (!Idle())
        return;
    if (pictureKind_ == 2 || pictureKind_ == 3) {
        DiskManager->GoTo(DiskManager->CurrentIndex() + step);
        const QString file = DiskManager->CurrentFile();
        const QString ending = upperEnding(file);
        if (ending == QLatin1String(".JPG") || (Edition::isKX() && ending == QLatin1String(".CAM")))
            OpenPictureFile(file, true);
    } else if (pictureKind_ == 1 || (pictureKind_ == 0 && step > 0)) {
        if (StepCameraPicture)
            StepCameraPicture(step);
    }
}

void TForm1::ToolButton6Click() { StepPicture(1); }
void TForm1::ToolButton5Click() { StepPicture(-1); }

bool TForm1::PageControl2keydown(int key)
{
    if (PageControl2->currentWidget() != TabSheet11)
        return false;
    // The key is remembered so that PageControl2keyup acts only on a release whose press was seen
    // here.
    pageKeyDown_ = key;
    if (key == Qt::Key_Left) {
        if (auto* back = findChild<QToolButton*>(QStringLiteral("BitBtn_1")))
            back->click();
        // Left and Right are consumed even when the button of that object name is not found.
        return true;
    }
    if (key == Qt::Key_Right) {
        if (auto* forward = findChild<QToolButton*>(QStringLiteral("BitBtn_2")))
            forward->click();
        return true;
    }
    return false;
}

void TForm1::PageControl2keyup(int key)
{
    // A key-up acts once, and only after its own key-down here: Enter pressed
    // in a dialog or menu must not flip the page when it is released.
    const bool mine = key != 0 && key == pageKeyDown_;
    pageKeyDown_ = 0;
    if (!mine || PageControl2->currentWidget() != TabSheet11)
        return;
    // Enter on the picture page switches to the browse page and gives the grid the focus.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        PageControl2->setCurrentWidget(TabSheet12);
        DrawGrid12->setFocus();
    }
}

void TForm1::PageControl2Change()
{
    // On entering the browse page, the browser is sized to the grid and the grid takes the keys.
    if (PageControl2->currentWidget() != TabSheet12 || !DiskManager)
        return;
    DiskManager->Resize();
    DrawGrid12->setFocus();
}

void TForm1::Image1DblClick()
{
    // Only an AVI shown as kind 7 is opened, in the system's default program.
    if (pictureKind_ == 7 && ShownFileName.right(3).toUpper() == QLatin1String("AVI"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(ShownFileName));
}

void TForm1::CopyPicturetoClipboard1Click()
{
    // An empty picture leaves the clipboard unchanged.
    if (CurrentJpeg.width() > 0 && CurrentJpeg.height() > 0)
        QGuiApplication::clipboard()->setImage(CurrentJpeg.bitmap());
}

void TForm1::CopyPictureFilenametoClipboard1Click()
{
    // With no file shown, the clipboard is left unchanged.
    if (!ShownFileName.isEmpty())
        QGuiApplication::clipboard()->setText(ShownFileName);
}

} // namespace lumvane
