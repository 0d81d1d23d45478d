#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <Qt>

class DataSource;
class Dataset;
class QWidget;
struct FieldDef;

// What every data-aware control offers: the field it is bound to, and a way to
// write a change it still holds into the record.
class DataAware {
public:
    virtual ~DataAware() = default;

    virtual DataSource *dataSource() const = 0;
    virtual QString dataField() const = 0;
    // Writes text the control still holds (a date half typed, a number that
    // did not parse yet) into the record. When the engine refuses it, its
    // message is shown, the text stays in the control and the result is false.
    virtual bool commitPending() = 0;
    // Shows the record's value again, dropping anything not yet written.
    virtual void showFieldValue() = 0;
};

// Writes what the data-aware controls of the window still hold into their
// records, as moving the focus away from them would; with `only`, just the
// controls bound to that dataset. False when a control's text was refused (the
// message has been shown): the command that asked should stop there.
bool commitPendingEdits(QWidget *window, const Dataset *only = nullptr);

// The binding of one control to one field of a data source. It shows the
// record's value through the control whenever the record, its state or that
// field changes, and writes the user's changes, putting the dataset into edit
// state on the first one (an insert when the dataset is empty). A control's
// own write never comes back to it as a re-read, and a re-read never writes.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget *control, DataAware *owner);

    // Binds to a field of the source's dataset (nullptr unbinds). Throws
    // EngineError for a field the dataset does not expose.
    void bind(DataSource *source, const QString &field);

    DataSource *source() const;
    Dataset *dataset() const;
    const QString &fieldName() const { return m_fieldName; }
    bool isBound() const { return dataset() && m_index >= 0; }
    // The field's definition; only while bound.
    const FieldDef &field() const;

    // The current record's value, its display text and its edit text (the bare
    // number); empty when unbound or there is no record. Never throws.
    QVariant value() const;
    QString displayText() const;
    QString editText() const;

    // Puts the dataset into edit state (guarded). True when it is editing.
    bool beginEdit();
    // Writes a value or a typed text into the field (guarded: the engine's
    // refusal is shown). True when written.
    bool writeValue(const QVariant &value);
    bool writeText(const QString &text);
    // A text the user is typing: written when the field takes it as it stands,
    // otherwise kept as pending (the dataset is put into edit state all the
    // same) and written by commitText, which shows the refusal then.
    void typed(const QString &text);
    bool commitText(const QString &text);

    bool isPending() const { return m_pending; }
    // True while the control is changed by the program (a re-read): its change
    // signals are then not the user's.
    bool isUpdating() const { return m_updating > 0; }

    // Marks changes of the control made by the program for as long as it lives.
    class UpdateScope {
    public:
        explicit UpdateScope(FieldLink &link) : m_link(link) { ++m_link.m_updating; }
        ~UpdateScope() { --m_link.m_updating; }
        UpdateScope(const UpdateScope &) = delete;
        UpdateScope &operator=(const UpdateScope &) = delete;

    private:
        FieldLink &m_link;
    };

    // Shows the record's value now; drops a pending text.
    void refresh();

    // Call from the control's focusOutEvent: writes a pending text when the
    // focus really left the control (not for a popup or another window), and
    // gives the focus back when the text was refused.
    void focusLeft(Qt::FocusReason reason);

private:
    // Starts an edit when needed, then assigns; guarded.
    bool write(const std::function<void()> &assign);
    void unbind();
    void fieldChangedInDataset(int index);

    QWidget *m_control;
    DataAware *m_owner;
    QPointer<DataSource> m_source;
    QPointer<Dataset> m_dataset;
    QString m_fieldName;
    int m_index = -1;
    int m_writing = 0;
    int m_updating = 0;
    bool m_pending = false;
};
