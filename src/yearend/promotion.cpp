#include "yearend/promotion.h"

#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/filterexpression.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QSet>
#include <sqlite3.h>

namespace promotion {

namespace {

struct Student {
    qint64 rowId = 0;
    qint64 schoolNo = 0;
    QString name;
    bool stayedBack = false;
    bool approved = false;
};

// The students the filter selects, in name order (Turkish alphabet), as a
// cursor ordered by OB_ADI_SOYADI lists them.
QList<Student> studentsOf(Dataset &students, const QString &filter)
{
    const FilterExpression expr = FilterExpression::parse(filter);
    const FilterExpression::Sql where = expr.toSql(students.fields(), false);
    const QString sql =
        QStringLiteral("SELECT rowid, \"OB_OKUL_NO\", \"OB_ADI_SOYADI\", \"OB_GECDI_KALDI\", "
                       "\"ONAY\" FROM \"%1\" WHERE %2 ORDER BY \"OB_ADI_SOYADI\" COLLATE %3, rowid")
            .arg(students.tableName(), expr.isEmpty() ? QStringLiteral("1") : where.where,
                 QLatin1String(turkish::collationName));
    Statement &st = students.database().cached(sql);
    StatementScope scope(st);
    st.bindAll(where.binds);
    QList<Student> out;
    while (st.step()) {
        Student s;
        s.rowId = st.int64(0);
        s.schoolNo = st.isNull(1) ? 0 : qint64(st.real(1));
        s.name = st.text(2);
        // An unset mark counts as passed, and as not ticked.
        s.stayedBack = !st.isNull(3) && st.int64(3) != 0;
        s.approved = !st.isNull(4) && st.int64(4) != 0;
        out << s;
    }
    return out;
}

// Rows the last statement changed itself; what triggers do is not counted.
int directChanges(Database &db)
{
    return int(sqlite3_changes64(db.handle()));
}

Step stepFor(const Student &s)
{
    Step step;
    step.rowId = s.rowId;
    step.schoolNo = s.schoolNo;
    step.name = s.name;
    return step;
}

void aim(Step &step, const QString &to, const QString &teacher)
{
    if (to == graduation) {
        step.action = Action::Graduate;
    } else {
        step.action = Action::Move;
        step.newClass = to;
        step.teacher = teacher;
    }
}

} // namespace

QString classFilter(const QString &className)
{
    return QStringLiteral("[OB_SINIFI]='") + className + QStringLiteral("'");
}

QList<PlanRow> readPlan(Database &db)
{
    Statement &st = db.cached(QStringLiteral("SELECT \"SN\", \"A1\", \"A3\", \"SQL_KOD\", "
                                             "\"OGRETMEN\" FROM \"%1\" ORDER BY \"SN\"")
                                  .arg(schema::yearEndPlan));
    StatementScope scope(st);
    QList<PlanRow> rows;
    while (st.step()) {
        PlanRow row;
        row.sn = st.int64(0);
        row.from = st.text(1);
        row.to = st.text(2);
        row.filter = st.text(3);
        row.teacher = st.text(4);
        rows << row;
    }
    return rows;
}

QList<RowPlan> automatic(Dataset &students, const QList<PlanRow> &plan, bool setTeacher)
{
    // Every row's students are read before any row is applied: the class as
    // it was when the run started.
    QList<RowPlan> out;
    QSet<qint64> handled;
    for (const PlanRow &row : plan) {
        RowPlan rp;
        rp.row = row;
        const QString filter = row.filter.isEmpty() ? classFilter(row.from) : row.filter;
        for (const Student &s : studentsOf(students, filter)) {
            Step step = stepFor(s);
            if (handled.contains(s.rowId)) {
                step.action = Action::Done;
            } else if (s.stayedBack) {
                step.action = Action::Stay;
            } else {
                // A row without a teacher leaves the students' teacher alone.
                aim(step, row.to, setTeacher && !row.teacher.isEmpty() ? row.teacher : QString());
                handled.insert(s.rowId);
            }
            rp.steps << step;
        }
        out << rp;
    }
    return out;
}

RowPlan selected(Dataset &students, const QString &from, const QString &to)
{
    RowPlan rp;
    rp.row.from = from;
    rp.row.to = to;
    rp.row.filter = classFilter(from);
    for (const Student &s : studentsOf(students, rp.row.filter)) {
        Step step = stepFor(s);
        if (s.approved)
            aim(step, to, QString());
        else
            step.action = Action::NotApproved;
        rp.steps << step;
    }
    return rp;
}

Totals totals(const QList<RowPlan> &rows)
{
    Totals t;
    for (const RowPlan &rp : rows) {
        for (const Step &s : rp.steps) {
            if (s.action == Action::Move)
                ++t.moved;
            else if (s.action == Action::Graduate)
                ++t.graduated;
            else
                ++t.unchanged;
        }
    }
    return t;
}

Writer::Writer(Database &db) : m_db(db) {}

Writer::~Writer() = default;

void Writer::apply(const Step &step)
{
    int changed = 0;
    switch (step.action) {
    case Action::Move:
        if (step.teacher.isNull()) {
            Statement &st =
                m_db.cached(QStringLiteral("UPDATE \"%1\" SET \"OB_SINIFI\"=?1 WHERE rowid=?2")
                                .arg(schema::students));
            StatementScope scope(st);
            st.bind(1, step.newClass);
            st.bind(2, step.rowId);
            st.execute();
            changed = directChanges(m_db);
        } else {
            Statement &st = m_db.cached(QStringLiteral("UPDATE \"%1\" SET \"OB_SINIFI\"=?1, "
                                                       "\"OG1_SINIF_OGRETMENI\"=?3 WHERE rowid=?2")
                                            .arg(schema::students));
            StatementScope scope(st);
            st.bind(1, step.newClass);
            st.bind(2, step.rowId);
            st.bind(3, step.teacher);
            st.execute();
            changed = directChanges(m_db);
        }
        break;
    case Action::Graduate: {
        Statement &st =
            m_db.cached(QStringLiteral("DELETE FROM \"%1\" WHERE rowid=?1").arg(schema::students));
        StatementScope scope(st);
        st.bind(1, step.rowId);
        st.execute();
        changed = directChanges(m_db);
        break;
    }
    default:
        return;
    }
    if (changed != 1)
        throw EngineError(
            QStringLiteral("%1 (%2) adlı öğrencinin kaydı işlem sırasında bulunamadı; "
                           "işlem geri alındı. Listeyi yenileyip yeniden deneyin.")
                .arg(step.name)
                .arg(step.schoolNo));
}

void Writer::markDone(qint64 sn)
{
    Statement &st = m_db.cached(
        QStringLiteral("UPDATE \"%1\" SET \"A2\"='OK' WHERE \"SN\"=?1").arg(schema::yearEndPlan));
    StatementScope scope(st);
    st.bind(1, sn);
    st.execute();
}

} // namespace promotion
