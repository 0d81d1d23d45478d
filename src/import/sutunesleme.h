#pragma once

#include "import/listimport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

// The columns of a class list whose headings the program does not know,
// matched to the student fields by the teacher: one row per column with its
// heading, the first values under it and a drop-down list of the fields.
// Okul No and the name (Adı Soyadı, or Adı) must be chosen.
class Tfrm_sutun_esleme : public QDialog {
    Q_OBJECT
public:
    Tfrm_sutun_esleme(const QStringList &headings, const QList<QStringList> &samples,
                      const QList<listimport::Field> &current, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("SÜTUNLARI EŞLE"); }

    QLabel *Label1 = nullptr;
    QTableWidget *EslemeTablosu = nullptr;
    QPushButton *TamamButton = nullptr;
    QPushButton *IptalButton = nullptr;

    // The field chosen for each column.
    QList<listimport::Field> mapping() const;

    void TamamButtonClick();
};
