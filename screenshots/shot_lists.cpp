#include "shots.h"

#include "app/context.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"
#include "import/sinifliste.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

// The preview of a class list in the national system's layout (saved as CSV)
// over the demo school: a class the school lacks with its teacher offered,
// new students, students of 10-A already there (one unchanged, one whose sex
// differs and is ticked, one with an empty field filled) and rows skipped with
// their reasons. Nothing is imported.
VELMORA_SHOT(class_list_preview)
{
    Tdatalar *data = ctx.app.datalar;
    QStringList known;
    {
        Statement st(data->database().sqliteHandle(),
                     QStringLiteral("SELECT OB_OKUL_NO, OB_ADI_SOYADI, OB_CINSIYETI FROM Veriler "
                                    "WHERE OB_SINIFI = '10-A' ORDER BY OB_OKUL_NO LIMIT 3"));
        while (st.step())
            known << QStringLiteral("%1;%2;%3")
                         .arg(qint64(st.real(0)))
                         .arg(turkish::upper(st.text(1)), st.text(2));
    }
    const auto other = [](const QString &sex) {
        return sex == QStringLiteral("Kız") ? QStringLiteral("Erkek") : QStringLiteral("Kız");
    };
    QStringList rows{
        "T.C.;;;;;",
        "ANKARA VALİLİĞİ;;;;;",
        "Çankaya / Atatürk Anadolu Lisesi Müdürlüğü;;;;;",
        ";;;;;",
        "17 - 9. Sınıf / G Şubesi (Sayısal) Sınıf Listesi;;;;;",
        "Sınıf Öğretmeni : DERYA AKIN;;;;;",
        "S.No;Öğrenci No;Adı;Soyadı;Cinsiyeti;Pansiyon Durum",
        "1;1901;İLKNUR ;IŞIK;Kız;Gündüzlü",
        "2;1902;ŞÜKRÜ;DOĞAN;Erkek;Gündüzlü",
        "3;1903;ÇAĞLA İPEK;YILDIRIM;Kız;Gündüzlü",
        "4;;YİĞİT;ARSLAN;Erkek;Gündüzlü",
        "5;1905;IRMAK;GÜNEŞ;Kız;Gündüzlü",
        "6;1905;ĞÜLİZAR;ÖZTÜRK;Kız;Gündüzlü",
        "Toplam Öğrenci Sayısı : 6;;;;;",
        ";;;;;",
        "18 - 10. Sınıf / A Şubesi Sınıf Listesi;;;;;",
        "Sınıf Öğretmeni : AYTEN KORKMAZ;;;;;",
        "S.No;Öğrenci No;Adı Soyadı;Cinsiyeti;Doğum Yeri;Pansiyon Durum",
    };
    for (int i = 0; i < known.size(); ++i) {
        const QStringList k = known[i].split(QLatin1Char(';'));
        const QString sex = i == 1 ? other(k[2]) : k[2];
        rows << QStringLiteral("%1;%2;%3;%4;%5;Gündüzlü")
                    .arg(i + 1)
                    .arg(k[0], k[1], sex, i == 2 ? QStringLiteral("ESKİŞEHİR") : QString());
    }
    rows << "Toplam Öğrenci Sayısı : 3;;;;;";

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("sinif_listesi.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(rows.join(QStringLiteral("\r\n")).toUtf8());
    file.close();

    Tfrm_sinif_listesi window(*data);
    if (!window.openFile(path))
        return;
    // Tick the differing sex of the second student of 10-A; the third one's
    // birth place stays as stored.
    QAbstractItemModel *model = window.OnizlemeTablosu->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex sex = model->index(r, 6); // Cinsiyeti
        if (sex.flags() & Qt::ItemIsUserCheckable)
            model->setData(sex, Qt::Checked, Qt::CheckStateRole);
    }
    window.resize(window.width(), 560);
    ctx.save(&window, QStringLiteral("class_list_preview"));
}
