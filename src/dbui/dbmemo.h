#pragma once

#include <QPlainTextEdit>

#include "dbui/fieldlink.h"

// Memo bound to one field: several lines, line breaks kept. Bound to a text
// field it takes no more characters than the field holds, typed or pasted, so
// what the box shows is what is stored. Tab moves to the next control.
class DBMemo : public QPlainTextEdit, public DataAware {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &field);
    // Characters the memo takes; 0 for no limit.
    int maxLength() const;

    DataSource *dataSource() const override { return m_link->source(); }
    QString dataField() const override { return m_link->fieldName(); }
    bool commitPending() override;
    void showFieldValue() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Characters that may still be added in place of the selection; -1 when
    // there is no limit.
    int room() const;

    FieldLink *m_link;
};
