#include "support/testsupport.h"

#include "data/datalar.h"
#include "data/transaction.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/statement.h"
#include "yearend/promotion.h"

using promotion::Action;

namespace {

// A small school: two students passed, one stayed back and one never marked
// in 11-A; one passed and one stayed back in 12-A; one passed in 10-A.
void fillSchool(Database &db)
{
    insertStudent(db, 1, "Ayşe KAYA", "11-A", {{"OB_GECDI_KALDI", 0}});
    insertStudent(db, 2, "Çağrı ŞEN", "11-A", {{"OB_GECDI_KALDI", 1}});
    insertStudent(db, 3, "Ümit ÖZ", "11-A");
    insertStudent(db, 7, "Cem TAN", "11-A", {{"OB_GECDI_KALDI", 0}});
    insertStudent(db, 4, "Berk EL", "12-A", {{"OB_GECDI_KALDI", 0}});
    insertStudent(db, 5, "Deniz AK", "12-A", {{"OB_GECDI_KALDI", 1}});
    insertStudent(db, 6, "Ece UÇAR", "10-A", {{"OB_GECDI_KALDI", 0}});
}

// "1:12-A 4:-": every student's class after the run, '-' when the record is gone.
QString classes(Database &db)
{
    QStringList out;
    for (int no = 1; no <= 7; ++no) {
        const QVariant c = sqlValue(db, "SELECT OB_SINIFI FROM Veriler WHERE OB_OKUL_NO=?1", {no});
        out << QStringLiteral("%1:%2").arg(no).arg(c.isValid() ? c.toString()
                                                               : QStringLiteral("-"));
    }
    return out.join(' ');
}

QList<promotion::PlanRow> plan(const QString &text)
{
    // "11-A>12-A,12-A>MEZUN"; a third part is the row's own filter.
    QList<promotion::PlanRow> rows;
    qint64 sn = 0;
    for (const QString &move : text.split(',', Qt::SkipEmptyParts)) {
        promotion::PlanRow row;
        row.sn = ++sn;
        row.from = move.section('>', 0, 0);
        row.to = move.section('>', 1, 1);
        row.filter = move.count('>') > 1 ? move.section('>', 2) : promotion::classFilter(row.from);
        rows << row;
    }
    return rows;
}

void apply(Database &db, const QList<promotion::RowPlan> &rows)
{
    WriteTransaction transaction(db);
    promotion::Writer writer(db);
    for (const promotion::RowPlan &row : rows)
        for (const promotion::Step &step : row.steps)
            writer.apply(step);
    transaction.commit();
}

} // namespace

class TestPromotion : public QObject {
    Q_OBJECT
private slots:
    void automaticRun_data();
    void automaticRun();
    void studentsInNameOrder();
    void freePromotionTakesTheTicked();
    void teacherGoesWithTheMoveWhenAsked();
};

void TestPromotion::automaticRun_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("after");
    const QString untouched = "1:11-A 2:11-A 3:11-A 4:12-A 5:12-A 6:10-A 7:11-A";
    QTest::newRow("one row") << "10-A>11-A"
                             << "1:11-A 2:11-A 3:11-A 4:12-A 5:12-A 6:11-A 7:11-A";
    QTest::newRow("graduation keeps who stayed back")
        << "12-A>MEZUN"
        << "1:11-A 2:11-A 3:11-A 4:- 5:12-A 6:10-A 7:11-A";
    // An unset mark counts as passed (3); stayed back (2) stays.
    QTest::newRow("highest class first") << "12-A>MEZUN,11-A>12-A"
                                         << "1:12-A 2:11-A 3:12-A 4:- 5:12-A 6:10-A 7:12-A";
    QTest::newRow("lowest class first, same result")
        << "11-A>12-A,12-A>MEZUN"
        << "1:12-A 2:11-A 3:12-A 4:- 5:12-A 6:10-A 7:12-A";
    QTest::newRow("a chain moves each student once")
        << "10-A>11-A,11-A>12-A"
        << "1:12-A 2:11-A 3:12-A 4:12-A 5:12-A 6:11-A 7:12-A";
    QTest::newRow("classes swapped") << "11-A>12-A,12-A>11-A"
                                     << "1:12-A 2:11-A 3:12-A 4:11-A 5:12-A 6:10-A 7:12-A";
    QTest::newRow("the same class twice: the first row takes it")
        << "10-A>11-A,10-A>11-B"
        << "1:11-A 2:11-A 3:11-A 4:12-A 5:12-A 6:11-A 7:11-A";
    QTest::newRow("empty class") << "9-A>10-A" << untouched;
    // A filter other than a class's own (changed in the plan table by hand):
    // what it selects, less the students an earlier row has taken.
    QTest::newRow("a row's own filter") << "10-A>11-A,11-A>MEZUN>[OB_SINIFI]='1*'"
                                        << "1:- 2:11-A 3:- 4:- 5:12-A 6:11-A 7:-";
}

void TestPromotion::automaticRun()
{
    QFETCH(QString, plan);
    QFETCH(QString, after);
    DataFixture f;
    fillSchool(f.db());
    const QList<promotion::RowPlan> rows = promotion::automatic(*f.data().TSorgulama, ::plan(plan));
    QCOMPARE(rows.size(), ::plan(plan).size());
    apply(f.db(), rows);
    QCOMPARE(classes(f.db()), after);
}

void TestPromotion::studentsInNameOrder()
{
    DataFixture f;
    fillSchool(f.db());
    const QList<promotion::RowPlan> rows =
        promotion::automatic(*f.data().TSorgulama, plan("11-A>12-A,11-A>MEZUN"));
    QStringList names;
    QList<Action> actions;
    for (const promotion::Step &s : rows[0].steps) {
        names << s.name;
        actions << s.action;
    }
    // Turkish alphabet: C before Ç, U before Ü.
    QCOMPARE(names, (QStringList{"Ayşe KAYA", "Cem TAN", "Çağrı ŞEN", "Ümit ÖZ"}));
    QCOMPARE(actions, (QList<Action>{Action::Move, Action::Move, Action::Stay, Action::Move}));
    // The second row of the same class finds the moved students done.
    actions.clear();
    for (const promotion::Step &s : rows[1].steps)
        actions << s.action;
    QCOMPARE(actions, (QList<Action>{Action::Done, Action::Done, Action::Stay, Action::Done}));
    const promotion::Totals t = promotion::totals(rows);
    QCOMPARE(t.moved, 3);
    QCOMPARE(t.graduated, 0);
    QCOMPARE(t.unchanged, 5);
}

void TestPromotion::freePromotionTakesTheTicked()
{
    DataFixture f;
    fillSchool(f.db());
    f.db().execScript("UPDATE Veriler SET ONAY=1 WHERE OB_OKUL_NO IN (2, 3)");
    // The pass/fail mark plays no part: 2 stayed back and moves all the same.
    promotion::RowPlan rp = promotion::selected(*f.data().TSorgulama, "11-A", "11-B");
    QList<Action> actions;
    for (const promotion::Step &s : rp.steps)
        actions << s.action;
    QCOMPARE(actions,
             (QList<Action>{Action::NotApproved, Action::NotApproved, Action::Move, Action::Move}));
    apply(f.db(), {rp});
    QCOMPARE(classes(f.db()), QString("1:11-A 2:11-B 3:11-B 4:12-A 5:12-A 6:10-A 7:11-A"));

    f.db().execScript("UPDATE Veriler SET ONAY=1 WHERE OB_OKUL_NO=4");
    apply(f.db(), {promotion::selected(*f.data().TSorgulama, "12-A", "MEZUN")});
    QCOMPARE(classes(f.db()), QString("1:11-A 2:11-B 3:11-B 4:- 5:12-A 6:10-A 7:11-A"));
}

void TestPromotion::teacherGoesWithTheMoveWhenAsked()
{
    DataFixture f;
    fillSchool(f.db());
    f.db().execScript("UPDATE Veriler SET OG1_SINIF_OGRETMENI='Eski Öğretmen'");
    QList<promotion::PlanRow> rows = plan("11-A>12-A,10-A>11-A");
    rows[0].teacher = "Nilgün ERDEM"; // the second row names nobody
    apply(f.db(), promotion::automatic(*f.data().TSorgulama, rows, true));
    Statement st(f.db().sqliteHandle(),
                 "SELECT group_concat(OB_OKUL_NO || ':' || OG1_SINIF_OGRETMENI, ' ') FROM "
                 "(SELECT * FROM Veriler ORDER BY OB_OKUL_NO)");
    QVERIFY(st.step());
    // Moved from 11-A: the row's teacher; stayed back (2) and moved by a row
    // without a teacher (6): unchanged.
    QCOMPARE(st.text(0), QString("1.0:Nilgün ERDEM 2.0:Eski Öğretmen 3.0:Nilgün ERDEM 4.0:Eski "
                                 "Öğretmen 5.0:Eski Öğretmen 6.0:Eski Öğretmen 7.0:Nilgün ERDEM"));
}

VELMORA_TEST_MAIN(TestPromotion)
#include "tst_promotion.moc"
