#pragma once
// A CUPS server of a test's own with a PDF printer: cupsd runs on loopback
// with its configuration, spool and output in a temporary folder (in a
// private mount namespace, where cups-pdf's fixed settings file is the
// test's own). Printing through it ends in PDF files the test can read.

#include <QDir>
#include <QImage>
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

// The first of the tools that is not installed (empty when all are).
QString missingTool(const QStringList& tools);

// The first page of a PDF file as a small picture (20 dots per inch).
QImage firstPdfPage(const QString& pdf);
// How many of a page's four quarters hold a picture (a quarter counts when
// a tenth of it is not white).
int quartersInUse(const QImage& page);

// The PDF files in the printer's output folder once the server has no job
// left to finish and at least count have arrived (or after a minute).
QStringList waitForPdfs(const CupsServer& cups, int count);

} // namespace lumvane::test

// In a test: starts the server with a PDF printer of that name as the
// default printer; skips the test when cupsd cannot start as this user and
// fails it when a tool is missing or anything else goes wrong.
#define LUMVANE_START_CUPS_WITH_PDF_PRINTER(cups, printer)                                                       \
    do {                                                                                                         \
        ASSERT_EQ(::lumvane::test::missingTool({"cupsd", "lpadmin", "unshare", "pdfinfo", "pdftoppm"}), QString()); \
        QString why_;                                                                                            \
        bool skipped_ = false;                                                                                   \
        if (!::lumvane::test::StartCupsWithPdfPrinter(cups, printer, why_, skipped_)) {                          \
            if (skipped_)                                                                                        \
                GTEST_SKIP() << "cupsd cannot start as this user: " << why_.toStdString();                      \
            FAIL() << why_.toStdString();                                                                        \
        }                                                                                                        \
    } while (false)
