/*
 * Checks the overwrite/delete confirmation dialog's third line for each edition and file kind. One
 * dialog is reused for all cases. Each case sets its edition, answers from inside the modal loop
 * and reads the labels there, then checks what Ask returned.
 */
#include <gtest/gtest.h>

#include "library/ui/dialogs/overdeldlg.h"
#include "platform/edition.h"
#include "tests/catdialogs/support.h"
#include "tests/support/test_env.h"

#include <QFile>

namespace lumvane {
namespace {

using test::WhenModal;

// Does not create folders, so the folder must already exist, as freshDir makes sure.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// FN-Lumvane's Confirm warns on a file as the camera made it (bytes 6 to 9
// read EXIF in any case); the other editions show no third line.
TEST(FnConfirm, WarnsAboutCameraOriginals)
{
    const QString folder = test::freshDir(QStringLiteral("confirm"));
    const QString exif = folder + QStringLiteral("/DSCF0001.JPG");
    const QString plain = folder + QStringLiteral("/plain.jpg");
    write(exif, QByteArray("\xFF\xD8\xFF\xE1\x00\x10" "Exif\x00\x00", 12));
    write(plain, QByteArray("\xFF\xD8\xFF\xE0\x00\x10" "JFIF\x00\x01", 12));
    const QString warning = QStringLiteral("WARNING - This file is a Camera Original(EXIF) File");

    struct Case {
        EditionId edition;
        QString file;
        bool visible;
        QString line;
    } cases[] = {
        {EditionId::FN, exif, true, warning},
        {EditionId::FN, plain, true, QString()},
        {EditionId::FN, folder + QStringLiteral("/gone.jpg"), true, QString()},
        {EditionId::KX, exif, false, QString()},
    };
    Toverdeldlg dialog;
    for (const Case& c : cases) {
        const ScopedEdition edition(c.edition);
        bool visible = false;
        QString line, second;
        // The labels are read while the dialog is modal. Clicking YesToAllBtn makes Ask return
        // mrOk and set all to true.
        WhenModal answer([&](QWidget*) {
            visible = dialog.Label3->isVisible();
            line = dialog.Label3->text();
            second = dialog.Label2->text();
            dialog.YesToAllBtn->click();
        });
        bool all = false;
        // A file that does not exist, gone.jpg, still shows the third line, only empty.
        EXPECT_EQ(dialog.Ask(QStringLiteral("Do you want to overwrite "), c.file, all), mrOk);
        EXPECT_TRUE(all);
        EXPECT_EQ(visible, c.visible) << c.file;
        EXPECT_EQ(line, c.line) << c.file;
        EXPECT_EQ(second, c.file);
    }
}

} // namespace
} // namespace lumvane
