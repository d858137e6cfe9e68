#pragma once
// A print back end for tests: it keeps every call in order and paints each
// page onto an image of the page size, so tests can read both the calls and
// the pixels.

#include "library/print/printdevice.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lumvane::print {

class RecordingPrintDevice : public PainterPrintDevice {
public:
    struct Call {
        enum Kind { Title, Begin, Font, Text, Picture, Frame, End, Abort };
        Call(Kind k, const QString& t = {}, const Box& b = {}) : kind(k), text(t), box(b) {}
        Kind kind;
        QString text;      // job title, font name or drawn text
        Box box;           // picture destination, frame, text clip
        int left = 0;      // text position
        int top = 0;
        QSize pictureSize; // size of a drawn picture
        PrintFont font;
    };

    // A page of size units at dpi dots per inch (fonts scale with dpi).
    explicit RecordingPrintDevice(QSize size = QSize(850, 1100), int dpi = 100, bool landscape = false);

    void setJobTitle(const QString& title) override;
    QString jobTitle() const override { return title_; }
    QSize pageSize() const override { return size_; }
    bool landscape() const override { return landscape_; }
    void beginJob() override;
    void endJob() override;
    void abortJob() override;

    void setFont(const PrintFont& font) override;
    void drawText(int left, int top, const QString& text, const Box& clip) override;
    void drawPicture(const Box& dest, const QImage& picture) override;
    void drawFrame(const Box& box) override;

    // Test knobs: the next beginJob fails with this message.
    void failNextBegin(const QString& message) { failBegin_ = message; }
    void setPageSize(QSize size) { size_ = size; }
    void setLandscape(bool landscape) { landscape_ = landscape; }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsOf(Call::Kind kind) const;
    // Titles of the jobs that were ended (printed), in order, and their pages.
    const QStringList& printedTitles() const { return printedTitles_; }
    const std::vector<QImage>& printedPages() const { return printedPages_; }
    // The page being drawn (null when no job is open).
    const QImage& currentPage() const { return page_; }

private:

    QSize size_;
    int dpi_;
    bool landscape_;
    QString title_;
    std::optional<QString> failBegin_;
    std::vector<Call> calls_;
    QStringList printedTitles_;
    std::vector<QImage> printedPages_;
    QImage page_;
};

} // namespace lumvane::print
