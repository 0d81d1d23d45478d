#pragma once

#include <QChar>
#include <QtGlobal>

// The values windows hand to each other around the entry window.
struct CrossWindowValues {
    // '0': the entry window is closed; '1': it holds a new record never saved;
    // '2': it edits a record stored in the table.
    QChar EntryMode = QLatin1Char('0');
    // School number under which the record in the entry window is stored; the
    // duplicate check leaves that record out.
    qint32 EditedSchoolNo = 0;
    // Outcome of the last Save: true only if Save posted the record.
    bool SaveSucceeded = false;
    // School number the query window picked.
    qint32 SelectedSchoolNo = 0;
};
