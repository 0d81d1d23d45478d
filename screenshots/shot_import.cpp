#include "shots.h"

#include "app/context.h"
#include "data/backup.h"
#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "import/aktarim.h"
#include "support/paradoxschool.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <sqlite3.h>

// The import window after bringing in a school of 300 students whose tables
// hold two records that cannot be taken as they are. The demo school is set
// aside for the shot and put back after it.
VELMORA_SHOT(import_result)
{
    Tdatalar *data = ctx.app.datalar;
    Database &db = data->database();
    const QString copy = backup::make(db, data->dataFolder(), backup::Reason::Unknown);
    db.execScript(QStringLiteral("DELETE FROM Veriler; DELETE FROM Siniflar; DELETE FROM "
                                 "ogretmenler; DELETE FROM Okul_Blg; DELETE FROM yilsonu;"));

    QTemporaryDir temporary;
    const QString source =
        QDir(temporary.path()).filePath(QStringLiteral("Velmora Programi/Veriler"));
    paradoxfixture::SchoolTables school = paradoxfixture::makeSchool(300);
    school.students[41][QStringLiteral("OB_OKUL_NO")] = 1040.0;
    school.writeTo(source);
    {
        Tfrm_paradox_aktarimi window(*data);
        window.KlasorEdit->setText(QDir::toNativeSeparators(source));
        window.show();
        window.AktarButtonClick();
        ctx.save(&window, QStringLiteral("import_result"));
        QFile::remove(window.reportPath());
    }

    // Put back the way a restore does, so every dataset reads the demo school
    // again (the later shots need its classes).
    sqlite3 *saved = nullptr;
    if (sqlite3_open_v2(copy.toUtf8().constData(), &saved, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK)
        db.replaceContent(saved);
    sqlite3_close(saved);
    QFile::remove(copy);
    for (Dataset *ds : data->findChildren<Dataset *>(Qt::FindDirectChildrenOnly))
        ds->refresh();
}
