/*
 * Extends the shared MiniLab wizard with a branch that copies SmartMedia card pictures into a
 * folder and then deletes them from the card. The constructor adds the card button to the welcome
 * page, trims and renames the summary page's labels, and builds three card pages: smget1 scans a
 * drive, smget2 copies, smget3 deletes. A scan accepts only a card's drive and fills Cards. Each
 * copy run ends on smget3 however it stopped, and the delete there reports how many files went.
 * The browser's auto-load state is saved on Opening and put back on entering smget3 and on
 * Closing. Naming, the busy state, the Saving panel and the Today button come from the edition
 * host.
 */
#include "editions/fuji/minilab/fn_minilabwiz.h"

#include "app/plumvane.h"
#include "library/ui/diskthumbmanager.h"
#include "library/catalogue/imagecollection.h"
#include "platform/drivemap.h"
#include "platform/edition.h"
#include "platform/fs.h"
#include "platform/fs_names.h"
#include "platform/prompt.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace lumvane::fn {

namespace {

// The page width the title labels span, less a 12-pixel margin on each side.
constexpr int kWidth = 470;

QLabel* text(QWidget* page, const char* name, const QRect& r, const QString& caption)
{
    QLabel* label = PlaceLabel(page, name, r, caption, Qt::AlignLeft | Qt::AlignTop);
    // Word wrap lets long captions fit the fixed rectangles the pages give them.
    label->setWordWrap(true);
    return label;
}

QPushButton* button(QWidget* page, const char* name, const QRect& r, const QString& caption,
                    std::function<void()> handler)
{
    QPushButton* b = PlaceButton(page, name, r, caption);
    OnClick(b, std::move(handler));
    return b;
}

void setBold(QWidget* w, int extraPoints = 0)
{
    QFont f = w->font();
    f.setBold(true);
    // Adds to the current size only when asked: 2 turns a 10-point font into 12 points.
    if (extraPoints != 0)
        f.setPointSizeF(f.pointSizeF() + extraPoints);
    w->setFont(f);
}

QPixmap drawn(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(w, h);
    // A transparent fill so only the drawn shapes show on the button or label.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The default outline for every picture; each draw function may replace it.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    draw(p);
    return pixmap;
}

// A memory card with its cut corner and contacts.
QPixmap cardPicture()
{
    return drawn(48, 48, [](QPainter& p) {
        p.setBrush(QColor(70, 70, 80));
        // A pentagon whose top-right corner is cut from (34,4) to (42,12).
        p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(34, 4), QPointF(42, 12), QPointF(42, 44), QPointF(8, 44)}));
        // No pen, so the contacts and the label patch have no outline.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 190, 80));
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(13 + i * 7, 30, 4, 10));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(13, 10, 22, 12));
    });
}

QPixmap tickPicture()
{
    return drawn(20, 20, [](QPainter& p) {
        p.setPen(QPen(QColor(20, 140, 40), 3));
        p.drawPolyline(QPolygonF({QPointF(3, 10), QPointF(8, 16), QPointF(17, 4)}));
    });
}

} // namespace

// fnHost_ keeps the edition host for the calls the shared host lacks.
Tminilabwiz::Tminilabwiz(tfnminilabhost& host) : lumvane::Tminilabwiz(host, 0), fnHost_(host)
{
    // The welcome page's second branch: copying from a card.
    BitBtn2 = PlaceButton(TabSheet1, "BitBtn2", QRect(24, 150, 76, 64), QString());
    BitBtn2->setIcon(QIcon(cardPicture()));
    BitBtn2->setIconSize(QSize(48, 48));
    OnClick(BitBtn2, [this] { BitBtn2Click(); });
    text(TabSheet1, "Label2", QRect(116, 152, 330, 64),
         QStringLiteral("Copy pictures from a SmartMedia card in a card reader or drive into a folder of your "
                        "computer, and then delete them from the card if you wish."));

    // Base labels are found by name, and each change is skipped when its label is absent.
    if (QLabel* camera = TabSheet1->findChild<QLabel*>(QStringLiteral("Label1")))
        camera->setText(QStringLiteral("Fetch pictures from the camera. The MiniLab asks which pictures you want and "
                                       "where to save them, and then does it all in one go."));

    // The summary has no save-kind line; the folder line says where.
    if (QLabel* kindCaption = camget6->findChild<QLabel*>(QStringLiteral("Label16")))
        kindCaption->hide();
    Label20->hide();
    // This rename, with those of Label14 and the base Label23 below, keeps the summary's names
    // apart from the card pages' Label17, Label14 and Label23.
    if (QLabel* folderCaption = camget6->findChild<QLabel*>(QStringLiteral("Label17"))) {
        folderCaption->setText(QStringLiteral("Save in Folder"));
        folderCaption->setGeometry(48, 94, 110, 20);
        folderCaption->setObjectName(QStringLiteral("Label25"));
    }
    Label21->setGeometry(160, 94, 290, 20);
    if (QLabel* intro = camget6->findChild<QLabel*>(QStringLiteral("Label14")))
        intro->setObjectName(QStringLiteral("Label28"));
    // Qualified to reach the base class's Label23, which this class's own Label23 hides.
    lumvane::Tminilabwiz::Label23->setObjectName(QStringLiteral("Label29"));

    buildCardPages();
}

void Tminilabwiz::buildCardPages()
{
    // Pages are added in order, smget1, smget2 then smget3, after the summary labels are renamed.
    smget1 = addPage("smget1", QString());
    Image1 = PlaceButton(smget1, "Image1", QRect(24, 24, 96, 96), QString());
    Image1->setFlat(true);
    Image1->setIcon(QIcon(cardPicture()));
    Image1->setIconSize(QSize(80, 80));
    // Clicking the card picture does the same as "Look for Pictures >".
    OnClick(Image1, [this] { BitBtn12Click(); });
    text(smget1, "Label10", QRect(140, 40, 300, 20), QStringLiteral("My SmartMedia is located in drive :"));
    DriveComboBox1 = Place<TDriveComboBox>(smget1, "DriveComboBox1", QRect(140, 66, 220, 24));
    BitBtn12 = button(smget1, "BitBtn12", QRect(140, 140, 180, 30), QStringLiteral("Look for Pictures >"),
                      [this] { BitBtn12Click(); });
    CheckBox2 = Place<QCheckBox>(smget1, "CheckBox2", QRect(140, 184, 220, 22), QStringLiteral("Load Picture Thumbnails"));

    smget2 = addPage("smget2", QString());
    Label12 = PlaceLabel(smget2, "Label12", QRect(12, 10, kWidth - 24, 24), QString());
    setBold(Label12, 2);
    BitBtn13 = button(smget2, "BitBtn13", QRect(24, 48, 200, 30), QStringLiteral("Copy All Pictures"),
                      [this] { BitBtn13Click(); });
    BitBtn14 = button(smget2, "BitBtn14", QRect(24, 86, 200, 30), QStringLiteral("Copy Selected"),
                      [this] { BitBtn14Click(); });
    text(smget2, "Label13", QRect(240, 86, 215, 48),
         QStringLiteral("You can close this window, select some pictures, and click \"MiniLab\" again."));
    Label14 = Place<TPathLabel>(smget2, "Label14", QRect(24, 146, 420, 20));
    BitBtn19 = button(smget2, "BitBtn19", QRect(24, 172, 220, 28), QStringLiteral("Let me choose another folder"),
                      [this] { BitBtn19Click(); });
    ProgressBar1 = Place<QProgressBar>(smget2, "ProgressBar1", QRect(24, 226, 420, 18));
    // A percentage that CopyPictures advances and resets.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    Label17 = PlaceLabel(smget2, "Label17", QRect(24, 250, 420, 20), QString());

    smget3 = addPage("smget3", QString());
    Label18 = PlaceLabel(smget3, "Label18", QRect(12, 10, kWidth - 24, 24), QString());
    setBold(Label18, 2);
    text(smget3, "Label19", QRect(24, 44, 420, 40),
         QStringLiteral("Do you want to delete the original pictures from the SmartMedia Card ?"));
    BitBtn20 = button(smget3, "BitBtn20", QRect(24, 88, 420, 30),
                      QStringLiteral("Yes, Delete the pictures I have copied from the SmartMedia"),
                      [this] { BitBtn20Click(); });
    BitBtn22 = button(smget3, "BitBtn22", QRect(24, 124, 420, 30),
                      QStringLiteral("Yes, Delete ALL the pictures from the SmartMedia"), [this] { BitBtn22Click(); });
    BitBtn21 = button(smget3, "BitBtn21", QRect(24, 160, 420, 30),
                      QStringLiteral("No, Leave the pictures on the SmartMedia"), [this] { BitBtn21Click(); });
    Image2 = PlaceLabel(smget3, "Image2", QRect(24, 214, 20, 20), QString());
    Image2->setPixmap(tickPicture());
    Label23 = PlaceLabel(smget3, "Label23", QRect(50, 214, 390, 20), QString());
    // The tick and the delete result stay hidden until deleteFromCard shows them.
    Image2->hide();
    Label23->hide();
}

// ---------------------------------------------------------------------------
// Opening, closing, pages

void Tminilabwiz::Opening()
{
    // Remembered because BitBtn12Click overrides auto-load with CheckBox2; smget3 and Closing put
    // it back.
    autoLoad_ = host_.Form().DiskManager->AutoLoad();
    DriveComboBox1->Reload();
    const int a = DriveComboBox1->findText(QStringLiteral("a:"), Qt::MatchStartsWith);
    // The first drive whose text starts with "a:" is preselected, or else the first entry.
    DriveComboBox1->setCurrentIndex(a >= 0 ? a : 0);
    Image2->hide();
    Label23->hide();
}

void Tminilabwiz::Closing()
{
    // Closing from the delete page puts the wizard back on the welcome page.
    if (PageControl1->currentWidget() == smget3)
        GoTo(TabSheet1);
    // The auto-load state from Opening is put back whichever page the wizard closes on.
    host_.Form().DiskManager->SetAutoLoad(autoLoad_);
}

void Tminilabwiz::BackClick()
{
    // Back from the delete page scans the card again.
    if (PageControl1->currentWidget() == smget3) {
        // The rescan goes on to smget2 only when pictures are still found; otherwise an error
        // shows and the page stays.
        BitBtn12Click();
        return;
    }
    lumvane::Tminilabwiz::BackClick();
}

void Tminilabwiz::EnteredPage(QWidget* page)
{
    TForm1& form = host_.Form();
    if (page == smget1) {
        SetBackPage(TabSheet1);
        BitBtn15->show();
        // The checkbox starts from the browser's current auto-load state.
        CheckBox2->setChecked(form.DiskManager->AutoLoad());
        setDefaultButton(BitBtn12);
    } else if (page == smget2) {
        SetBackPage(smget1);
        Label12->setText(QStringLiteral("There are %1  pictures stored on the SmartMedia").arg(Cards.Found.size()));
        // Defaults to the output folder on the first visit only; a chosen folder is kept across
        // visits.
        if (ChosenFolder.isEmpty())
            ChosenFolder = OutputFolder();
        Label14->setText(QStringLiteral("Destination Folder is : ") + ChosenFolder);
        fnHost_.ShowSavingPanel();
        ProgressBar1->setValue(0);
    } else if (page == smget3) {
        SetBackPage(smget2);
        Image2->hide();
        // The count is the files Cards recorded as copied.
        Label18->setText(QStringLiteral("%1 Pictures Copied OK").arg(Cards.Copied.size()));
        fnHost_.PressToday();
        // Auto-load goes back once copying is over, before the user decides on deleting.
        form.DiskManager->SetAutoLoad(autoLoad_);
        Label23->clear();
        Label23->hide();
    }
}

void Tminilabwiz::KeepChoicesAsDefaults(bool forRun)
{
    TForm1& form = host_.Form();
    form.ControlsToSettings();
    tminilabdefaults& d = host_.Defaults();
    // The wizard's thumbnail choice is stored, and picture fetching and JPEG saving are always
    // switched on.
    d.fetchThumbnails = CheckBox1->isChecked() ? 1 : 0;
    d.saveThumbnailJpegs = 0;
    d.fetchPictures = 1;
    d.saveJpeg = 1;
    if (forRun) {
        d.unused6 = 0;
        d.autosaveContactSheets = 0;
        d.unused8 = 0;
    }
    // A folder equal to the output folder is stored as empty, so runs follow the output folder if
    // it later changes.
    host_.SetMiniLabFolder(ChosenFolder != OutputFolder() ? ChosenFolder : QString());
    form.SettingsToControls();
}

// ---------------------------------------------------------------------------
// The card branch

void Tminilabwiz::BitBtn2Click() { GoTo(smget1); }

void Tminilabwiz::BitBtn12Click()
{
    TForm1& form = host_.Form();
    // The checkbox is applied to the browser before the scan lists the card's files in it.
    form.DiskManager->SetAutoLoad(CheckBox2->isChecked());
    const QString root = DriveComboBox1->Root();
    // Only a card's drive is read (and later deleted from): never the
    // system's root or the home folder.
    if (!IsCardFolder(root)) {
        // The scan is refused and the wizard stays on smget1.
        errorBox(QStringLiteral("The drive chosen is not a memory card. Choose the drive of the SmartMedia and "
                                "try again."));
        return;
    }
    ScanCard(root);
    // An empty scan keeps the wizard on smget1.
    if (Cards.Found.isEmpty()) {
        errorBox(Edition::programName() + QStringLiteral(" cannot find any pictures on that drive. Check the "
                                                         "SmartMedia and/or the drive and try again.."));
        return;
    }
    GoTo(smget2);
}

void Tminilabwiz::ScanCard(const QString& folder)
{
    // CardRoot always ends in a separator, and deleteFromCard names it in its question.
    CardRoot = fs::withSlash(folder);
    Cards.Scan(CardRoot);
    TForm1& form = host_.Form();
    form.DiskManager->ShowFileList(Cards.Found);
    const QChar letter = drives::driveOf(CardRoot).letter;
    form.Label27->setText(QStringLiteral(" ") + letter + QStringLiteral(": (SmartMedia)"));
}

void Tminilabwiz::BitBtn13Click() { CopyPictures(Cards.Found); }

void Tminilabwiz::BitBtn14Click()
{
    QStringList files;
    // Only selected files of the JPEG kind count.
    host_.Form().DiskManager->GetSelectedFiles(files, diskkind::Bit(diskkind::Jpg()));
    if (files.isEmpty()) {
        warningBox(QStringLiteral("No pictures are selected. Select the pictures you want to copy"));
        return;
    }
    CopyPictures(files);
}

void Tminilabwiz::CopyPictures(const QStringList& files)
{
    TForm1& form = host_.Form();
    fnHost_.BeginCardCopy();
    // On a stop, or once every file has been tried, the wizard moves to smget3, the progress
    // resets and the card-copy activity ends, even when nothing was copied.
    const struct End {
        Tminilabwiz* w;
        ~End()
        {
            w->GoTo(w->smget3);
            w->ProgressBar1->setValue(0);
            w->Label17->clear();
            w->fnHost_.EndCardCopy();
        }
    } end{this};

    // Today's folder is where the copies go unless another one was chosen.
    form.MakeDailyFolder();
    // When file-delete confirmation is off, nothing is asked; AskConfirm may also switch
    // overwriteAll on for the remaining files.
    bool overwriteAll = !form.ConfirmFileDelete();
    const QString folder = fs::withSlash(ChosenFolder);
    // Takes the edition's name for card picture k, keeps only its file name, and joins it to the
    // destination folder. A card path is reduced to its file name first, and an empty one passes
    // an empty name.
    const auto name = [this, &folder](int k, const QString& card) {
        return folder + QFileInfo(fnHost_.CardCopyName(k, card.isEmpty() ? QString() : QFileInfo(card).fileName()))
                            .fileName();
    };
    const int count = static_cast<int>(files.size());
    // k counts from 1, both for naming and for "Copying picture k of count".
    for (int k = 1; k <= count; ++k) {
        const QString& file = files[k - 1];
        Label17->setText(QStringLiteral("Copying picture %1 of %2").arg(k).arg(count));
        Label17->repaint();
        // Lets Stop be handled; StopRequested is checked again after the overwrite question.
        QCoreApplication::processEvents();
        if (form.StopRequested)
            break;
        const QString target = Cards.Target(k, file, name);
        // An existing target is kept, and the file skipped, when the user declines to overwrite
        // it.
        if (fs::exists(target) && !overwriteAll &&
            form.AskConfirm(QStringLiteral("Do you want to overwrite "), target, overwriteAll) != mrOk)
            continue;
        QCoreApplication::processEvents();
        if (form.StopRequested)
            break;
        // A failed copy is reported and the loop goes on with the next file.
        if (!Cards.Copy(file, target))
            errorBox(QStringLiteral("Error copying file ") + target);
        // Rounded percent of files tried: file 1 of 3 shows 33.
        ProgressBar1->setValue(static_cast<int>(std::nearbyint(100.0 * k / count)));
    }
}

void Tminilabwiz::BitBtn19Click()
{
    // The ChooseFolder hook is used when set; otherwise the Qt folder dialog. Cancelling gives an
    // empty string and leaves the folder as it was.
    const QString chosen = ChooseFolder ? ChooseFolder(ChosenFolder)
                                        : QFileDialog::getExistingDirectory(this, QStringLiteral("Select Folder"),
                                                                            ChosenFolder, QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        ChosenFolder = fs::withSlash(chosen);
    Label14->setText(QStringLiteral("Destination Folder is : ") + ChosenFolder);
}

void Tminilabwiz::BitBtn20Click() { deleteFromCard(Cards.VerifiedCopies()); }

void Tminilabwiz::BitBtn22Click() { deleteFromCard(Cards.DeleteAll); }

void Tminilabwiz::deleteFromCard(const QStringList& files)
{
    // Only a non-empty list is confirmed; an empty one goes straight to reporting 0 deleted.
    if (!files.isEmpty() &&
        !confirmBox(QStringLiteral("Do you want to delete %1 pictures from %2 ?").arg(files.size()).arg(CardRoot)))
        return;
    int deleted = 0;
    for (const QString& file : files) {
        if (fs::removeFile(file)) {
            ++deleted;
            continue;
        }
        // Cancel after a failed delete ends without the report; OK goes on to the next file.
        if (ask(PromptKind::Error, QStringLiteral("Cannot delete ") + file, OkButton | CancelButton, OkButton) ==
            CancelButton)
            return;
    }
    Label23->setText(QStringLiteral("%1 Pictures Deleted from SmartMedia card").arg(deleted));
    Label23->show();
    Image2->show();
}

void Tminilabwiz::BitBtn21Click()
{
    // The welcome page is set before finishing, so the next open starts there.
    GoTo(TabSheet1);
    finish(mrCancel);
}

} // namespace lumvane::fn
