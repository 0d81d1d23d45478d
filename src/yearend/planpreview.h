#pragma once

#include "yearend/promotion.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Dataset;

// What a year-end run will do, shown before it runs: the counts under the
// plan grid, the warnings of a plan that looks wrong, and the list of every
// student with what happens to them. All of it comes from the same
// promotion:: list the run carries out, read from the data as it stands;
// working it out changes nothing.
namespace planpreview {

// A class name read as grade and section: "10-A", "10A", "10/A" and "10 A"
// are grade 10 of section A; "5" is grade 5 with no section. A name that does
// not begin with a number ("ANA-A") has no grade.
struct ClassName {
    bool graded = false;
    int grade = 0;
    QString section; // folded to small letters, so "10-a" is in the line of "9-A"
};
ClassName parseClass(const QString &name);

struct Summary {
    bool freePromotion = false;
    bool empty = true; // no plan row (or no class chosen): nothing to show
    int moved = 0;
    int graduated = 0;
    int staying = 0; // stayed back, or not ticked
    QStringList uncovered;
    QStringList warnings;

    // "Bu plan: N öğrenci sınıf geçecek, M öğrenci mezun olacak (kayıtları
    // silinecek), K öğrenci sınıfında kalacak."
    QString sentence() const;
    // "Planda olmayan sınıflar: 9-C, 10-D"; empty when every class with
    // students has a row.
    QString uncoveredLine() const;
    // The sentence and the uncovered line, one under the other.
    QString text() const;
};

struct Preview {
    Summary summary;
    // One step per student of the school (automatic promotion) or of the
    // class (free promotion), class by class in school order, then by
    // school number.
    QList<promotion::Step> students;
};

// The school's classes as the warnings see them: the classes window's, the
// teachers' and the students'.
struct SchoolClasses {
    QStringList all;
    QSet<QString> withTeacher;
};
SchoolClasses schoolClasses(Dataset &students);

// The plan's warnings. They never stop a run.
//  - A class that an earlier row fills and a later row empties: said with
//    what the run does there (each row takes the students who were in its
//    class when the run started), since a teacher may expect those students
//    to move twice.
//  - A class that is the source of two rows with different targets.
//  - A target class that no teacher leads.
//  - A graduation row for a class below the highest of its line: the line of
//    "11-A" is every class of section A ("9-A", "10-A", "12-A"), the highest
//    its class of the largest grade; a class without a grade has no line.
QStringList planWarnings(const QList<promotion::PlanRow> &plan, const SchoolClasses &classes);

// The automatic promotion of the plan (`withList`: with the list of every
// student, sorted; without it only the summary, for the counts that follow
// the plan as rows come and go).
Preview ofPlan(Dataset &students, const QList<promotion::PlanRow> &plan, bool setTeacher,
               bool withList);
// The free promotion of the ticked students of `from` to `to`.
Preview ofFreePromotion(Dataset &students, const QString &from, const QString &to);

// Texts of a step in the list and on paper.
QString markText(promotion::Mark mark);
QString actionText(const promotion::Step &step);
QString newClassText(const promotion::Step &step);

} // namespace planpreview
