#pragma once
// A CUPS server of a test's own with a PDF printer: cupsd runs on loopback
// with its configuration, spool and output in a temporary folder (in a
// private mount namespace, where cups-pdf's fixed settings file is the
// test's own). Printing through it ends in PDF files the test can read.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace lumvane::test {

// The PPD of the cups-pdf printer.
extern const char* const kCupsPdfPpd;

// Runs a program to its end; its output and error text together.
QString runTool(const QString& program, const QStringList& args, int* exitCode = nullptr);

class CupsServer {
public:
    bool start(QString& why);
    ~CupsServer();

    // "127.0.0.1:<port>"
    QString server() const;
    QString outFolder() const;
    QString log() const;

private:
    QTemporaryDir root_{QDir::tempPath() + "/lumvane-cups-XXXXXX"};
    QProcess process_;
    int port_ = 0;
};

// Starts the server, points this process's CUPS clients at it and adds a
// PDF printer of the name (as the default printer). False with why when it
// cannot; skipped is set when the reason is the user's rights.
bool StartCupsWithPdfPrinter(CupsServer& cups, const QString& printer, QString& why, bool& skipped);

// The PDF files in the printer's output folder once the server has no job
// left to finish and at least count have arrived (or after a minute).
QStringList waitForPdfs(const CupsServer& cups, int count);

} // namespace lumvane::test
