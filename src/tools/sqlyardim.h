#pragma once

#include <QPointer>
#include <QWidget>

class QTextEdit;

// The SQL help window: the help file of the data folder in a read-only text
// box, read again every time the window is shown, so an edited file shows at
// the next opening. Lives for the whole run; shown non-modally, also while the
// free SQL window is open.
class Tfrmsqlyardim : public QWidget {
    Q_OBJECT
public:
    // Shows the help text of the file `helpFile`, read again at every showing.
    explicit Tfrmsqlyardim(const QString &helpFile, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("SQL Yardım"); }
    static QString creditText();

    // Shows the window for a window that may be modal: a modal owner would
    // otherwise block it, so it stays usable and is let go when the owner hides.
    void showFor(QWidget *owner);

    QTextEdit *RichEdit1 = nullptr;

    // Loads the help file into RichEdit1; a file that cannot be read is
    // reported and the text shown before stays.
    void FormShow();
    // Ctrl as the only modifier (Ctrl itself included) shows the credit box.
    void RichEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void detachFromOwner();

    QString m_helpFile;
    QPointer<QWidget> m_owner;
};
