/*
 * Shows the AVI save questions and writes the frames. SaveMovieAvi asks for the file first and the
 * compressor second, then opens a writer sized from the bitmap. For each frame it reports progress
 * and checks the stop flag. It then writes planes when the writer takes them and the planes
 * callback supplies them; otherwise it draws the frame into the bitmap and writes that. Both
 * dialogs live in QPointer globals: each is created on first use with that call's owner and kept
 * for later saves.
 */
#include "app/movie/savemovie.h"

#include "platform/edition.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace lumvane {

namespace {

// The compressor choice: the compressor and, for Motion JPEG, its quality.
class Tcompressordlg : public QDialog {
public:
    // The compressor starts at "Full Frames" and the quality slider at 75. Calling update at the
    // end makes the label show 75 and disables the slider until Motion JPEG is chosen.
    explicit Tcompressordlg(QWidget* owner) : QDialog(owner)
    {
        setObjectName(QStringLiteral("CompressorDialog"));
        setWindowTitle(QStringLiteral("Video Compression"));
        auto* layout = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        ComboBox1 = new QComboBox;
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->addItems({QStringLiteral("Full Frames (Uncompressed)"), QStringLiteral("Motion JPEG")});
        form->addRow(QStringLiteral("Compressor:"), ComboBox1);
        auto* qualityRow = new QHBoxLayout;
        TrackBar1 = new QSlider(Qt::Horizontal);
        TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
        TrackBar1->setRange(0, 100);
        TrackBar1->setValue(75);
        Label1 = new QLabel;
        Label1->setObjectName(QStringLiteral("Label1"));
        Label1->setMinimumWidth(28);
        qualityRow->addWidget(TrackBar1, 1);
        qualityRow->addWidget(Label1);
        form->addRow(QStringLiteral("Compression Quality:"), qualityRow);
        layout->addLayout(form);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttons->setObjectName(QStringLiteral("ButtonBox"));
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { update(); });
        connect(TrackBar1, &QSlider::valueChanged, this, [this] { update(); });
        update();
        setMinimumWidth(340);
    }

    tcompressorchoice Choice() const
    {
        tcompressorchoice c;
        // Index 1 is Motion JPEG; any other index means full frames. The quality is returned
        // whatever the compressor.
        c.compressor = ComboBox1->currentIndex() == 1 ? tavicompressor::MotionJpeg : tavicompressor::FullFrames;
        c.quality = TrackBar1->value();
        return c;
    }

    QComboBox* ComboBox1;
    QSlider* TrackBar1;
    QLabel* Label1;

private:
    void update()
    {
        const bool quality = ComboBox1->currentIndex() == 1;
        TrackBar1->setEnabled(quality);
        Label1->setEnabled(quality);
        Label1->setText(QString::number(TrackBar1->value()));
    }
};

// A QPointer becomes null when its dialog is destroyed, for example together with its owner. The
// next call then creates a new dialog.
QPointer<QFileDialog> g_saveDialog;
QPointer<Tcompressordlg> g_compressorDialog;

// A count of 0 gives 0. Progress is reported before frame p is written, so with 3 frames it shows
// 0, 33 and 67, never 100.
int roundedPercent(int p, int count)
{
    return count > 0 ? static_cast<int>(std::nearbyint(p * 100.0 / count)) : 0;
}

} // namespace

QString MovieStreamName()
{
    return Edition::isFN() ? QStringLiteral("FN-Lumvane Stream") : QStringLiteral("Lumvane Stream");
}

QString ChooseAviFile(QWidget* owner)
{
    if (!g_saveDialog) {
        g_saveDialog = new QFileDialog(owner);
        g_saveDialog->setObjectName(QStringLiteral("AviSaveDialog"));
        g_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        g_saveDialog->setDefaultSuffix(QStringLiteral("avi"));
        g_saveDialog->setNameFilter(QStringLiteral("Microsoft AVI Files (*.AVI *.avi)"));
        if (Edition::isFN())
            g_saveDialog->setWindowTitle(QStringLiteral("Save AVI File"));
    }
    // Cancelling, or accepting with no file selected, returns an empty name, which ends the save.
    if (g_saveDialog->exec() != QDialog::Accepted || g_saveDialog->selectedFiles().isEmpty())
        return QString();
    return g_saveDialog->selectedFiles().constFirst();
}

std::optional<tcompressorchoice> ChooseAviCompressor(QWidget* owner)
{
    if (!g_compressorDialog)
        g_compressorDialog = new Tcompressordlg(owner);
    if (g_compressorDialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return g_compressorDialog->Choice();
}

tavisavedialogs StandardAviDialogs() { return {ChooseAviFile, ChooseAviCompressor}; }

bool SaveMovieAvi(QWidget* owner, const tavisavedialogs& dialogs, int frameCount, const tmovieframe& frame,
                  const tmovieprogress& progress, int fps, QImage* bitmap, const tmovieplanes& planes)
{
    const QString fileName = dialogs.ChooseFile(owner);
    if (fileName.isEmpty())
        return false;
    // The file is made only once the compressor is chosen: a cancelled
    // choice leaves nothing behind.
    const std::optional<tcompressorchoice> compressor = dialogs.ChooseCompressor(owner);
    if (!compressor)
        return false;

    // The stop flag is written only by the progress callback. A stop breaks the loop, but Close
    // still runs on the frames already written.
    bool stop = false;
    try {
        taviwriter writer(fileName, bitmap->size(), fps, MovieStreamName(), *compressor);
        for (int p = 0; p < frameCount; ++p) {
            progress(roundedPercent(p, frameCount), QStringLiteral("Saving Frame %1 of %2").arg(p + 1).arg(frameCount),
                     stop);
            if (stop)
                break;
            tplanarframe view;
            // The planes callback is asked only when it is given and the writer takes planes. When
            // it returns false, the frame is drawn into the bitmap instead.
            if (planes && writer.TakesPlanes() && planes(p, bitmap->size(), view)) {
                writer.WriteFrame(view);
                continue;
            }
            frame(p, bitmap);
            writer.WriteFrame(*bitmap);
        }
        writer.Close();
    } catch (...) {
        progress(0, QString(), stop);
        throw;
    }
    progress(0, QString(), stop);
    return true;
}

} // namespace lumvane
