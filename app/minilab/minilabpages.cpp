// The MiniLab wizard's pages: their controls, texts and buttons.

#include "app/minilab/minilabwiz.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace lumvane {

namespace {

// The dialog and every page are kWidth wide. Pages are kPageHeight tall, and buildFrame adds 48 px
// below them for the separator line and the button row.
constexpr int kWidth = 470;
constexpr int kPageHeight = 312;

// Makes the widget's font bold and, when extraPoints is nonzero, larger by that many points. Page
// titles use 2.
void setBold(QWidget* w, int extraPoints = 0)
{
    QFont f = w->font();
    f.setBold(true);
    if (extraPoints != 0)
        f.setPointSizeF(f.pointSizeF() + extraPoints);
    w->setFont(f);
}

// A label aligned top-left that wraps its words within the rectangle, used for texts of several
// lines.
QLabel* text(QWidget* page, const char* name, const QRect& r, const QString& caption)
{
    QLabel* label = PlaceLabel(page, name, r, caption, Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// A button of the page; Enter presses it only when it is the page's default.
QPushButton* button(QWidget* page, const char* name, const QRect& r, const QString& caption,
                    std::function<void()> handler)
{
    QPushButton* b = PlaceButton(page, name, r, caption);
    // An empty handler leaves the button without a click connection here; the printer and page
    // setup buttons are built this way.
    if (handler)
        OnClick(b, std::move(handler));
    return b;
}

// A picture button: a large icon above its caption.
QPushButton* pictureButton(QWidget* page, const char* name, const QRect& r, const QString& caption, const QIcon& icon,
                           std::function<void()> handler)
{
    // pictureButton sets the icon to 32 x 32. The welcome page's buttons raise it to 48
    // afterwards.
    QPushButton* b = button(page, name, r, caption, std::move(handler));
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    return b;
}

// A 48 x 48 icon drawn by the function, dark outlines.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    // The painter lives in its own block, so painting has ended before the pixmap is turned into
    // an icon.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // By default every shape gets a 2-pixel dark grey outline. computerIcon switches the pen
        // off for the screen contents.
        p.setPen(QPen(QColor(40, 40, 40), 2));
        draw(p);
    }
    return QIcon(pixmap);
}

// A small camera, drawn: the picture of the camera branch.
QIcon cameraIcon()
{
    // The body is a rounded 40 x 26 rectangle with a small bump on top. The lens is two circles
    // around (26, 27) with radii 9 and 4, and there is a small yellow rectangle at the right.
    return drawnIcon([](QPainter& p) {
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(4, 14, 40, 26), 4, 4);
        p.drawRect(QRectF(10, 9, 10, 5));
        p.setBrush(QColor(60, 80, 120));
        p.drawEllipse(QPointF(26, 27), 9, 9);
        p.setBrush(QColor(170, 200, 240));
        p.drawEllipse(QPointF(26, 27), 4, 4);
        p.setBrush(QColor(250, 220, 90));
        p.drawRect(QRectF(36, 17, 5, 3));
    });
}

// A small computer screen with a picture on it: the picture of the help branch.
QIcon computerIcon()
{
    // A framed screen on a stand. With the pen off it draws a blue sky, green hills as one
    // polygon, and a yellow sun.
    return drawnIcon([](QPainter& p) {
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(4, 6, 40, 30), 3, 3);
        p.drawRect(QRectF(14, 40, 20, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 180, 240));
        p.drawRect(QRectF(8, 10, 32, 22));
        p.setBrush(QColor(60, 150, 60));
        p.drawPolygon(QPolygonF({QPointF(8, 32), QPointF(20, 18), QPointF(30, 28), QPointF(34, 24), QPointF(40, 32)}));
        p.setBrush(QColor(250, 220, 90));
        p.drawEllipse(QPointF(32, 15), 3, 3);
    });
}

} // namespace

QWidget* Tminilabwiz::addPage(const char* name, const QString& title)
{
    // The page is created without a parent. addWidget makes the stack its parent, and pages take
    // their stack index in the order they are added.
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    page->setFixedSize(kWidth, kPageHeight);
    PageControl1->addWidget(page);
    // A page with an empty title gets no heading; camget2 uses its own Label5 for one.
    if (title.isEmpty())
        return page;
    // The heading's object name is the page name with "Title" appended, for example
    // "camget1Title".
    QLabel* heading = PlaceLabel(page, (QByteArray(name) + "Title").constData(), QRect(12, 10, kWidth - 24, 24), title);
    setBold(heading, 2);
    return page;
}

void Tminilabwiz::buildFrame()
{
    setObjectName(QStringLiteral("minilabwiz"));
    setWindowTitle(QStringLiteral("MiniLab Wizard"));
    setFixedSize(kWidth, kPageHeight + 48);
    // The wizard is not modal, so the main window's panels that its pages point to (">>>") can be
    // used while it is open.
    setModal(false);
    PageControl1 = Place<QStackedWidget>(this, "PageControl1", QRect(0, 0, kWidth, kPageHeight));
    // A 2-pixel sunken line just below the pages separates them from the button row.
    auto* line = Place<QFrame>(this, "Bevel1", QRect(8, kPageHeight + 2, kWidth - 16, 2));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // The button row is at y 324, and its 27 px buttons fit within the dialog's height of 360.
    const int y = kPageHeight + 12;
    // SetBackPage(nullptr) is called before GoTo whenever Start returns to the welcome page.
    BitBtn15 = button(this, "BitBtn15", QRect(12, y, 90, 27), QStringLiteral("<< Start"), [this] {
        SetBackPage(nullptr);
        GoTo(TabSheet1);
    });
    // Back sits at x 266 and Close at x 368. Both are 90 px wide, which leaves a 12 px right
    // margin, since 368 + 90 = 458 and 470 - 12 = 458.
    BitBtn3 = button(this, "BitBtn3", QRect(kWidth - 204, y, 90, 27), QStringLiteral("< Back"), [this] { BackClick(); });
    BitBtn4 = button(this, "BitBtn4", QRect(kWidth - 102, y, 90, 27), QStringLiteral("Close"), [this] { finish(mrCancel); });
    BitBtn4->setToolTip(QStringLiteral("Closes this window. To return click MiniLab"));
}

void Tminilabwiz::buildWelcomePage()
{
    TabSheet1 = addPage("TabSheet1", QStringLiteral("Welcome to the MiniLab"));
    // The picture buttons have no caption; the text beside each one explains it.
    BitBtn1 = pictureButton(TabSheet1, "BitBtn1", QRect(24, 56, 76, 64), QString(), cameraIcon(), [this] { BitBtn1Click(); });
    BitBtn1->setIconSize(QSize(48, 48));
    text(TabSheet1, "Label1", QRect(116, 58, 330, 64),
         QStringLiteral("Fetch pictures from the camera. The MiniLab asks which pictures you want, how and where "
                        "to save them and whether to print them, and then does it all in one go."));
    // The help branch's button and text are built only when pages_ includes HelpPages.
    if (HelpPages & pages_) {
        BitBtn2 = pictureButton(TabSheet1, "BitBtn2", QRect(24, 150, 76, 64), QString(),
                                computerIcon(), [this] { GoTo(minihelp1); });
        BitBtn2->setIconSize(QSize(48, 48));
        text(TabSheet1, "Label2", QRect(116, 152, 330, 64),
             QStringLiteral("Work with pictures stored on the computer. The MiniLab shows you how to print them, "
                            "make contact sheets, set the orientation of CAM files and convert CAM files to JPEGs."));
    }
    text(TabSheet1, "Label3", QRect(24, 250, 420, 20), QStringLiteral("Click a picture to begin."));
}

void Tminilabwiz::buildCameraPages(unsigned pages)
{
    // camget1, camget2, camget4 and camget6 are always built. camget3 and camget5 are built only
    // when pages includes SaveKindPage or PrintPage.
    camget1 = addPage("camget1", QStringLiteral("Is the Camera connected and switched on?"));
    text(camget1, "Label4", QRect(24, 44, 420, 52),
         QStringLiteral("Connect the camera to the computer with its cable and switch it on. The Setup panel on "
                        "the right shows the port the camera is on >>>"));
    BitBtn5 = button(camget1, "BitBtn5", QRect(40, 112, 120, 30), QStringLiteral("&Yes"), [this] { BitBtn5Click(); });
    BitBtn6 = button(camget1, "BitBtn6", QRect(176, 112, 120, 30), QStringLiteral("&No"), [this] { BitBtn6Click(); });
    BitBtn7 = button(camget1, "BitBtn7", QRect(40, 164, 256, 30), QStringLiteral("&Help me get the camera connected"),
                     {});

    // camget2 has no title: Label5, bold and 2 points larger, takes the title's place with an
    // empty text here.
    camget2 = addPage("camget2", QString());
    Label5 = PlaceLabel(camget2, "Label5", QRect(12, 10, kWidth - 24, 22), QString());
    setBold(Label5, 2);
    QLabel* which = PlaceLabel(camget2, "Label9", QRect(12, 34, kWidth - 24, 22),
                               QStringLiteral("Which pictures would you like to fetch ?"));
    setBold(which);
    BitBtn8 = button(camget2, "BitBtn8", QRect(40, 70, 300, 28), QStringLiteral("All of them"), [this] { BitBtn8Click(); });
    BitBtn9 = button(camget2, "BitBtn9", QRect(40, 104, 300, 28), QStringLiteral("Let me specify a range of pictures"),
                     [this] { BitBtn9Click(); });
    BitBtn10 = button(camget2, "BitBtn10", QRect(40, 138, 300, 28),
                      QStringLiteral("Load the thumbnails and let me choose some"), [this] { BitBtn10Click(); });
    Label7 = PlaceLabel(camget2, "Label7", QRect(40, 186, 140, 22), QStringLiteral("From picture number"));
    SpinEdit1 = Place<QSpinBox>(camget2, "SpinEdit1", QRect(184, 185, 64, 24));
    Label8 = PlaceLabel(camget2, "Label8", QRect(256, 186, 24, 22), QStringLiteral("to "));
    SpinEdit2 = Place<QSpinBox>(camget2, "SpinEdit2", QRect(282, 185, 64, 24));
    // Picture numbers start at 1, matching a selection whose index 0 is no picture.
    for (QSpinBox* s : {SpinEdit1, SpinEdit2})
        s->setMinimum(1);
    Label6 = text(camget2, "Label6", QRect(40, 180, 410, 40), QString());
    BitBtn11 = button(camget2, "BitBtn11", QRect(340, 250, 110, 28), QStringLiteral("Continue >"), [this] { BitBtn11Click(); });

    if (pages & SaveKindPage) {
        camget3 = addPage("camget3", QStringLiteral("What do you want to Save ?"));
        // The arguments to SaveKindClick are CAM first, then JPG: both is (true, true), CAM only
        // is (true, false), and JPG only is (false, true).
        BitBtn14 = button(camget3, "BitBtn14", QRect(24, 56, 190, 30), QStringLiteral("  CAM and JPG files"),
                          [this] { SaveKindClick(true, true); });
        BitBtn12 = button(camget3, "BitBtn12", QRect(24, 94, 190, 30), QStringLiteral("CAM Files           "),
                          [this] { SaveKindClick(true, false); });
        BitBtn13 = button(camget3, "BitBtn13", QRect(24, 132, 190, 30), QStringLiteral("JPG Files           "),
                          [this] { SaveKindClick(false, true); });
        text(camget3, "Label10", QRect(232, 56, 220, 112),
             QStringLiteral("CAM files are like negatives: they keep everything the camera recorded, and new JPEG "
                            "files can be made from them at any time. JPG files are like prints: every program "
                            "can show them."));
        text(camget3, "Label11", QRect(24, 196, 420, 40),
             QStringLiteral("Use the Picture Setup Panel on the right to adjust the JPEG Parameters >>>"));
    }

    camget4 = addPage("camget4", QStringLiteral("Where to Save ?"));
    text(camget4, "Label12", QRect(24, 42, 420, 20), QStringLiteral("The MiniLab is currently set up to save your pictures in:"));
    StaticText1 = Place<TPathLabel>(camget4, "StaticText1", QRect(0, 66, kWidth, 22));
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setBold(StaticText1);
    Label26 = Place<TPathLabel>(camget4, "Label26", QRect(24, 96, 420, 20));
    // camget5 exists only with PrintPage, so it is listed before camget6 for firstOf to choose
    // between them.
    BitBtn16 = button(camget4, "BitBtn16", QRect(40, 126, 270, 28), QStringLiteral("Use this folder"),
                      [this] { GoTo(firstOf({camget5, camget6})); });
    BitBtn17 = button(camget4, "BitBtn17", QRect(40, 160, 270, 28), QStringLiteral("Let me choose another folder"),
                      [this] { BitBtn17Click(); });
    BitBtn24 = button(camget4, "BitBtn24", QRect(40, 194, 270, 28), QStringLiteral("Use the default Autosave folder"),
                      [this] { BitBtn24Click(); });
    // BitBtn25 and BitBtn26 share the same rectangle at y 228. Label27 below them holds the steps
    // that lead to BitBtn26.
    BitBtn25 = button(camget4, "BitBtn25", QRect(40, 228, 270, 28), QStringLiteral("Let me change the Autosave folder"),
                      [this] { BitBtn25Click(); });
    BitBtn26 = button(camget4, "BitBtn26", QRect(40, 228, 270, 28), QStringLiteral("Use this new Autosave folder"),
                      [this] { BitBtn26Click(); });
    Label27 = text(camget4, "Label27", QRect(40, 262, 410, 40),
                   QStringLiteral("Choose the new folder on the Saving panel on the right, then click "
                                  "\"Use this new Autosave folder\" >>>"));

    if (pages & PrintPage) {
        camget5 = addPage("camget5", QStringLiteral("Do you want to Print your pictures ?"));
        // PrintClick receives true from Yes and false from No.
        c = button(camget5, "c", QRect(40, 56, 120, 30), QStringLiteral("&Yes"), [this] { PrintClick(true); });
        BitBtn19 = button(camget5, "BitBtn19", QRect(176, 56, 120, 30), QStringLiteral("&No"), [this] { PrintClick(false); });
        text(camget5, "Label13", QRect(40, 110, 400, 40),
             QStringLiteral("If you want to print your pictures, use the buttons below to setup the printer and page layout"));
        BitBtn20 = button(camget5, "BitBtn20", QRect(40, 160, 120, 28), QStringLiteral("Printer Setup"), {});
        BitBtn21 = button(camget5, "BitBtn21", QRect(170, 160, 120, 28), QStringLiteral("Page Setup"), {});
        BitBtn22 = button(camget5, "BitBtn22", QRect(300, 160, 120, 28), QStringLiteral("Print Status"), {});
    }

    camget6 = addPage("camget6", QStringLiteral("The MiniLab is ready to process your pictures."));
    text(camget6, "Label14", QRect(24, 42, 420, 20), QStringLiteral("You have selected these settings :"));
    // Four caption labels are placed 24 px apart at y 70, 94, 118 and 142, each facing the value
    // label at x 130 on the same row. Only the fourth, Print, is kept as Label22.
    const char* captions[4] = {"Fetch ", "Save", "In Folder", "Print"};
    const char* names[4] = {"Label15", "Label16", "Label17", "Label22"};
    for (int i = 0; i < 4; ++i) {
        const int y = 70 + i * 24;
        QLabel* caption = PlaceLabel(camget6, names[i], QRect(48, y, 80, 20), QLatin1String(captions[i]));
        setBold(caption);
        if (i == 3)
            Label22 = caption;
    }
    Label19 = PlaceLabel(camget6, "Label19", QRect(130, 70, 320, 20), QString());
    Label20 = PlaceLabel(camget6, "Label20", QRect(130, 94, 320, 20), QString());
    Label21 = Place<TPathLabel>(camget6, "Label21", QRect(130, 118, 320, 20));
    Label23 = PlaceLabel(camget6, "Label23", QRect(130, 142, 320, 20), QString());
    // Without PrintPage the Print row is hidden, both its caption and its value.
    if (!(pages & PrintPage)) {
        Label22->hide();
        Label23->hide();
    }
    CheckBox1 = Place<QCheckBox>(camget6, "CheckBox1", QRect(48, 172, 320, 22), QStringLiteral("Fetch Thumbnails from the Camera"));
    Label24 = PlaceLabel(camget6, "Label24", QRect(48, 202, 400, 20), QStringLiteral("These options are now your default options"));
    BitBtn23 = button(camget6, "BitBtn23", QRect(48, 250, 170, 30), QStringLiteral("Save these settings"), [this] { BitBtn23Click(); });
    BitBtn18 = button(camget6, "BitBtn18", QRect(250, 250, 170, 30), QStringLiteral("Start Processing"), [this] { BitBtn18Click(); });
}

void Tminilabwiz::buildHelpPages()
{
    // The help hub's buttons take standard icons from the current style rather than drawn ones.
    QStyle* st = style();
    // minihelp1 is the hub of the help branch. Its four buttons lead to orient1, cam1, print1 and
    // contact1.
    minihelp1 = addPage("minihelp1", QStringLiteral("The MiniLab can Help You to do these things:"));
    BitBtn29 = pictureButton(minihelp1, "BitBtn29", QRect(30, 56, 195, 84), QStringLiteral("Define Picture Orientation"),
                             st->standardIcon(QStyle::SP_BrowserReload), [this] { GoTo(orient1); });
    BitBtn30 = pictureButton(minihelp1, "BitBtn30", QRect(245, 56, 195, 84), QStringLiteral("Convert CAM files to JPGs"),
                             st->standardIcon(QStyle::SP_DialogSaveButton), [this] { GoTo(cam1); });
    BitBtn27 = pictureButton(minihelp1, "BitBtn27", QRect(30, 156, 195, 84), QStringLiteral("Print Pictures"),
                             st->standardIcon(QStyle::SP_FileIcon), [this] { GoTo(print1); });
    BitBtn28 = pictureButton(minihelp1, "BitBtn28", QRect(245, 156, 195, 84), QStringLiteral("Make Contact Sheets"),
                             st->standardIcon(QStyle::SP_FileDialogContentsView), [this] { GoTo(contact1); });

    print1 = addPage("print1", QStringLiteral("Printing : Setup"));
    text(print1, "Label25", QRect(24, 40, 420, 36),
         QStringLiteral("1)  The first step is to set up the Printer (which printer, paper size, orientation)"));
    PlaceLabel(print1, "Label28", QRect(48, 80, 90, 20), QStringLiteral("Printer :"));
    // Label30, Label31, Label33, Label35 and Label37 are created empty here to hold the printer
    // and page values.
    Label30 = Place<TPathLabel>(print1, "Label30", QRect(140, 80, 170, 20));
    PlaceLabel(print1, "Label29", QRect(48, 102, 90, 20), QStringLiteral("Orientation :"));
    Label31 = PlaceLabel(print1, "Label31", QRect(140, 102, 170, 20), QString());
    BitBtn31 = button(print1, "BitBtn31", QRect(320, 86, 130, 28), QStringLiteral("Printer Setup >"), {});
    text(print1, "Label32", QRect(24, 134, 420, 36),
         QStringLiteral("2)  The second step is to set up the number of pictures to be printed on each page."));
    PlaceLabel(print1, "Label34", QRect(48, 174, 150, 20), QStringLiteral("Rows :"));
    Label33 = PlaceLabel(print1, "Label33", QRect(200, 174, 100, 20), QString());
    PlaceLabel(print1, "Label36", QRect(48, 196, 150, 20), QStringLiteral("Columns :"));
    Label35 = PlaceLabel(print1, "Label35", QRect(200, 196, 100, 20), QString());
    PlaceLabel(print1, "Label38", QRect(48, 218, 150, 20), QStringLiteral("Pictures on each page :"));
    Label37 = PlaceLabel(print1, "Label37", QRect(200, 218, 100, 20), QString());
    BitBtn32 = button(print1, "BitBtn32", QRect(320, 190, 130, 28), QStringLiteral("Page Setup >"), {});
    text(print1, "Label39", QRect(24, 262, 280, 20), QStringLiteral("Once this is OK, click to Continue"));
    // Next is the only way forward from print1, and it leads to print2.
    BitBtn33 = button(print1, "BitBtn33", QRect(340, 256, 110, 28), QStringLiteral("Next >"), [this] { GoTo(print2); });

    print2 = addPage("print2", QStringLiteral("Printing Pictures"));
    text(print2, "Label40", QRect(24, 42, 420, 200),
         QStringLiteral("1) Use the Browser to find and select the picture that you want to print.\n\n"
                        "2) Click the \"Print\" button of the tool bar. The pictures go onto the page one after "
                        "another, and a full page is printed at once.\n\n"
                        "3) A page that is not full yet waits for more pictures. To print it now, choose \"Send "
                        "Current Page to Printer\" from the menu of the \"Print\" button (right-click), or use "
                        "the Print Status window."));
    Button1 = button(print2, "Button1", QRect(320, 256, 130, 28), QStringLiteral("Print Status"), {});

    contact1 = addPage("contact1", QStringLiteral("Making Contact Sheets"));
    text(contact1, "Label41", QRect(24, 40, 420, 36),
         QStringLiteral("A contact sheet shows many small pictures on one page. These are the settings for your "
                        "contact sheets :"));
    // The six rows are 22 px apart, from y 84 to 194. Each value label is pushed onto
    // ContactValues in row order, so ContactValues[i] holds the value for rows[i].
    const char* rows[6] = {"Contact Sheet Size", "Number of Columns", "Number of Rows",
                           "Add Picture Title",  "Add Filename",      "Add Filesize"};
    for (int i = 0; i < 6; ++i) {
        const int y = 84 + i * 22;
        // Names are numbered from 1: LabelSheet1 to LabelSheet6, and LabelSheetValue1 to
        // LabelSheetValue6.
        PlaceLabel(contact1, ("LabelSheet" + QByteArray::number(i + 1)).constData(), QRect(48, y, 150, 20),
                   QLatin1String(rows[i]));
        ContactValues.push_back(
            PlaceLabel(contact1, ("LabelSheetValue" + QByteArray::number(i + 1)).constData(), QRect(200, y, 250, 20), QString()));
    }
    BitBtn34 = button(contact1, "BitBtn34", QRect(24, 256, 220, 28), QStringLiteral("Change Contact Sheet Settings"), {});
    // Use These Settings leads on to Contact2. There, the two buttons call ContactAutoSaveClick
    // with true (save by itself) or false (ask each time).
    BitBtn35 = button(contact1, "BitBtn35", QRect(270, 256, 180, 28), QStringLiteral("Use These Settings >>"),
                      [this] { GoTo(Contact2); });

    Contact2 = addPage("Contact2", QStringLiteral("Saving Contact Sheets"));
    text(Contact2, "Label42", QRect(24, 40, 420, 52),
         QStringLiteral("When a contact sheet is full it can be saved by itself, or you can be asked each time "
                        "for the name to save it under."));
    BitBtn36 = button(Contact2, "BitBtn36", QRect(40, 100, 290, 30), QStringLiteral("Automatically Save Contact Sheet"),
                      [this] { ContactAutoSaveClick(true); });
    // Label45, between the two choices, starts with an empty text.
    Label45 = text(Contact2, "Label45", QRect(40, 134, 410, 36), QString());
    BitBtn37 = button(Contact2, "BitBtn37", QRect(40, 180, 290, 30), QStringLiteral("Ask Me Every Time a Sheet is Full"),
                      [this] { ContactAutoSaveClick(false); });

    // Contact3, orient1 and cam3 have no buttons of their own, so the frame's Start, Back and
    // Close are the only ways to leave them.
    Contact3 = addPage("Contact3", QStringLiteral("Creating Contact Sheets"));
    text(Contact3, "Label43", QRect(24, 42, 420, 230),
         QStringLiteral("You are now ready to create your contact sheet(s)\n\n"
                        "1) Use the Browser to find and select the pictures that you want on the sheet.\n\n"
                        "2) Choose \"Add Selected Disk Pictures\" from the Contacts menu (or \"Add All Disk "
                        "Pictures\" for the whole folder).\n\n"
                        "3) \"Show Current Sheet\" shows the sheet so far, and \"Save Current Sheet\" saves a sheet "
                        "that is not full yet. A full sheet is saved as you chose."));

    orient1 = addPage("orient1", QStringLiteral("Defining Picture Orientation"));
    text(orient1, "Label44", QRect(24, 42, 420, 230),
         QStringLiteral("You can tell KX-Lumvane which is the \"right way up\" for your CAM files.\n\n"
                        "1) Use the Browser to find and select the CAM files that were taken with the camera "
                        "turned on its side or upside down.\n\n"
                        "2) Choose \"Define Orientation for Selected CAM Files...\" from the Select menu, or click "
                        "\"For Selected CAM Files\" on the Rotate panel on the right >>>\n\n"
                        "3) From then on these pictures are shown, printed and converted the right way up."));

    cam1 = addPage("cam1", QStringLiteral("Converting CAM Files to JPEGs"));
    text(cam1, "Label46", QRect(24, 42, 420, 120),
         QStringLiteral("KX-Lumvane makes a JPEG file of each CAM file you choose, with the settings of the Picture "
                        "Setup Panel on the right: size, JPEG quality and colour range >>>\n\n"
                        "Check these settings, then click \"Next >\"."));
    // The conversion help runs as the chain cam1, then cam2, then cam3, through each page's Next
    // button.
    BitBtn38 = button(cam1, "BitBtn38", QRect(340, 256, 110, 28), QStringLiteral("Next >"), [this] { GoTo(cam2); });

    cam2 = addPage("cam2", QStringLiteral("Where to Save the JPEG Files"));
    // Label50 is created with an empty text.
    Label50 = text(cam2, "Label50", QRect(24, 42, 420, 40), QString());
    text(cam2, "Label47", QRect(24, 92, 420, 40),
         QStringLiteral("The Saving panel on the right shows the saving settings >>>"));
    BitBtn39 = button(cam2, "BitBtn39", QRect(340, 256, 110, 28), QStringLiteral("Next >"), [this] { GoTo(cam3); });

    cam3 = addPage("cam3", QStringLiteral("Select the CAM Files"));
    text(cam3, "Label48", QRect(24, 42, 420, 230),
         QStringLiteral("You are now ready to select CAM files for conversion\n\n"
                        "1) Use the Browser to find and select the CAM files that you want to convert.\n\n"
                        "2) Right-click the \"MiniLab\" button of the tool bar and choose \"Save Selected CAM Files "
                        "as JPEGs\" (or choose \"Save Selected CAM files as JPEGs\" from the File menu)."));
}

} // namespace lumvane
