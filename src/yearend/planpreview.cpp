/*
 * Builds the year-end preview from the same steps the promotion code produces. ofPlan and
 * ofFreePromotion get those steps from promotion::automatic or promotion::selected, count them
 * into a Summary, and sort the list by class order and then by school number. planWarnings checks
 * the plan rows against the classes that schoolClasses reads from the teachers' and classes
 * tables, plus the classes found among the students. parseClass splits a name into grade and
 * section for the graduation check, and the text helpers give the wording of each list column.
 */
#include "yearend/planpreview.h"

#include "data/classorder.h"
#include "data/schema.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace planpreview {

namespace {

using promotion::Action;
using promotion::PlanRow;
using promotion::Step;

const QString warningPrefix = QStringLiteral("Uyarı: ");
const QString emptyClassName = QStringLiteral("(sınıfı boş)");

// An empty class name gets a visible placeholder, so lists and warnings never show a blank gap.
QString shownClass(const QString &name)
{
    return name.isEmpty() ? emptyClassName : name;
}

QString joined(const QStringList &classes)
{
    QStringList shown;
    for (const QString &c : classes)
        shown << shownClass(c);
    return shown.join(QStringLiteral(", "));
}

QString rowText(const PlanRow &row)
{
    return row.from + QStringLiteral(" -> ") + row.to;
}

// Keeps first-seen order and drops repeats by a linear search.
void addOnce(QStringList &list, const QString &item)
{
    if (!list.contains(item))
        list << item;
}

// NULL cells are skipped here; empty strings are kept, and callers drop them themselves.
QStringList readColumn(Database &db, const QString &sql)
{
    Statement &st = db.cached(sql);
    StatementScope scope(st);
    QStringList out;
    while (st.step()) {
        if (!st.isNull(0))
            out << st.text(0);
    }
    return out;
}

void sortClasses(QStringList &classes)
{
    std::sort(classes.begin(), classes.end(), classBefore);
}

// Each step counts once by its action. NotApproved, Stay and Done all fall into staying, while
// NotInPlan students are left out of the counts and only their classes are collected. The result
// is marked non-empty even for an empty list, so sentence() then shows zeros rather than nothing.
Summary summarize(const QList<Step> &students, bool freePromotion)
{
    Summary s;
    s.freePromotion = freePromotion;
    s.empty = false;
    QSet<QString> uncovered;
    for (const Step &step : students) {
        switch (step.action) {
        case Action::Move:
            ++s.moved;
            break;
        case Action::Graduate:
            ++s.graduated;
            break;
        case Action::NotInPlan:
            uncovered.insert(step.className);
            break;
        default:
            ++s.staying;
        }
    }
    // A QSet has no order, so sorting with classBefore gives a repeatable line.
    s.uncovered = uncovered.values();
    sortClasses(s.uncovered);
    return s;
}

// The sort is stable, so students with the same class and school number keep the name order they
// arrived in.
void sortStudents(QList<Step> &students)
{
    // Each class is placed once, not at every comparison.
    QHash<QString, int> rank;
    for (const Step &s : students)
        rank.insert(s.className, 0);
    QStringList classes = rank.keys();
    sortClasses(classes);
    for (int i = 0; i < classes.size(); ++i)
        rank[classes[i]] = i;
    std::stable_sort(students.begin(), students.end(), [&rank](const Step &a, const Step &b) {
        const int ra = rank.value(a.className), rb = rank.value(b.className);
        if (ra != rb)
            return ra < rb;
        return a.schoolNo < b.schoolNo;
    });
}

} // namespace

// "10-A", "10A", "10/A" and "10 A" all give grade 10 and section "A" (folded); "5" gives grade 5
// with an empty section; "ANA-A" does not match and stays ungraded.
ClassName parseClass(const QString &name)
{
    // Grade first, then an optional separator and the section.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,3})\\s*[-/.\\s]?\\s*(.*?)\\s*$"));
    ClassName c;
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return c;
    c.graded = true;
    c.grade = m.captured(1).toInt();
    c.section = turkish::fold(m.captured(2));
    return c;
}

QString Summary::sentence() const
{
    if (empty)
        return QString();
    return QStringLiteral("%1: %2 öğrenci sınıf geçecek, %3 öğrenci mezun olacak (kayıtları "
                          "silinecek), %4 öğrenci sınıfında kalacak.")
        .arg(freePromotion ? QStringLiteral("Bu işlem") : QStringLiteral("Bu plan"))
        .arg(moved)
        .arg(graduated)
        .arg(staying);
}

QString Summary::uncoveredLine() const
{
    if (empty || uncovered.isEmpty())
        return QString();
    return QStringLiteral("Planda olmayan sınıflar: ") + joined(uncovered);
}

// When empty, sentence() is empty and so is the joined result.
QString Summary::text() const
{
    QStringList lines{sentence()};
    if (!uncoveredLine().isEmpty())
        lines << uncoveredLine();
    return lines.join(QLatin1Char('\n'));
}

// withTeacher holds only the teachers' classes. all lists the teachers' classes first and then the
// classes table's, with no repeats and no empty names.
SchoolClasses schoolClasses(Dataset &students)
{
    Database &db = students.database();
    SchoolClasses out;
    const QStringList teachers =
        readColumn(db, QStringLiteral("SELECT \"SINIFI\" FROM \"%1\"").arg(schema::teachers));
    for (const QString &c : teachers) {
        if (!c.isEmpty()) {
            out.withTeacher.insert(c);
            addOnce(out.all, c);
        }
    }
    const QStringList defined =
        readColumn(db, QStringLiteral("SELECT \"SINIF_ADI\" FROM \"%1\"").arg(schema::classes));
    for (const QString &c : defined) {
        if (!c.isEmpty())
            addOnce(out.all, c);
    }
    return out;
}

QStringList planWarnings(const QList<PlanRow> &plan, const SchoolClasses &classes)
{
    QStringList warnings;
    const QString graduation = promotion::graduation;

    // Filled by an earlier row, emptied by a later one.
    QStringList twice;
    // Compares each row's source with the targets of every earlier row, leaving graduation out.
    // Example: "9-A -> 10-A" followed by "10-A -> 11-A" reports 10-A once.
    for (int j = 0; j < plan.size(); ++j) {
        for (int i = 0; i < j; ++i) {
            if (plan[i].to != graduation && plan[i].to == plan[j].from)
                addOnce(twice, plan[j].from);
        }
    }
    // The second argument picks the singular or plural form to match the number of classes.
    if (!twice.isEmpty()) {
        warnings << warningPrefix +
                        QStringLiteral("%1 planda önce yeni sınıf, sonra işlem yapılacak "
                                       "sınıf. Bu %2 geçen öğrenciler bir kez daha işlenmez: her "
                                       "satır, işlem başladığında sınıfında olan öğrencileri "
                                       "alır; bu yüzden satırların sırası sonucu değiştirmez.")
                            .arg(joined(twice), twice.size() == 1 ? QStringLiteral("sınıfa")
                                                                  : QStringLiteral("sınıflara"));
    }

    // One class, two different targets: the first row takes its students.
    QStringList reported;
    // Each source is reported once and names only the first earlier row that disagrees. Two rows
    // with the same source and the same target raise no warning. Example: "9-A -> 10-A" then "9-A
    // -> 10-B" warns about 9-A and quotes "9-A -> 10-A".
    for (int j = 0; j < plan.size(); ++j) {
        for (int i = 0; i < j; ++i) {
            if (plan[i].from == plan[j].from && plan[i].to != plan[j].to &&
                !reported.contains(plan[j].from)) {
                reported << plan[j].from;
                warnings << warningPrefix +
                                QStringLiteral("%1 iki satırda kaynak; öğrencileri ilk satıra "
                                               "göre işlenir (%2).")
                                    .arg(shownClass(plan[j].from), rowText(plan[i]));
            }
        }
    }

    QStringList noTeacher;
    for (const PlanRow &row : plan) {
        // A target counts as led only if it matches a teacher's class name exactly.
        if (row.to != graduation && !classes.withTeacher.contains(row.to))
            addOnce(noTeacher, row.to);
    }
    if (!noTeacher.isEmpty()) {
        warnings << warningPrefix +
                        (noTeacher.size() == 1
                             ? QStringLiteral("Öğretmeni olmayan hedef sınıf: ")
                             : QStringLiteral("Öğretmeni olmayan hedef sınıflar: ")) +
                        joined(noTeacher);
    }

    // A graduation from below the top of the line; the plan's own targets
    // are classes of the school too.
    QStringList known = classes.all;
    // Plan sources and targets join the known classes, so a target that has no students yet can
    // still be the top of a line.
    for (const PlanRow &row : plan) {
        addOnce(known, row.from);
        if (row.to != graduation)
            addOnce(known, row.to);
    }
    QStringList graduating;
    // Each graduating source is checked once, and ungraded sources are skipped. The search starts
    // from the source's own grade, so only a strictly higher grade of the same section warns.
    // Example: "11-A" graduating while "12-A" is known gives a warning naming 12-A.
    for (const PlanRow &row : plan) {
        if (row.to != graduation || graduating.contains(row.from))
            continue;
        graduating << row.from;
        const ClassName from = parseClass(row.from);
        if (!from.graded)
            continue;
        QString highest;
        int highestGrade = from.grade;
        for (const QString &other : known) {
            const ClassName c = parseClass(other);
            if (c.graded && c.section == from.section && c.grade > highestGrade) {
                highest = other;
                highestGrade = c.grade;
            }
        }
        if (!highest.isEmpty()) {
            warnings << warningPrefix +
                            QStringLiteral("%1 mezun ediliyor, ama şubesinin en büyük sınıfı %2.")
                                .arg(row.from, highest);
        }
    }
    return warnings;
}

// An empty plan returns a Preview whose summary stays empty. Passing `outside` makes automatic
// read the whole school and return the students no row took as NotInPlan steps. outcomes keeps the
// first step of each student.
Preview ofPlan(Dataset &students, const QList<PlanRow> &plan, bool setTeacher, bool withList)
{
    Preview p;
    if (plan.isEmpty())
        return p;
    QList<Step> outside;
    const QList<promotion::RowPlan> rows =
        promotion::automatic(students, plan, setTeacher, &outside);
    p.students = promotion::outcomes(rows);
    p.students << outside;
    p.summary = summarize(p.students, false);

    SchoolClasses classes = schoolClasses(students);
    QSet<QString> studentClasses;
    for (const Step &s : p.students)
        studentClasses.insert(s.className);
    // Classes that only students hold join the list for the graduation check; empty names are left
    // out.
    for (const QString &c : std::as_const(studentClasses)) {
        if (!c.isEmpty())
            addOnce(classes.all, c);
    }
    p.summary.warnings = planWarnings(plan, classes);
    // Without the list, the counts and warnings are already in the summary, so only the steps are
    // dropped.
    if (withList)
        sortStudents(p.students);
    else
        p.students.clear();
    return p;
}

Preview ofFreePromotion(Dataset &students, const QString &from, const QString &to)
{
    Preview p;
    // A missing or identical pair of classes gives an empty summary that is still marked free, so
    // the heading matches the free-promotion window.
    if (from.isEmpty() || to.isEmpty() || from == to) {
        p.summary.freePromotion = true;
        return p;
    }
    p.students = promotion::selected(students, from, to).steps;
    p.summary = summarize(p.students, true);
    sortStudents(p.students);
    return p;
}

// An unset mark reads as passed with a note, since the automatic run holds back only students
// marked as stayed back.
QString markText(promotion::Mark mark)
{
    switch (mark) {
    case promotion::Mark::Passed:
        return QStringLiteral("Geçti");
    case promotion::Mark::StayedBack:
        return QStringLiteral("Kaldı");
    case promotion::Mark::Unset:
        break;
    }
    return QStringLiteral("Geçti (girilmemiş)");
}

QString actionText(const Step &step)
{
    switch (step.action) {
    case Action::Move:
        return QStringLiteral("Sınıf geçecek");
    case Action::Graduate:
        return QStringLiteral("Mezun olacak, kaydı silinecek");
    case Action::NotApproved:
        return QStringLiteral("Sınıfında kalacak (işaretsiz)");
    case Action::NotInPlan:
        return QStringLiteral("Sınıfında kalacak (planda yok)");
    // Stay and Done share the plain wording, so a student taken by an earlier row shows as staying
    // in this row.
    case Action::Stay:
    case Action::Done:
        break;
    }
    return QStringLiteral("Sınıfında kalacak");
}

// The column shows the graduation marker for graduates and the current class for everyone who
// stays.
QString newClassText(const Step &step)
{
    switch (step.action) {
    case Action::Move:
        return step.newClass;
    case Action::Graduate:
        return promotion::graduation;
    default:
        return step.className;
    }
}

} // namespace planpreview
