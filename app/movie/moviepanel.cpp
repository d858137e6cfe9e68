/*
 * Builds the movie maker side page and drives the tminimovie that the form holds, which movie()
 * creates on first use. Adding selected pictures reads JPG files as they are and converts CAM
 * files through the form's camera options, each with its stored orientation. Play draws frames in
 * a loop, each held until its deadline, until the form's StopRequested flag is set. The step
 * buttons move from the last frame drawn and wrap at both ends. Save hands the frames to
 * SaveMovieAvi. StopRequested is shared: adding and stepping set it to end a running play loop,
 * while play and save clear it before they start.
 */
#include "app/movie/moviepanel.h"

#include "app/hourglass.h"
#include "app/menucommands.h"
#include "app/movie/minimovie.h"
#include "app/plumvane.h"
#include "app/widgets/named.h"
#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/clock.h"
#include "platform/edition.h"
#include "platform/error.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace lumvane {

namespace {

// The side page that build fills and that the menu command shows; both must use the same index.
constexpr int MovieMakerPage = 13;

// The range is set before the value, so the value is clamped to the given range rather than to the
// spin box's default one.
QSpinBox* numberBox(const char* name, int low, int high, int value)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// Runs the disk batch activity for a scope (codes 14 and 15).
class DiskBatch {
public:
    // The destructor also runs when a frame draw or a save raises, so busy code 15 always follows
    // 14. Copying is deleted so that 15 is sent once.
    explicit DiskBatch(TForm1& form) : form_(form) { form_.SetBusy(14); }
    ~DiskBatch() { form_.SetBusy(15); }
    DiskBatch(const DiskBatch&) = delete;
    DiskBatch& operator=(const DiskBatch&) = delete;

private:
    TForm1& form_;
};

} // namespace

// With the form as its QObject parent, the panel is deleted with the form. The page exists before
// the menu command that shows it is connected.
tmoviepanel::tmoviepanel(TForm1& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("MoviePanel"));
    build(form.SidePage(MovieMakerPage));
    connectMenus();
}

// Rates below 1 are taken as 1, so there is no division by zero. For example, 10 gives 100 ms, 7
// gives 143 (from 142.86), and 0 gives 1000.
int tmoviepanel::FrameMilliseconds(int framesPerSecond)
{
    return static_cast<int>(std::nearbyint(1000.0 / std::max(framesPerSecond, 1)));
}

void tmoviepanel::build(QWidget* page)
{
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(4, 4, 4, 4);
    l->setSpacing(4);

    QStyle* st = page->style();
    auto* transport = new QHBoxLayout;
    transport->setSpacing(2);
    // One lambda serves all four transport buttons: the member-function pointer picks the handler
    // that each click calls on this panel.
    auto speedButton = [&](QToolButton*& field, const char* name, QStyle::StandardPixmap icon, const char* hint,
                           void (tmoviepanel::*handler)()) {
        field = named(new QToolButton, name);
        field->setIcon(st->standardIcon(icon));
        field->setToolTip(QString::fromLatin1(hint));
        field->setAutoRaise(true);
        field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        field->setMinimumHeight(26);
        connect(field, &QToolButton::clicked, this, guardedHandler([this, handler] { (this->*handler)(); }));
        transport->addWidget(field);
    };
    speedButton(SpeedButton15, "SpeedButton15", QStyle::SP_MediaSeekBackward, "Previous Frame",
                &tmoviepanel::SpeedButton15Click);
    speedButton(SpeedButton13, "SpeedButton13", QStyle::SP_MediaStop, "Stop", &tmoviepanel::SpeedButton13Click);
    speedButton(SpeedButton14, "SpeedButton14", QStyle::SP_MediaPlay, "Play", &tmoviepanel::SpeedButton14Click);
    speedButton(SpeedButton21, "SpeedButton21", QStyle::SP_MediaSeekForward, "Next Frame",
                &tmoviepanel::SpeedButton21Click);
    l->addLayout(transport);
    Label41 = named(new QLabel(QStringLiteral("Stopped")), "Label41");
    Label41->setAlignment(Qt::AlignCenter);
    Label41->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->addWidget(Label41);

    auto button = [&](QPushButton*& field, const char* name, const QString& caption, void (tmoviepanel::*handler)()) {
        field = named(new QPushButton(caption), name);
        connect(field, &QPushButton::clicked, this, guardedHandler([this, handler] { (this->*handler)(); }));
        l->addWidget(field);
    };
    button(BitBtn8, "BitBtn8", QStringLiteral(" Play Movie - Selected Pics"), &tmoviepanel::BitBtn8Click);
    button(BitBtn10, "BitBtn10", QStringLiteral("New MiniMovie"), &tmoviepanel::BitBtn10Click);
    button(BitBtn16, "BitBtn16", QStringLiteral("Add Selected Pics"), &tmoviepanel::BitBtn16Click);
    button(BitBtn18, "BitBtn18", QStringLiteral("Save MiniMovie"), &tmoviepanel::BitBtn18Click);

    auto* rate = new QGroupBox(QStringLiteral(" Frames per second "));
    auto* rateLayout = new QHBoxLayout(rate);
    rateLayout->setContentsMargins(4, 2, 4, 4);
    // The range is 1 to 20 frames per second, so FrameMilliseconds gives 1000 down to 50 ms.
    SpinEdit5 = numberBox("SpinEdit5", 1, 20, 10);
    rateLayout->addWidget(SpinEdit5);
    rateLayout->addStretch(1);
    l->addWidget(rate);

    auto* format = new QGroupBox(QStringLiteral(" Capture Format "));
    auto* formatLayout = new QVBoxLayout(format);
    formatLayout->setContentsMargins(4, 2, 4, 4);
    formatLayout->setSpacing(2);
    RadioButton12 = named(new QRadioButton(QStringLiteral("Single Image")), "RadioButton12");
    // The caption must agree with RadioButton12Click, which turns this choice into 3 x 3 cells in
    // FN-Lumvane and 2 x 2 otherwise.
    RadioButton13 = named(new QRadioButton(Edition::isFN() ? QStringLiteral("3x3 Multi-REC frame")
                                                           : QStringLiteral("2x2 MiniMovie Frame")),
                          "RadioButton13");
    RadioButton14 = named(new QRadioButton(QStringLiteral("4x4 MiniMovie Frame")), "RadioButton14");
    RadioButton15 = named(new QRadioButton(QStringLiteral("Custom")), "RadioButton15");
    RadioButton12->setChecked(true);
    // All four buttons share one handler, which reads the checked button rather than the sender.
    for (QRadioButton* r : {RadioButton12, RadioButton13, RadioButton14, RadioButton15}) {
        connect(r, &QRadioButton::clicked, this, guardedHandler([this] { RadioButton12Click(); }));
        formatLayout->addWidget(r);
    }
    RadioButton14->setVisible(!Edition::isFN());
    auto* grid = new QFormLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    SpinEdit6 = numberBox("SpinEdit6", 1, 8, 1);
    SpinEdit7 = numberBox("SpinEdit7", 1, 8, 1);
    grid->addRow(QStringLiteral("Rows"), SpinEdit6);
    grid->addRow(QStringLiteral("Columns"), SpinEdit7);
    formatLayout->addLayout(grid);
    l->addWidget(format);
    l->addStretch(1);
    // Run once so the spin boxes match the initial "Single Image" choice: disabled and set to 1 x
    // 1.
    RadioButton12Click();
}

void tmoviepanel::connectMenus()
{
    ConnectMenuCommands(&form_, {{QStringLiteral("MiniMovie - Selected Disk Pictures"),
                                  [this] { MiniMovieusingSelectedPictures1Click(); }}});
}

tminimovie& tmoviepanel::movie()
{
    if (!form_.MiniMovie)
        form_.MiniMovie = std::make_unique<tminimovie>();
    return *form_.MiniMovie;
}

// Custom leaves cells at 0, so the spin boxes keep their values and become editable. Every other
// choice writes n x n; for example, the 3x3 choice in FN-Lumvane sets rows and columns to 3.
void tmoviepanel::RadioButton12Click()
{
    const bool custom = RadioButton15->isChecked();
    SpinEdit6->setEnabled(custom);
    SpinEdit7->setEnabled(custom);
    int cells = 0;
    if (RadioButton12->isChecked())
        cells = 1;
    else if (RadioButton13->isChecked())
        cells = Edition::isFN() ? 3 : 2;
    else if (RadioButton14->isChecked())
        cells = 4;
    if (cells) {
        SpinEdit6->setValue(cells);
        SpinEdit7->setValue(cells);
    }
}

void tmoviepanel::MiniMovieusingSelectedPictures1Click()
{
    // Shows the page, then acts as "Play Movie - Selected Pics".
    form_.ShowSidePageEnter(form_.SidePage(MovieMakerPage));
    BitBtn8Click();
}

void tmoviepanel::BitBtn8Click()
{
    // Setting the flag makes a play loop that is already running break after its current frame's
    // wait. The movie is then rebuilt from the selection and played from frame 0.
    form_.StopRequested = true;
    movie().Clear();
    BitBtn16Click();
    SpeedButton14Click();
}

void tmoviepanel::BitBtn10Click() { movie().Clear(); }

void tmoviepanel::addPicture(const QString& path)
{
    tpictureproperties properties;
    properties.SetPictureFile(path);
    properties.Load();
    const int orientation = properties.Orientation();
    // The extension test takes the last three characters, ignoring case. "a.jpg" matches JPG, but
    // "a.jpeg" gives "PEG" and raises "Cannot make a mini movie from".
    const QString ending = path.right(3).toUpper();
    if (ending == QLatin1String("JPG")) {
        JpegImage picture;
        // Decoding here means a broken file fails while it is being added. Any failure while
        // loading or decoding is raised as "Unable to parse the JPEG data", and the picture is not
        // added.
        try {
            picture.loadFromFile(path);
            picture.decode();
        } catch (...) {
            throw Error("Unable to parse the JPEG data");
        }
        // A JPG picture is added with turn 0: its pixels are drawn as stored.
        movie().AddPicture(path, picture, orientation);
    } else if (ending == QLatin1String("CAM")) {
        const QByteArray data = fs::readWholeFile(path, QStringLiteral("Unable to parse the CAM data"));
        // The form's settings and JPEG options are applied before CamToJpeg converts the data.
        form_.ControlsToSettings();
        form_.SetEnginePictureOptions();
        JpegImage picture;
        form_.SetJpegOptions(picture);
        form_.CameraOptions.CamToJpeg(data, picture);
        // The picture is turned upright each time it is drawn, so its
        // compressed data can be kept as they are.
        movie().AddPicture(path, picture, orientation, orientation);
    } else {
        throw Error(QStringLiteral("Cannot make a mini movie from ") + path);
    }
}

void tmoviepanel::BitBtn16Click()
{
    // Rows and columns are set before any picture is added, as tminimovie requires. The movie is
    // not cleared, so the selection is appended to it.
    form_.StopRequested = true;
    movie().Rows = SpinEdit6->value();
    movie().Columns = SpinEdit7->value();
    form_.Label9->clear();
    form_.ControlsToSettings();

    QStringList files;
    if (form_.DiskManager) {
        // FN-Lumvane offers only JPG files; the other editions also offer CAM files.
        const uint8_t kinds = Edition::isFN() ? diskkind::Bit(diskkind::Jpg())
                                              : diskkind::Bit(diskkind::Cam()) | diskkind::Bit(diskkind::Jpg());
        form_.DiskManager->GetSelectedFiles(files, kinds);
    }
    // This also happens when there is no disk manager.
    if (files.isEmpty()) {
        warningBox(QStringLiteral("No Pictures are Selected"));
        return;
    }
    // The guard puts "Ready" back even when addPicture raises partway through. Pictures added
    // before the failure stay in the movie, and the rest are skipped.
    struct Ready {
        TForm1& form;
        ~Ready() { form.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready")); }
    } ready{form_};
    const int n = static_cast<int>(files.size());
    for (int i = 1; i <= n; ++i) {
        // The percentage counts pictures done: with 3 files it shows 33, 67 and 100.
        form_.ShowProgress(nullptr, static_cast<int>(std::nearbyint(i * 100.0 / n)), 0,
                           QStringLiteral("Building MiniMovie : Picture %1").arg(i));
        addPicture(files[i - 1]);
    }
}

void tmoviepanel::showFrame(const QImage& frame)
{
    JpegImage picture;
    form_.SetJpegOptions(picture);
    picture.setBitmap(frame);
    form_.ShowPicture(picture, 6, false, false);
}

void tmoviepanel::SpeedButton14Click()
{
    tminimovie& m = movie();
    if (m.FrameCount() == 0) {
        warningBox(QStringLiteral("No MiniMovie has been created yet"));
        return;
    }
    form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Playing MiniMovie"));
    if (form_.DiskManager)
        form_.DiskManager->StopLoading();
    // Guards are destroyed in reverse order, so the label is reset to "Stopped" before DiskBatch
    // sends busy code 15.
    struct Stopped {
        tmoviepanel& panel;
        ~Stopped() { panel.Label41->setText(QStringLiteral("Stopped")); }
    };
    DiskBatch batch(form_);
    Stopped stopped{*this};
    // One 24-bit bitmap of the frame size is reused for every frame GetFrame draws.
    QImage frame(m.FrameSize(), QImage::Format_BGR888);
    Label41->setText(QStringLiteral("Playing..."));
    form_.StopRequested = false;
    int wait = FrameMilliseconds(SpinEdit5->value());
    for (int n = 0;;) {
        // The deadline is taken before drawing, so drawing time counts toward the frame's period.
        // At 10 fps, a 30 ms draw leaves 70 ms of waiting; a draw longer than the period leaves 0.
        const qint64 deadline = clockService().monotonicMs() + wait;
        m.GetFrame(n, &frame);
        showFrame(frame);
        pumpMessagesFor(std::max<qint64>(deadline - clockService().monotonicMs(), 0),
                        [this] { return form_.StopRequested; });
        if (form_.StopRequested)
            break;
        // After the last frame, playback wraps to frame 0. Only StopRequested, or an exception
        // from a draw, ends the loop.
        n = n + 1 < m.FrameCount() ? n + 1 : 0;
        // In FN-Lumvane, a rate changed during playback applies from the next frame; the other
        // editions keep the rate that was set when play started.
        if (Edition::isFN())
            wait = FrameMilliseconds(SpinEdit5->value());
    }
}

void tmoviepanel::SpeedButton13Click() { form_.ToolButton4Click(); }

// The step starts from LastFrame and wraps. With 5 frames, next from 4 gives 0 and previous from 0
// gives 4. On an empty movie n becomes 0, and GetFrame raises "Illegal frame number".
void tmoviepanel::step(int by)
{
    form_.StopRequested = true;
    tminimovie& m = movie();
    const int count = m.FrameCount();
    int n = m.LastFrame() + by;
    if (n >= count)
        n = 0;
    else if (n < 0)
        n = count - 1;
    QImage frame(m.FrameSize(), QImage::Format_BGR888);
    m.GetFrame(n, &frame);
    showFrame(frame);
    // The label counts from 1, while frame numbers count from 0.
    Label41->setText(QStringLiteral("Frame %1 of %2").arg(n + 1).arg(count));
}

void tmoviepanel::SpeedButton21Click() { step(1); }
void tmoviepanel::SpeedButton15Click() { step(-1); }

void tmoviepanel::MovieSaveProgress(int position, const QString& text, bool& stop)
{
    form_.ShowProgress(nullptr, position, 0, text);
    // Events are processed between frames, so clicks that set StopRequested take effect during the
    // save.
    QCoreApplication::processEvents();
    stop = form_.StopRequested;
}

void tmoviepanel::MovieSaveFrame(int p, QImage* bitmap) { movie().GetFrame(p, bitmap); }

void tmoviepanel::BitBtn18Click()
{
    form_.StopRequested = false;
    DiskBatch batch(form_);
    tminimovie& m = movie();
    // The bitmap's size is the frame size, and SaveMovieAvi also uses it as the size of the AVI
    // file.
    QImage frame(m.FrameSize(), QImage::Format_BGR888);
    const HourGlass cursor(Edition::isFN());
    // The planes callback lets GetFramePlanes supply a frame straight from JPEG data when the
    // writer takes planes; otherwise MovieSaveFrame draws the frame into the bitmap.
    const bool saved = SaveMovieAvi(
        &form_, SaveDialogs, m.FrameCount(), [this](int p, QImage* bitmap) { MovieSaveFrame(p, bitmap); },
        [this](int position, const QString& text, bool& stop) { MovieSaveProgress(position, text, stop); },
        SpinEdit5->value(), &frame, [&m](int p, QSize size, tplanarframe& planes) {
            return m.GetFramePlanes(p, size, planes);
        });
    // A movie saved into the folder shown appears there, as a saved picture does.
    if (saved && form_.DiskManager)
        form_.DiskManager->Refresh();
    if (Edition::isFN())
        form_.ShowProgress(nullptr, 0, 0, QStringLiteral("Ready"));
}

} // namespace lumvane
