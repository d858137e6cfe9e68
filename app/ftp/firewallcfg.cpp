/*
 * Edits the firewall settings of an FTP configuration record. Execute fills the controls from the
 * record and runs the dialog, and writes the values back only when the dialog ends with OK. The
 * password box is cleared afterwards in either case.
 */
#include "app/ftp/firewallcfg.h"

#include "app/ftp/ftpwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace lumvane {

Tfirewallcfg::Tfirewallcfg(QWidget* parent) : TFixedDialog("firewallcfg", QStringLiteral("Firewall Parameters"), 300, 236, parent)
{
    CheckBox1 = Place<QCheckBox>(this, "CheckBox1", QRect(16, 10, 200, 22), QStringLiteral("Use firewall"));
    PlaceLabel(this, "Label1", QRect(16, 40, 80, 22), QStringLiteral("Host"));
    Edit1 = PlaceEdit(this, "Edit1", QRect(100, 40, 184, 22), 255);
    PlaceLabel(this, "Label2", QRect(16, 68, 80, 22), QStringLiteral("Username"));
    Edit2 = PlaceEdit(this, "Edit2", QRect(100, 68, 184, 22), 32);
    PlaceLabel(this, "Label3", QRect(16, 96, 80, 22), QStringLiteral("Password"));
    Edit3 = PlacePasswordEdit(this, "Edit3", QRect(100, 96, 184, 22), 32);
    PlaceLabel(this, "Label4", QRect(16, 124, 80, 22), QStringLiteral("Port"));
    // Eleven characters fit a minus sign and ten digits, the longest 32-bit int.
    Edit4 = PlaceEdit(this, "Edit4", QRect(100, 124, 70, 22), 11);
    PlaceLabel(this, "Label5", QRect(16, 152, 80, 22), QStringLiteral("Mode"));
    ComboBox1 = Place<QComboBox>(this, "ComboBox1", QRect(100, 152, 184, 22));
    ComboBox1->addItems({QStringLiteral("Off"), QStringLiteral("Site"), QStringLiteral("Open"),
                         QStringLiteral("User Login"), QStringLiteral("User No Login")});
    OKBtn = PlaceButton(this, "OKBtn", QRect(120, 198, 75, 25), QStringLiteral("OK"));
    CancelBtn = PlaceButton(this, "CancelBtn", QRect(209, 198, 75, 25), QStringLiteral("Cancel"));
    OKBtn->setDefault(true);
    OnClick(OKBtn, [this] { done(mrOk); });
    OnClick(CancelBtn, [this] { done(mrCancel); });
}

bool Tfirewallcfg::Execute(kx::tftpconfigdata& config)
{
    CheckBox1->setChecked(config.useFirewall != 0);
    Edit1->setText(config.firewallHost.text());
    Edit2->setText(config.firewallUserName.text());
    Edit3->setText(config.firewallPassword.text());
    Edit4->setText(QString::number(config.firewallPort));
    // An out-of-range stored type shows as the first entry, "Off".
    ComboBox1->setCurrentIndex(config.firewallType >= 0 && config.firewallType < ComboBox1->count()
                                   ? config.firewallType
                                   : 0);
    const bool ok = exec() == mrOk;
    if (ok) {
        config.useFirewall = CheckBox1->isChecked() ? 1 : 0;
        config.firewallHost.set(Edit1->text());
        config.firewallUserName.set(Edit2->text());
        config.firewallPassword.set(Edit3->text());
        // An empty combo box reports index -1, which is stored as 0.
        config.firewallType = std::max(ComboBox1->currentIndex(), 0);
        bool number = false;
        // Surrounding blanks are ignored, so " 21 " gives 21. Empty or non-numeric text stores
        // port 0.
        const int port = Edit4->text().trimmed().toInt(&number);
        config.firewallPort = number ? port : 0;
    }
    // The password stays in the record only.
    Edit3->clear();
    return ok;
}

} // namespace lumvane
