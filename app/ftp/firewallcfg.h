#pragma once
// Firewall Parameters: how uploads get through an FTP proxy. Edits the
// firewall fields of the FTP settings record; only OK writes them back.

#include "app/records/kx_records.h"
#include "library/ui/dialogs/dialogkit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace lumvane {

class Tfirewallcfg : public TFixedDialog {
public:
    explicit Tfirewallcfg(QWidget* parent = nullptr);

    // True after OK (the record then holds the dialog's values).
    bool Execute(kx::tftpconfigdata& config);

    QCheckBox* CheckBox1; // Use firewall
    QLineEdit* Edit1;     // Host
    QLineEdit* Edit2;     // Username
    QLineEdit* Edit3;     // Password
    QLineEdit* Edit4;     // Port
    QComboBox* ComboBox1; // Mode
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

} // namespace lumvane
