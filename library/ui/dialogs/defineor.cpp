/*
 * Stores a chosen orientation in the properties files of CAM pictures. The selection path resets
 * the choice to Normal, warns and stops when no CAM file is given, and otherwise writes the chosen
 * index to every file through SetOrientation. The single-file path starts from the file's stored
 * orientation and saves only when OK changes it.
 */
#include "library/ui/dialogs/defineor.h"

#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "library/ui/diskthumbmanager.h"
#include "platform/prompt.h"

namespace lumvane {

QStringList OrientationNames()
{
    // The order matters: the list index is what gets stored as the orientation, so 0 is Normal and
    // 3 is counter-clockwise.
    return {QStringLiteral("Normal"), QStringLiteral("Rotate Clockwise"), QStringLiteral("Upside Down"),
            QStringLiteral("Rotate Counter-clockwise")};
}

Tdefineor::Tdefineor(QWidget* parent)
    : TFixedDialog("defineor", QStringLiteral("Define Orientation"), 313, 176, parent)
{
    Bevel1 = PlaceBevel(this, QRect(8, 8, 297, 121));
    Label1 = Place<TPathLabel>(this, "Label1", QRect(16, 18, 281, 20));
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = PlaceLabel(this, "Label2", QRect(40, 54, 233, 20), QStringLiteral("Select the correct orientation :"));
    ComboBox1 = Place<QComboBox>(this, "ComboBox1", QRect(40, 80, 233, 26));
    ComboBox1->addItems(OrientationNames());
    OKBtn = PlaceButton(this, "OKBtn", QRect(72, 140, 75, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(166, 140, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

void Tdefineor::ExecuteForSelection(const QStringList& camFiles)
{
    // Reset before the empty check, so each selection run starts at Normal rather than at the last
    // choice.
    ComboBox1->setCurrentIndex(poNormal);
    if (camFiles.isEmpty()) {
        warningBox(QStringLiteral("Please select one or more CAM files"));
        return;
    }
    Label1->setText(camFiles.size() == 1 ? QStringLiteral("You have selected 1 CAM file")
                                         : QStringLiteral("You have selected %1 CAM files").arg(camFiles.size()));
    ComboBox1->setFocus();
    if (exec() != mrOk)
        return;
    const int orientation = ComboBox1->currentIndex();
    for (const QString& file : camFiles)
        SetOrientation(file, orientation);
}

void Tdefineor::ExecuteForSelection(const tdiskthumbmanager& browser)
{
    QStringList files;
    // Only CAM files are requested, so other selected kinds never reach the dialog or the count.
    browser.GetSelectedFiles(files, diskkind::Bit(diskkind::Cam()));
    ExecuteForSelection(files);
}

bool Tdefineor::ExecuteForFile(const QString& path)
{
    // Any path whose UpperExtension is not ".CAM" gets a warning and false, and the dialog is not
    // shown.
    if (UpperExtension(path) != QLatin1String(".CAM")) {
        warningBox(QStringLiteral("You can only define the orientation of a CAM file"));
        return false;
    }
    tpictureproperties properties;
    properties.SetPictureFile(path);
    properties.Load();
    ComboBox1->setCurrentIndex(properties.Orientation());
    Label1->setText(QStringLiteral("Current file is : ") + path);
    ComboBox1->setFocus();
    // Cancel, or OK with the stored orientation unchanged, returns false and writes nothing, so
    // the caller learns whether the file really changed.
    if (exec() != mrOk || ComboBox1->currentIndex() == properties.Orientation())
        return false;
    properties.SetOrientation(ComboBox1->currentIndex());
    properties.Save();
    return true;
}

void Tdefineor::SetOrientation(const QString& path, int orientation)
{
    tpictureproperties properties;
    properties.SetPictureFile(path);
    properties.Load();
    properties.SetOrientation(orientation);
    properties.Save();
}

} // namespace lumvane
