#pragma once
// Small pieces shared by the catalogue dialogs: modal results, the lines of a
// plain-text box, widgets placed at fixed positions, the drive box and the
// folder list.

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumvane {

// Modal results of the dialogs.
enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrSkip = 5 };

// The lines of a plain-text box: CR LF and LF each end a line, and a line
// break at the very end adds no empty line ("a\nb\n" is a, b; "\n" is one
// empty line; "" is none).
QStringList MemoLines(const QString& text);
// The text that shows lines in a plain-text box.
QString MemoText(const QStringList& lines);
// The text of a plain-text box exactly as typed, line breaks as "\n"
// (a no-break space stays one: it is a character of the stored texts).
QString MemoContents(const QPlainTextEdit& memo);

// Creates a widget of type W on parent with its component name and geometry.
template <class W, class... Args>
W* Place(QWidget* parent, const char* name, const QRect& geometry, Args&&... args)
{
    W* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    return w;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A label for a path: text() is the whole path, but a path too long for
// the label is drawn with its middle elided (or its start, with
// setElideMode(Qt::ElideLeft)).
class TPathLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setElideMode(Qt::TextElideMode mode) { elide_ = mode; }
    // The text as drawn at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode elide_ = Qt::ElideMiddle;
};

// A group box with its caption.
QGroupBox* PlaceGroup(QWidget* parent, const char* name, const QRect& geometry, const QString& caption);

// A record's 0/1 flag from a check box or radio button.
inline void setFlag(std::uint8_t& field, const QAbstractButton* button) { field = button->isChecked() ? 1 : 0; }

// The sunken frame that groups a dialog's texts.
QFrame* PlaceBevel(QWidget* parent, const QRect& geometry);

// A push button; Enter presses it only when it is the dialog's default button.
QPushButton* PlaceButton(QWidget* parent, const char* name, const QRect& geometry, const QString& caption);

// Runs handler under the handler guard whenever the button is clicked.
void OnClick(QPushButton* button, std::function<void()> handler);

// A dialog of fixed client size whose Escape and window close give Cancel
// (modal result 2) instead of Qt's 0.
class TFixedDialog : public QDialog {
public:
    TFixedDialog(const char* name, const QString& caption, int width, int height, QWidget* parent = nullptr);
    void reject() override { done(mrCancel); }
};

// The drive box: one entry per drive of the drive map, shown as "c: [folder]".
// An entry too long for the box is drawn with the middle of its folder
// elided and has its whole text as the tooltip; the drop-down list is as
// wide as its longest entry.
class TDriveComboBox : public QComboBox {
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    // The chosen entry as drawn at the box's present width.
    QString shownText() const;
    // Lists the drives again, keeping the chosen one when it is still there.
    void Reload();
    // The root folder of the chosen drive, ending in "/"; empty without drives.
    QString Root() const;
    // Chooses the drive whose root holds folder (tests and callers with a path).
    void SetRootOf(const QString& folder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};

// The folder list: the folders from the drive's root down to the chosen
// folder, then the chosen folder's subfolders; activating an entry (double
// click, Enter) makes it the chosen folder.
class TDirectoryListBox : public QListWidget {
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    // The drive's root above which the list never goes.
    void SetRoot(const QString& root);
    void SetDirectory(const QString& folder);
    // The chosen folder, ending in "/".
    const QString& Directory() const { return folder_; }
    std::function<void(const QString&)> OnChange;

private:
    void Fill();
    QString root_;
    QString folder_;
};

// A dialog created on first use and kept for the rest of the run.
template <class T>
class FirstUse {
public:
    T& Get()
    {
        if (!dialog_)
            dialog_ = std::make_unique<T>();
        return *dialog_;
    }
    bool Created() const { return dialog_ != nullptr; }

private:
    std::unique_ptr<T> dialog_;
};

} // namespace lumvane
