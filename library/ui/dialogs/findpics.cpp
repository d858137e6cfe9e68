/*
 * Runs a modal search for pictures. Execute prepares the form and enters the dialog loop.
 * Button1Click runs Search on the spot, and Search walks the folder list from the directory box,
 * calling SearchFolder for each folder. SearchFolder either matches file names against a pattern
 * or loads each properties file and tests it with Matches. Hits collect in hits_ and reach the
 * list box only once the walk ends. The walk pumps events after each folder, so Stop, Escape or
 * the close button only set stop_, and searching_ keeps a second Find from starting inside the
 * first.
 */
#include "library/ui/dialogs/findpics.h"

#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/edition.h"
#include "platform/fs.h"
#include "platform/fs_tree.h"
#include "platform/prompt.h"

#include <QCoreApplication>

namespace lumvane {

Tfindpics::Tfindpics(QWidget* parent)
    : TFixedDialog("findpics", QStringLiteral("Find Pictures"), 446, 282, parent)
{
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", QRect(8, 4, 430, 76), QStringLiteral(" Enter Text or Keywords to Find "));
    Edit1 = Place<QLineEdit>(GroupBox1, "Edit1", QRect(10, 22, 248, 24));
    Label1 = PlaceLabel(GroupBox1, "Label1", QRect(10, 50, 410, 20), QString());
    Button1 = PlaceButton(GroupBox1, "Button1", QRect(266, 21, 75, 25), QStringLiteral("Find"));
    Button2 = PlaceButton(GroupBox1, "Button2", QRect(346, 21, 75, 25), QStringLiteral("Close"));

    GroupBox2 = Place<QGroupBox>(this, "GroupBox2", QRect(8, 84, 430, 190), QStringLiteral(" Options "));
    Label2 = PlaceLabel(GroupBox2, "Label2", QRect(10, 22, 92, 24), QStringLiteral("Match text in : "));
    ComboBox1 = Place<QComboBox>(GroupBox2, "ComboBox1", QRect(102, 20, 126, 26));
    ComboBox1->addItems({QStringLiteral("Keywords"), QStringLiteral("Title"), QStringLiteral("Description"),
                         QStringLiteral("Filename"), QStringLiteral("Any Property")});
    // No item is chosen here, so the first Execute falls back to Keywords; later runs of the same
    // dialog keep the user's last choice.
    ComboBox1->setCurrentIndex(-1);
    Label3 = PlaceLabel(GroupBox2, "Label3", QRect(10, 50, 70, 22), QStringLiteral("Look for : "));
    CheckBox1 = Place<QCheckBox>(GroupBox2, "CheckBox1", QRect(80, 50, 74, 22), QStringLiteral("JPG files"));
    CheckBox2 = Place<QCheckBox>(GroupBox2, "CheckBox2", QRect(154, 50, 80, 22), QStringLiteral("CAM files"));
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    // Only KX-Lumvane asks which kinds to look for; the others search JPG pictures.
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, CheckBox1, CheckBox2})
        w->setVisible(Edition::isKX());
    Label4 = PlaceLabel(GroupBox2, "Label4", QRect(10, 76, 70, 20), QStringLiteral("Look in :"));
    DriveComboBox1 = Place<TDriveComboBox>(GroupBox2, "DriveComboBox1", QRect(80, 74, 148, 24));
    DirectoryListBox1 = Place<TDirectoryListBox>(GroupBox2, "DirectoryListBox1", QRect(10, 100, 218, 52));
    Label5 = Place<TPathLabel>(GroupBox2, "Label5", QRect(10, 154, 218, 16));
    CheckBox3 = Place<QCheckBox>(GroupBox2, "CheckBox3", QRect(10, 168, 210, 20), QStringLiteral("Include subfolders"));
    CheckBox3->setChecked(true);
    ListBox1 = Place<QListWidget>(GroupBox2, "ListBox1", QRect(238, 20, 182, 160));

    // The path label follows the folder chosen in the list box.
    DirectoryListBox1->OnChange = [this](const QString& folder) { Label5->setText(folder); };
    // Choosing a drive roots the folder list at that drive.
    connect(DriveComboBox1, &QComboBox::activated, this, [this] {
        DirectoryListBox1->SetRoot(DriveComboBox1->Root());
    });
    OnClick(Button1, [this] { Button1Click(); });
    OnClick(Button2, [this] { Button2Click(); });
}

bool Tfindpics::Execute(const std::function<void(const QStringList&)>& showFileList, const QString& startFolder)
{
    // Each run starts with no hits, an empty status line and Find as the Enter button.
    ListBox1->clear();
    hits_.clear();
    Label1->clear();
    Edit1->setFocus();
    Button2->setDefault(false);
    Button1->setDefault(true);
    DriveComboBox1->Reload();
    // The drive box is pointed at the start folder's drive before the folder list is rooted there,
    // so the start folder can then be chosen inside that root.
    if (!startFolder.isEmpty())
        DriveComboBox1->SetRootOf(startFolder);
    DirectoryListBox1->SetRoot(DriveComboBox1->Root());
    if (!startFolder.isEmpty())
        DirectoryListBox1->SetDirectory(startFolder);
    if (ComboBox1->currentIndex() < 0)
        ComboBox1->setCurrentIndex(mmKeywords);
    const int result = exec();
    // The hits are copied out and cleared, so the dialog holds none between runs. A dialog ended
    // by reject (mrCancel) or with no hits returns false, and the callback is not called.
    const QStringList hits = hits_;
    hits_.clear();
    if (result != mrOk || hits.isEmpty())
        return false;
    showFileList(hits);
    return true;
}

bool Tfindpics::Execute(tdiskthumbmanager& browser, const QString& startFolder)
{
    return Execute([&browser](const QStringList& hits) { browser.ShowFileList(hits); }, startFolder);
}

void Tfindpics::reject()
{
    // Escape or the window's close button stop a running search first; the
    // dialog closes only when no search runs.
    if (searching_)
        stop_ = true;
    else
        done(mrCancel);
}

void Tfindpics::Button1Click()
{
    // Search pumps events, so a second click on Find can arrive while a search runs; that click is
    // ignored.
    if (searching_)
        return;
    ListBox1->clear();
    hits_.clear();
    // An empty search text closes the dialog; the hits were just cleared, so Execute returns
    // false.
    if (Edit1->text().isEmpty()) {
        done(mrOk);
        return;
    }
    // In KX-Lumvane at least one kind must be ticked; with neither, SearchFolder would use the CAM
    // mask.
    if (Edition::isKX() && !CheckBox1->isChecked() && !CheckBox2->isChecked()) {
        errorBox(QStringLiteral("You have not selected any files to Look For"));
        return;
    }
    stop_ = false;
    searching_ = true;
    Button2->setText(QStringLiteral("Stop"));
    {
        // Puts the button back to Close and clears searching_ when the block ends, also when
        // Search throws, so the dialog is not left in the searching state.
        struct Restore {
            Tfindpics* self;
            ~Restore()
            {
                self->Button2->setText(QStringLiteral("Close"));
                self->searching_ = false;
            }
        } restore{this};
        Search();
    }
    // Hits found before a stop are shown as well.
    Label1->setText(QStringLiteral("%1 pictures found").arg(hits_.size()));
    ListBox1->addItems(hits_);
    // After a complete search with hits, Close becomes the Enter button, so Enter hands the hits
    // to the caller through Execute.
    if (!stop_ && !hits_.isEmpty()) {
        Button1->setDefault(false);
        Button2->setDefault(true);
    }
}

void Tfindpics::Button2Click()
{
    // While a search runs this button reads Stop and only asks the walk to end; otherwise it
    // closes with mrOk, so Execute passes on any hits.
    if (searching_)
        stop_ = true;
    else
        done(mrOk);
}

void Tfindpics::Search()
{
    Label1->setText(QStringLiteral("Searching..."));
    searchText_ = Edit1->text();
    QStringList folders;
    // The folder gets a trailing slash so SearchFolder can build paths by plain concatenation.
    CollectFolders(folders, fs::withSlash(DirectoryListBox1->Directory()));
    for (const QString& folder : folders) {
        Label1->setText(QStringLiteral("Searching ") + folder);
        SearchFolder(folder);
        // Events run between folders, so a stop takes effect only after the current folder is
        // done.
        QCoreApplication::processEvents();
        if (stop_)
            break;
    }
}

void Tfindpics::CollectFolders(QStringList& list, const QString& folder)
{
    list += fs::collectFolders(folder, CheckBox3->isChecked());
}

void Tfindpics::SearchFolder(const QString& folder)
{
    if (ComboBox1->currentIndex() == mmFilename) {
        // The pattern matches names inside this folder only: a "/" in it
        // matches nothing, so it can never reach another folder.
        QString pattern = searchText_;
        // A text without a dot is taken as the start of a name: "beach" becomes "beach*.*" and
        // finds "beach01.jpg", while "beach.jpg" is used as it is.
        if (!pattern.contains(QLatin1Char('.')))
            pattern += QStringLiteral("*.*");
        for (const QString& name : fs::listFilesWithHidden(folder, pattern))
            hits_.append(folder + name);
        return;
    }
    // Outside KX-Lumvane the mask is always "*.KXJ". In KX-Lumvane both boxes give "*.KX?", which
    // also lists ".KXV" files, and CAM alone gives "*.KXC".
    const bool jpg = !Edition::isKX() || CheckBox1->isChecked();
    const bool cam = Edition::isKX() && CheckBox2->isChecked();
    const QString mask = jpg && cam ? QStringLiteral("*.KX?") : jpg ? QStringLiteral("*.KXJ") : QStringLiteral("*.KXC");
    tpictureproperties properties;
    for (const QString& name : fs::listFilesWithHidden(folder, mask)) {
        // A properties name "IMG1.KXJ" gives base "IMG1.", and with the picture extension added,
        // "IMG1.JPG".
        const QString base = name.left(name.size() - 3);
        // Names whose last four characters are not exactly one of these upper-case extensions are
        // skipped.
        const QString last4 = name.right(4);
        QString picture;
        if (last4 == QLatin1String(".KXJ"))
            picture = Edition::isKX() ? QStringLiteral("jpg") : QStringLiteral("JPG");
        else if (last4 == QLatin1String(".KXC"))
            picture = QStringLiteral("CAM");
        else if (last4 == QLatin1String(".KXV"))
            picture = QStringLiteral("AVI");
        else
            continue;
        // The picture's own spelling when it is there (the properties file
        // does not tell the case of the picture's extension).
        QString path = folder + base + picture;
        // When no such file exists, the built path is kept, and it still counts as a hit if its
        // properties match.
        const QString existing = fs::existingPath(path);
        if (!existing.isEmpty())
            path = existing;
        // The one properties object is reused, so it is cleared before each load to carry no
        // values over from the previous file.
        properties.Clear();
        properties.SetPictureFile(path);
        properties.Load();
        if (Matches(properties))
            hits_.append(path);
    }
}

bool Tfindpics::Matches(const tpictureproperties& properties) const
{
    // mmFilename never reaches here from SearchFolder; it and "no choice" (-1) fall to the default
    // and match nothing.
    switch (ComboBox1->currentIndex()) {
    case mmKeywords: return MatchKeywords(properties);
    case mmTitle: return MatchTitle(properties);
    case mmDescription: return MatchDescription(properties);
    // Any Property tries keywords, then title, then description, and stops at the first match.
    case mmAnyProperty: return MatchKeywords(properties) || MatchTitle(properties) || MatchDescription(properties);
    default: return false;
    }
}

bool Tfindpics::MatchKeywords(const tpictureproperties& properties) const
{
    // One matching keyword is enough.
    for (const QString& keyword : properties.Keywords.Items())
        if (TextMatches(searchText_, keyword))
            return true;
    return false;
}

bool Tfindpics::MatchTitle(const tpictureproperties& properties) const
{
    return TextMatches(searchText_, properties.Title());
}

bool Tfindpics::MatchDescription(const tpictureproperties& properties) const
{
    // Description lines are joined with nothing between them, so a text can match across a line
    // break: lines "sun" and "set" match "sunset".
    return TextMatches(searchText_, properties.Description.join(QString()));
}

bool Tfindpics::TextMatches(const QString& search, const QString& property)
{
    if (property.isEmpty())
        return false;
    // The shorter text must occur in the longer. Search "Sea" against property "Seaside" looks for
    // "Sea" in "Seaside" and matches. Search "beach trip" against keyword "beach" looks for
    // "beach" in the search text and matches too.
    if (property.size() < search.size())
        return search.contains(property, Qt::CaseInsensitive);
    if (search.size() < property.size())
        return property.contains(search, Qt::CaseInsensitive);
    return search.compare(property, Qt::CaseInsensitive) == 0;
}

} // namespace lumvane
