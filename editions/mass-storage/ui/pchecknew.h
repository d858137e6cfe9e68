#pragma once
// Tchecknew, "MD-Lumvane - New Version Check": fetches the maker's version
// file, compares the date stamp at its start with this build's stamp and
// offers the download page when a newer build is out. Shown without
// blocking the main window, always on top.

#include "editions/mass-storage/net/httpclient.h"
#include "library/ui/dialogs/dialogkit.h"

namespace lumvane {

class Tchecknew : public TFixedDialog {
public:
    // This build's date stamp, YYYYMMDD.
    static constexpr qint64 BuildStamp = 20010629;

    Tchecknew();

    // Shows the form, fetches the version file and shows the result.
    void CheckNow();

    // Fetches the version file into text; true when its first eight
    // characters, read as a decimal number, are above BuildStamp. A text
    // shorter than eight characters is no newer build. Raises when the
    // fetch fails or those characters are no number.
    bool GetVersionInfo(QString& text);

    // "Go to download page...": opens the download page in the browser.
    void Button1Click();
    // "Close".
    void OKBtnClick();

    QLabel* Label1;     // the result line
    QLabel* Label2;     // the details line
    QPushButton* OKBtn;
    QPushButton* Button1;

    thttpclient http;
    // The version file's text as it arrived (plain text, at most 64 KiB).
    QByteArray ReceivedText;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDownloadButton(bool shown);
};

} // namespace lumvane
