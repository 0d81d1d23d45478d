#pragma once

#include <QDialog>

class DBGrid;
class Tdatalar;

// The found-records list: the students the duplicate check sees, standing on
// the record whose school number the entry window's record also has. Shown
// modally by Save; it has no commands of its own.
class Tfrm_bulunankayitlistesi : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_bulunankayitlistesi(Tdatalar &data, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Bulunan Kayıt Bilgi Listesi"); }

    DBGrid *DBGrid1 = nullptr;
};
