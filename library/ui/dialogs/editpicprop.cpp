/*
 * Shows a picture's properties file in a three-page dialog and writes it back on OK. Execute loads
 * the properties from the item's path and fills the title, description, keywords and, for a CAM
 * item, orientation. It also fills read-only thumbnail, kind, size and path lines, which
 * CurrentItemOf gathers from the browser at its current index. Only after exec returns OK are the
 * edited values copied into the same loaded properties object, which is then saved once.
 */
#include "library/ui/dialogs/editpicprop.h"

#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/dialogs/defineor.h"
#include "library/ui/diskthumbmanager.h"

#include "platform/edition.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPixmap>

namespace lumvane {

namespace {

QLabel* PlaceThumbnail(QWidget* page, const char* name)
{
    QLabel* image = Place<QLabel>(page, name, QRect(8, 8, 84, 84));
    image->setFrameShape(QFrame::Box);
    image->setFrameShadow(QFrame::Sunken);
    image->setAlignment(Qt::AlignCenter);
    return image;
}

QPlainTextEdit* PlaceMemo(QWidget* page, const char* name, bool wrap)
{
    // Both memos sit in the same place, right of the thumbnail, each on its own page; only the
    // description wraps, because each keyword is read as one line.
    QPlainTextEdit* memo = Place<QPlainTextEdit>(page, name, QRect(100, 8, 276, 204));
    memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    memo->setTabChangesFocus(true);
    return memo;
}

} // namespace

Teditpicprop::Teditpicprop(QWidget* parent)
    : TFixedDialog("editpicprop", QStringLiteral("Picture Properties"), 396, 300, parent)
{
    PageControl1 = Place<QTabWidget>(this, "PageControl1", QRect(4, 4, 388, 252));
    // The pages are created without a parent; addTab gives them to the tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Details"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Description"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Keywords"));

    Image1 = PlaceThumbnail(TabSheet1, "Image1");
    Label1 = PlaceLabel(TabSheet1, "Label1", QRect(100, 10, 80, 24), QStringLiteral("Title : "), Qt::AlignRight | Qt::AlignVCenter);
    Edit1 = Place<QLineEdit>(TabSheet1, "Edit1", QRect(180, 10, 196, 24));
    Edit1->setMaxLength(255);
    Label2 = PlaceLabel(TabSheet1, "Label2", QRect(100, 42, 80, 24), QStringLiteral("Orientation : "), Qt::AlignRight | Qt::AlignVCenter);
    ComboBox1 = Place<QComboBox>(TabSheet1, "ComboBox1", QRect(180, 42, 196, 26));
    ComboBox1->addItems(OrientationNames());
    Label3 = PlaceLabel(TabSheet1, "Label3", QRect(100, 76, 120, 20), QString());
    Label4 = PlaceLabel(TabSheet1, "Label4", QRect(224, 76, 152, 20), QString(), Qt::AlignRight | Qt::AlignVCenter);
    Label5 = PlaceLabel(TabSheet1, "Label5", QRect(8, 104, 80, 20), QStringLiteral("Filename : "));
    Label6 = PlaceLabel(TabSheet1, "Label6", QRect(8, 124, 368, 60), QString(), Qt::AlignLeft | Qt::AlignTop);
    Label6->setWordWrap(true);
    Label6->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label7 = PlaceLabel(TabSheet1, "Label7", QRect(8, 190, 80, 20), QStringLiteral("Size : "));
    Label8 = PlaceLabel(TabSheet1, "Label8", QRect(88, 190, 288, 20), QString());
    Label9 = PlaceLabel(TabSheet1, "Label9", QRect(8, 206, 184, 18), QString());
    Label10 = PlaceLabel(TabSheet1, "Label10", QRect(192, 206, 184, 18), QString());
    // In the MD edition the path label shrinks from 60 to 44 px and the size line moves up 20 px,
    // freeing the row at 190 for the date and time labels; other editions hide those labels.
    if (Edition::isMD()) {
        // The file's date and time go below the size line.
        Label6->setGeometry(8, 124, 368, 44);
        Label7->move(8, 170);
        Label8->move(88, 170);
        Label9->move(8, 190);
        Label10->move(192, 190);
    }
    Label9->setVisible(Edition::isMD());
    Label10->setVisible(Edition::isMD());

    Image2 = PlaceThumbnail(TabSheet2, "Image2");
    Memo1 = PlaceMemo(TabSheet2, "Memo1", true);
    Image3 = PlaceThumbnail(TabSheet3, "Image3");
    Memo2 = PlaceMemo(TabSheet3, "Memo2", false);

    Button1 = PlaceButton(this, "Button1", QRect(148, 266, 75, 25), QStringLiteral("OK"));
    Button3 = PlaceButton(this, "Button3", QRect(230, 266, 75, 25), QStringLiteral("Clear"));
    Button2 = PlaceButton(this, "Button2", QRect(312, 266, 75, 25), QStringLiteral("Cancel"));
    OnClick(Button1, [this] { done(mrOk); });
    OnClick(Button3, [this] { Button3Click(); });
    OnClick(Button2, [this] { done(mrCancel); });
}

CurrentItemInfo CurrentItemOf(const tdiskthumbmanager& browser)
{
    // Every value is read once, at this index; the struct is a snapshot the dialog does not
    // refresh.
    const int index = browser.CurrentIndex();
    CurrentItemInfo item;
    item.path = browser.CurrentFile();
    item.kind = browser.Collection().KindOf(index);
    item.thumbnail = browser.ThumbnailOf(index);
    item.camQuality = browser.CamQualityOf(index);
    item.pictureWidth = browser.PictureWidthOf(index);
    item.pictureHeight = browser.PictureHeightOf(index);
    item.fileSize = browser.Collection().FileSize(index);
    return item;
}

void Teditpicprop::Execute(const tdiskthumbmanager& browser) { Execute(CurrentItemOf(browser)); }

void Teditpicprop::Button3Click()
{
    Edit1->clear();
    Memo1->clear();
    Memo2->clear();
    // Only the widgets are emptied; nothing is written before OK, so Cancel after Clear leaves the
    // file as it was.
    ComboBox1->setCurrentIndex(poNormal);
}

void Teditpicprop::Execute(const CurrentItemInfo& item)
{
    // Always opens on the Details page, whatever page was shown last time.
    PageControl1->setCurrentIndex(0);
    tpictureproperties properties;
    properties.SetPictureFile(item.path);
    properties.Load();

    Memo1->setPlainText(MemoText(properties.Description));
    Memo2->setPlainText(MemoText(properties.Keywords.Items()));
    Edit1->setText(properties.Title());
    const QPixmap thumbnail = QPixmap::fromImage(item.thumbnail);
    for (QLabel* image : {Image1, Image2, Image3})
        image->setPixmap(thumbnail);
    Label6->setText(item.path);

    const bool cam = item.kind == diskkind::Cam();
    // The orientation row shows only for CAM items; for any other kind the stored orientation is
    // neither shown nor changed on OK.
    Label2->setVisible(cam);
    ComboBox1->setVisible(cam);
    Label3->clear();
    Label4->clear();
    // A JPG shows its size only when both sides are known, such as "640 x 480"; any kind other
    // than JPG or CAM leaves both kind labels empty.
    if (item.kind == diskkind::Jpg()) {
        Label3->setText(QStringLiteral("JPEG File"));
        if (item.pictureWidth > 0 && item.pictureHeight > 0)
            Label4->setText(QStringLiteral("%1 x %2").arg(item.pictureWidth).arg(item.pictureHeight));
    } else if (cam) {
        Label3->setText(QStringLiteral("CAM File"));
        ComboBox1->setCurrentIndex(properties.Orientation());
        static const char* const modes[] = {"Type not known", "Normal Mode", "Fine Mode"};
        // An out-of-range quality falls back to index 0, so 3 or -1 show "Type not known".
        Label4->setText(QLatin1String(modes[item.camQuality >= 0 && item.camQuality <= 2 ? item.camQuality : 0]));
    }
    Label8->setText(QStringLiteral("%1 bytes").arg(item.fileSize));
    if (Edition::isMD()) {
        const QDateTime stamp = QFileInfo(item.path).lastModified();
        const QLocale locale;
        // The date and time follow the default QLocale; the time uses the long format.
        Label9->setText(QStringLiteral("Date : ") + locale.toString(stamp.date(), QLocale::ShortFormat));
        Label10->setText(QStringLiteral("Time :") + locale.toString(stamp.time(), QLocale::LongFormat));
    }

    Edit1->setFocus();
    if (exec() != mrOk)
        return;

    properties.SetTitle(Edit1->text());
    // Keywords are replaced, not merged: the list is cleared and each line of the box is added,
    // unlike in the Add Keywords dialog.
    properties.Keywords.Clear();
    for (const QString& keyword : MemoLines(MemoContents(*Memo2)))
        properties.Keywords.Add(keyword);
    // The description is stored line by line, so an emptied box gives an empty description.
    properties.Description = MemoLines(MemoContents(*Memo1));
    if (cam)
        properties.SetOrientation(ComboBox1->currentIndex());
    properties.Save();
}

} // namespace lumvane
