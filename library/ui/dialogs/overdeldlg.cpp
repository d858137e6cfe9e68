/*
 * Builds a fixed yes / yes-to-all / no question box. Ask fills its lines, copies the caller's
 * yes-to-all flag into the dialog, runs the modal loop and writes the flag back. Only the Yes to
 * All button sets that flag, and nothing in the dialog clears it.
 */
#include "library/ui/dialogs/overdeldlg.h"

#include "library/catalogue/thumbnails.h"
#include "platform/edition.h"

namespace lumvane {

Toverdeldlg::Toverdeldlg(QWidget* parent)
    : TFixedDialog("overdeldlg", QStringLiteral("Confirm"), 433, 144, parent)
{
    // A question box: no window buttons, it is answered with its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    Bevel1 = PlaceBevel(this, QRect(8, 8, 417, 89));
    Label1 = PlaceLabel(this, "Label1", QRect(16, 24, 401, 20), QString(), Qt::AlignCenter);
    Label2 = Place<TPathLabel>(this, "Label2", QRect(16, 56, 401, 20));
    Label2->setAlignment(Qt::AlignCenter);
    Label3 = PlaceLabel(this, "Label3", QRect(16, 76, 401, 18), QString(), Qt::AlignCenter);
    // The third line stays hidden unless Ask shows it.
    Label3->hide();
    OKBtn = PlaceButton(this, "OKBtn", QRect(88, 108, 75, 25), QStringLiteral("Yes"));
    YesToAllBtn = PlaceButton(this, "YesToAllBtn", QRect(179, 108, 75, 25), QStringLiteral("Yes to All"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(270, 108, 75, 25), QStringLiteral("No"));
    OKBtn->setDefault(true);
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(YesToAllBtn, [this] {
        yesToAll_ = true;
        done(mrOk);
    });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

int Toverdeldlg::Ask(const QString& firstLine, const QString& secondLine, bool& yesToAll)
{
    Label1->setText(firstLine);
    Label2->setText(secondLine);
    // Outside FN-Lumvane the warning line is hidden and left empty.
    const bool exifLine = Edition::isFN();
    Label3->setVisible(exifLine);
    Label3->setText(exifLine && IsExifFile(secondLine)
                        ? QStringLiteral("WARNING - This file is a Camera Original(EXIF) File")
                        : QString());
    // Because the caller's flag is copied in, a true flag comes back true whichever button is
    // pressed.
    yesToAll_ = yesToAll;
    OKBtn->setFocus();
    const int result = exec();
    yesToAll = yesToAll_;
    return result;
}

} // namespace lumvane
