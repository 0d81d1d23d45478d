#include "yearend/promotion.h"

#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/filterexpression.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace promotion {

namespace {

struct Student {
    qint64 rowId = 0;
    qint64 schoolNo = 0;
    QByteArray name;    // UTF-8
    QByteArray nameKey; // its place in the Turkish alphabet
    QString className;
    Mark mark = Mark::Unset;
    bool approved = false;
};

// What a step needs of a student; the tick only where it decides (it lies at
// the far end of a long record).
const QString readColumns =
    QStringLiteral("rowid, \"OB_OKUL_NO\", \"OB_ADI_SOYADI\", \"OB_GECDI_KALDI\", \"OB_SINIFI\"");
const QString readColumnsWithTick = readColumns + QStringLiteral(", \"ONAY\"");

QByteArray columnBytes(Statement &st, int column)
{
    return st.isNull(column) ? QByteArray() : st.bytes(column).toByteArray();
}

void readRows(Statement &st, std::vector<Student> &out)
{
    const bool withTick = st.columnCount() > 5;
    // A school has a few dozen classes: each name is made once and shared.
    std::vector<std::pair<QByteArray, QString>> classNames;
    size_t lastClass = 0;
    while (st.step()) {
        Student s;
        s.rowId = st.int64(0);
        s.schoolNo = st.isNull(1) ? 0 : qint64(st.real(1));
        s.name = columnBytes(st, 2);
        s.nameKey = turkish::sortKey(s.name.constData(), int(s.name.size()));
        s.mark = st.isNull(3) ? Mark::Unset : st.int64(3) != 0 ? Mark::StayedBack : Mark::Passed;
        const QByteArrayView clsBytes = st.isNull(4) ? QByteArrayView() : st.bytes(4);
        if (lastClass >= classNames.size() || classNames[lastClass].first != clsBytes) {
            lastClass = 0;
            while (lastClass < classNames.size() && classNames[lastClass].first != clsBytes)
                ++lastClass;
            if (lastClass == classNames.size())
                classNames.emplace_back(clsBytes.toByteArray(),
                                        st.isNull(4) ? QString() : QString::fromUtf8(clsBytes));
        }
        s.className = classNames[lastClass].second;
        // An unset tick counts as not ticked.
        s.approved = withTick && !st.isNull(5) && st.int64(5) != 0;
        out.push_back(std::move(s));
    }
}

// A row whose filter is the plain filter of its class, as "EKLE" writes it:
// its students are those whose class is exactly that name. A class name with
// a quote or a '*' is read by the filter language differently, so such a
// filter goes through the filter like any other.
bool isPlainClassFilter(const QString &filter, const QString &className)
{
    return (filter.isEmpty() || filter == classFilter(className)) &&
           !className.contains(QLatin1Char('\'')) && !className.contains(QLatin1Char('*'));
}

// The change the cursor holds and has not posted: the record as it will be
// stored once it is.
struct Pending {
    bool active = false;
    Student student;
};

Pending pendingOf(Dataset &students)
{
    Pending p;
    if (!students.isEditing() || !students.modified())
        return p;
    const auto field = [&students](const char *name) {
        const int index = students.fieldIndex(QLatin1String(name));
        return index >= 0 ? students.value(index) : QVariant();
    };
    p.active = true;
    Student &s = p.student;
    s.rowId = students.editedRowId();
    const QVariant no = field("OB_OKUL_NO");
    s.schoolNo = no.isValid() ? qint64(no.toDouble()) : 0;
    s.name = field("OB_ADI_SOYADI").toString().toUtf8();
    s.nameKey = turkish::sortKey(s.name.constData(), int(s.name.size()));
    const QVariant mark = field("OB_GECDI_KALDI");
    s.mark = !mark.isValid() ? Mark::Unset : mark.toBool() ? Mark::StayedBack : Mark::Passed;
    s.className = field("OB_SINIFI").toString();
    s.approved = field("ONAY").toBool();
    return p;
}

// Which students a list read from the file holds, for putting the pending
// change into it.
enum class Scope {
    School, // every student: the record belongs to it whatever its class
    Class,  // the students of one class: the record joins or leaves by its class
    Filter, // a filter of another kind: only values of a record already listed change
};

void overlay(std::vector<Student> &students, const Pending &pending, Scope scope,
             const QString &className = QString())
{
    if (!pending.active)
        return;
    const Student &p = pending.student;
    const auto it = std::find_if(students.begin(), students.end(), [&p](const Student &s) {
        return p.rowId != 0 && s.rowId == p.rowId;
    });
    const bool belongs = scope == Scope::School ||
                         (scope == Scope::Class && p.className == className) ||
                         (scope == Scope::Filter && it != students.end());
    if (it != students.end()) {
        if (belongs)
            *it = p;
        else
            students.erase(it);
    } else if (belongs) {
        students.push_back(p);
    }
}

// Name order (Turkish alphabet), as a cursor ordered by OB_ADI_SOYADI lists
// them; equal names in the order they were added.
void sortByName(std::vector<Student> &students)
{
    std::sort(students.begin(), students.end(), [](const Student &a, const Student &b) {
        if (a.nameKey != b.nameKey)
            return a.nameKey < b.nameKey;
        // A record being entered comes after the stored ones.
        if ((a.rowId == 0) != (b.rowId == 0))
            return b.rowId == 0;
        return a.rowId < b.rowId;
    });
}

// Every student of the school, pending change included, in no order.
std::vector<Student> wholeSchool(Dataset &students)
{
    Statement &st = students.database().cached(
        QStringLiteral("SELECT %1 FROM \"%2\"").arg(readColumns, students.tableName()));
    StatementScope scope(st);
    std::vector<Student> out;
    readRows(st, out);
    overlay(out, pendingOf(students), Scope::School);
    return out;
}

// The students a plan row's filter selects, in name order.
std::vector<Student> studentsOf(Dataset &students, const QString &filter, const QString &className)
{
    std::vector<Student> out;
    const bool plain = isPlainClassFilter(filter, className);
    if (plain) {
        Statement &st = students.database().cached(
            QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"OB_SINIFI\" = ?1")
                .arg(readColumnsWithTick, students.tableName()));
        StatementScope scope(st);
        st.bind(1, className);
        readRows(st, out);
    } else {
        const FilterExpression expr = FilterExpression::parse(filter);
        const FilterExpression::Sql where = expr.toSql(students.fields(), false);
        Statement &st = students.database().cached(
            QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3")
                .arg(readColumnsWithTick, students.tableName(),
                     expr.isEmpty() ? QStringLiteral("1") : where.where));
        StatementScope scope(st);
        st.bindAll(where.binds);
        readRows(st, out);
    }
    overlay(out, pendingOf(students), plain ? Scope::Class : Scope::Filter, className);
    sortByName(out);
    return out;
}

Step stepFor(const Student &s)
{
    Step step;
    step.rowId = s.rowId;
    step.schoolNo = s.schoolNo;
    step.name = QString::fromUtf8(s.name);
    step.className = s.className;
    step.mark = s.mark;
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
    return QStringLiteral("[OB_SINIFI]=") + FilterExpression::quote(className);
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

QList<RowPlan> automatic(Dataset &students, const QList<PlanRow> &plan, bool setTeacher,
                         QList<Step> *outside)
{
    // Every row's students are read before any row is applied: the class as
    // it was when the run started. One pass over the school serves every row
    // of the plain kind; the students of each class are put in name order
    // once.
    std::vector<Student> school;
    QHash<QString, std::vector<int>> byClass;
    bool schoolRead = false;
    const auto readSchool = [&] {
        if (schoolRead)
            return;
        schoolRead = true;
        school = wholeSchool(students);
        sortByName(school);
        for (int i = 0; i < int(school.size()); ++i)
            byClass[school[size_t(i)].className].push_back(i);
    };
    if (outside)
        readSchool();

    QList<RowPlan> out;
    QSet<qint64> handled;
    QSet<qint64> taken;
    const auto take = [&](RowPlan &rp, const PlanRow &row, const Student &s) {
        Step step = stepFor(s);
        if (outside)
            taken.insert(s.rowId);
        if (handled.contains(s.rowId)) {
            step.action = Action::Done;
        } else if (s.mark == Mark::StayedBack) {
            step.action = Action::Stay;
        } else {
            // A row without a teacher leaves the students' teacher alone.
            aim(step, row.to, setTeacher && !row.teacher.isEmpty() ? row.teacher : QString());
            handled.insert(s.rowId);
        }
        rp.steps << step;
    };
    for (const PlanRow &row : plan) {
        RowPlan rp;
        rp.row = row;
        if (isPlainClassFilter(row.filter, row.from)) {
            readSchool();
            for (int i : byClass.value(row.from))
                take(rp, row, school[size_t(i)]);
        } else {
            const QString filter = row.filter.isEmpty() ? classFilter(row.from) : row.filter;
            for (const Student &s : studentsOf(students, filter, row.from))
                take(rp, row, s);
        }
        out << rp;
    }
    if (outside) {
        for (const Student &s : school) {
            if (taken.contains(s.rowId))
                continue;
            Step step = stepFor(s);
            step.action = Action::NotInPlan;
            *outside << step;
        }
    }
    return out;
}

RowPlan selected(Dataset &students, const QString &from, const QString &to)
{
    RowPlan rp;
    rp.row.from = from;
    rp.row.to = to;
    rp.row.filter = classFilter(from);
    for (const Student &s : studentsOf(students, rp.row.filter, from)) {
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

QList<Step> outcomes(const QList<RowPlan> &rows)
{
    QList<Step> out;
    QSet<qint64> seen;
    for (const RowPlan &rp : rows) {
        for (const Step &s : rp.steps) {
            if (!seen.contains(s.rowId)) {
                seen.insert(s.rowId);
                out << s;
            }
        }
    }
    return out;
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
            changed = st.execute();
        } else {
            Statement &st = m_db.cached(QStringLiteral("UPDATE \"%1\" SET \"OB_SINIFI\"=?1, "
                                                       "\"OG1_SINIF_OGRETMENI\"=?3 WHERE rowid=?2")
                                            .arg(schema::students));
            StatementScope scope(st);
            st.bind(1, step.newClass);
            st.bind(2, step.rowId);
            st.bind(3, step.teacher);
            changed = st.execute();
        }
        break;
    case Action::Graduate: {
        Statement &st =
            m_db.cached(QStringLiteral("DELETE FROM \"%1\" WHERE rowid=?1").arg(schema::students));
        StatementScope scope(st);
        st.bind(1, step.rowId);
        changed = st.execute();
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
