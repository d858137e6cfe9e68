#include "library/ui/dialogs/renamedlg.h"

#include "library/catalogue/imagecollection.h"
#include "library/catalogue/pictureproperties.h"
#include "platform/error.h"
#include "platform/fs.h"

namespace lumvane {

namespace {

// The properties-file name of a picture; empty for a name of another kind.
QString propertiesOf(const QString& path)
{
    try {
        return PropertiesFileName(path);
    } catch (const Error&) {
        return QString();
    }
}

// True when name is taken by an entry other than self (names compare without regard to case).
bool takenByOther(const QString& name, const QString& self)
{
    const QString existing = fs::existingPath(name);
    return !existing.isEmpty() && existing != self;
}

} // namespace

Trenamedlg::Trenamedlg(QWidget* parent)
    : TFixedDialog("renamedlg", QStringLiteral("Rename File"), 339, 103, parent)
{
    Bevel1 = PlaceBevel(this, QRect(8, 8, 323, 53));
    Edit1 = Place<QLineEdit>(this, "Edit1", QRect(16, 22, 307, 24));
    OKBtn = PlaceButton(this, "OKBtn", QRect(52, 70, 75, 25), QStringLiteral("OK"));
    SkipBtn = PlaceButton(this, "SkipBtn", QRect(132, 70, 75, 25), QStringLiteral("Skip"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(212, 70, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(SkipBtn, [this] { done(mrSkip); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

int Trenamedlg::Execute(QString& path)
{
    Edit1->setText(path);
    Edit1->setFocus();
    const int result = exec();
    if (result != mrOk)
        return result;
    const QString text = Edit1->text();
    if (text == path)
        return mrSkip;
    RenameWithProperties(path, text, KeepExtension);
    path = text;
    return mrOk;
}

void Trenamedlg::RenameWithProperties(const QString& from, const QString& to, bool keepExtension)
{
    const QString oldProperties = fs::existingPath(propertiesOf(from));
    const QString newProperties = propertiesOf(to);
    if (keepExtension && UpperExtension(to) != UpperExtension(from)) {
        if (newProperties.isEmpty())
            throw Error("File is not a JPG, CAM or AVI");
        throw Error(QStringLiteral("Unable to rename \"%1\" to \"%2\"").arg(from, to));
    }
    const bool moveProperties = !oldProperties.isEmpty() && !newProperties.isEmpty();
    // Nothing is replaced: a taken picture name, or a taken properties name
    // when there is a properties file to move, fails before anything moves.
    const bool blocked = to.isEmpty() || takenByOther(to, from) ||
        (moveProperties && takenByOther(newProperties, oldProperties));
    if (blocked || fs::renameNoReplace(from, to) != 0)
        throw Error(QStringLiteral("Unable to rename \"%1\" to \"%2\"").arg(from, to));
    // The properties file follows when it can; otherwise it keeps its name.
    if (moveProperties)
        fs::renameNoReplace(oldProperties, newProperties);
}

} // namespace lumvane
