#pragma once

#include <QList>
#include <QString>
#include <memory>

class Database;
class Dataset;
class Statement;

// What a year-end run does, worked out before any record changes: for a plan
// of class moves (or one free promotion) and the data as it stands, the
// students each plan row takes, in name order, and what happens to each. A run
// applies exactly this list, so a preview built from it shows what the run
// will do.
//
// Each plan row takes the students who were in its class when the run
// started, so a student moves at most once and the plan gives the same result
// in any order: "11-A -> 12-A" and "12-A -> MEZUN" graduate only the 12-A
// students, whichever row comes first.
namespace promotion {

// Target of a plan row that graduates its students: their records are deleted.
inline const QString graduation = QStringLiteral("MEZUN");

// The record filter that selects the students of a class, as stored with each
// plan row: [OB_SINIFI]='9-A'.
QString classFilter(const QString &className);

// One row of the year-end plan (the yilsonu table).
struct PlanRow {
    qint64 sn = 0;
    QString from;    // A1
    QString to;      // A3: a class, or MEZUN
    QString filter;  // SQL_KOD; empty: classFilter(from)
    QString teacher; // OGRETMEN, given to promoted students when asked to
};

// The plan rows in the order they run (SN).
QList<PlanRow> readPlan(Database &db);

enum class Action {
    Move,        // gets the row's class
    Graduate,    // the record is deleted
    Stay,        // stayed back (automatic promotion): unchanged
    NotApproved, // not ticked (free promotion): unchanged
    Done,        // already moved or graduated by an earlier row of the run: unchanged
    NotInPlan,   // no row takes the student's class: unchanged
};

// The pass/fail mark as stored (OB_GECDI_KALDI); a mark never set counts as
// passed.
enum class Mark { Unset, Passed, StayedBack };

struct Step {
    // 0 only in a preview, for a student being entered and not yet stored.
    qint64 rowId = 0;
    qint64 schoolNo = 0;
    QString name;
    QString className; // the class the student is in now
    Mark mark = Mark::Unset;
    Action action = Action::Stay;
    QString newClass; // Move
    // Move: the class teacher written with the new class; null leaves the
    // student's teacher as it is.
    QString teacher;

    bool changesRecord() const { return action == Action::Move || action == Action::Graduate; }
};

struct RowPlan {
    PlanRow row;
    QList<Step> steps; // the row's students in name order
};

struct Totals {
    int moved = 0;
    int graduated = 0;
    int unchanged = 0;
};

// The automatic promotion: students who passed (OB_GECDI_KALDI false or
// never set) move to the row's class or graduate; those who stayed back stay.
// With setTeacher, a promoted student also gets the row's teacher.
// `students` is the student cursor whose fields the plan's filters may name.
// A change to a student that the cursor holds and has not posted yet counts
// as posted: a run posts it before it starts, and a preview shows what that
// run will do without posting anything.
// With `outside`, it also receives the students no row takes (NotInPlan).
// Throws EngineError for a filter that does not parse.
QList<RowPlan> automatic(Dataset &students, const QList<PlanRow> &plan, bool setTeacher = false,
                         QList<Step> *outside = nullptr);

// The free promotion of one class: the ticked students (ONAY true) move to
// `to` or graduate, whatever their pass/fail mark; the others stay. A change
// not posted yet (the last tick) counts as for automatic().
RowPlan selected(Dataset &students, const QString &from, const QString &to);

// Counts every step, a student taken by two rows twice.
Totals totals(const QList<RowPlan> &rows);

// What the run does to each student, once: the step of the first row that
// takes the student (a later row of the same class finds them Done, or
// stayed back again), in the order of the rows.
QList<Step> outcomes(const QList<RowPlan> &rows);

// Writes the steps of a run, inside the caller's transaction. Every failure
// throws EngineError; the caller rolls the run back.
class Writer {
public:
    explicit Writer(Database &db);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void apply(const Step &step);
    // The plan row has been carried out: its state becomes "OK".
    void markDone(qint64 sn);

private:
    Database &m_db;
};

} // namespace promotion
