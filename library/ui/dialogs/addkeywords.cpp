/*
 * Asks for keywords in a plain-text box and adds every line of it to each given picture's
 * properties file. Both Execute overloads and AddKeywordsToFiles only build the top line and the
 * file list. run clears the box, shows the dialog and, on Add with at least one line typed, calls
 * AddKeywordsTo for each file. AddKeywordsTo loads, extends and saves one properties file at a
 * time.
 */
#include "library/ui/dialogs/addkeywords.h"

#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/diskthumbmanager.h"

namespace lumvane {

Taddkeywords::Taddkeywords(QWidget* parent)
    : TFixedDialog("addkeywords", QStringLiteral("Add Keywords to Selected Pictures"), 285, 300, parent)
{
    Label1 = PlaceLabel(this, "Label1", QRect(8, 8, 269, 20), QString(), Qt::AlignCenter);
    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", QRect(8, 34, 269, 222), QStringLiteral(" Keywords to Add : "));
    Memo1 = Place<QPlainTextEdit>(GroupBox1, "Memo1", QRect(10, 24, 249, 188));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(true);
    Button1 = PlaceButton(this, "Button1", QRect(56, 266, 75, 25), QStringLiteral("Add"));
    Button2 = PlaceButton(this, "Button2", QRect(154, 266, 75, 25), QStringLiteral("Cancel"));
    Button1->setDefault(true);
    OnClick(Button1, [this] { done(mrOk); });
    OnClick(Button2, [this] { done(mrCancel); });
}

void Taddkeywords::Execute(int selectedCount, const QStringList& files)
{
    // With 3 selected the line reads "You have selected 3 pictures"; exactly 1 takes the singular
    // form.
    run(selectedCount == 1 ? QStringLiteral("You have selected 1 picture")
                           : QStringLiteral("You have selected %1 pictures").arg(selectedCount),
        files);
}

void Taddkeywords::AddKeywordsToFiles(const QStringList& files)
{
    setWindowTitle(QStringLiteral("Add Keywords to Captured Pictures"));
    run(files.size() == 1 ? QStringLiteral("You have captured 1 picture")
                          : QStringLiteral("You have captured %1 pictures").arg(files.size()),
        files);
}

void Taddkeywords::run(const QString& topLine, const QStringList& files)
{
    Memo1->clear();
    Label1->setText(topLine);
    Memo1->setFocus();
    // Cancel, Escape or a box with no lines leaves every file untouched; a box holding only "\n"
    // still counts as one empty line and goes on.
    if (exec() != mrOk || MemoLines(MemoContents(*Memo1)).isEmpty())
        return;
    for (const QString& file : files)
        AddKeywordsTo(file);
}

void Taddkeywords::Execute(const tdiskthumbmanager& browser)
{
    QStringList files;
    browser.GetSelectedFiles(files, diskkind::Bit(diskkind::Cam()) | diskkind::Bit(diskkind::Jpg()));
    Execute(browser.SelectedCount(), files);
}

void Taddkeywords::AddKeywordsTo(const QString& path)
{
    tpictureproperties properties;
    properties.SetPictureFile(path);
    properties.Load();
    // The box is read anew for each file, so every file gets the same lines; each line, empty or
    // repeated, is passed to Keywords.Add as it stands.
    for (const QString& keyword : MemoLines(MemoContents(*Memo1)))
        properties.Keywords.Add(keyword);
    properties.Save();
}

} // namespace lumvane
