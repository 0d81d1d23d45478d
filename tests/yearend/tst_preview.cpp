/*
 * Tests the year-end promotion window's plan summary and warnings, its preview dialog, and the run
 * that follows. Each case builds a small school in a fresh fixture database through `School`,
 * drives the window through its widgets, and catches the preview dialog with `onNextModal` before
 * clicking the button that opens it. Message boxes are answered by queueing answers on the fixture
 * before the click that raises them. The main rule checked is that a preview writes nothing to the
 * data file or its journal, and that the run then leaves every student where the preview said.
 */
#include "support/recordingprinter.h"
#include "support/testsupport.h"
#include "yearendtesting.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dbui/dbctrlgrid.h"
#include "reportengine/pagelist.h"
#include "yearend/onizleme.h"
#include "yearend/promotion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using promotion::Action;
using promotion::Step;
using yearend::choose;

namespace {

// The school every case starts from, a fresh copy each time: three lines of
// classes, section A up to 12-A, section B up to 11-B, 9-C on its own; every
// pass/fail mark (passed, stayed back, never entered).
struct School {
    // Owns the database the school is written into; each `School` gets its own, so cases cannot
    // see each other's runs.
    AppFixture f;
    // Null until `open()` succeeds; every helper below dereferences it, so `open()` must come
    // first.
    Tfrm_yilsonu *w = nullptr;

    School()
    {
        // `classes` and `teachers` are paired by index, so each class gets exactly one teacher;
        // 9-B has a teacher but no students.
        const QStringList classes{"9-A", "10-A", "11-A", "12-A", "9-B", "10-B", "11-B", "9-C"};
        const QStringList teachers{"Ayten KORKMAZ", "Murat ÖZDEMİR", "Gülşen AKSOY", "Nilgün ERDEM",
                                   "Levent ŞAHİN",  "Selin KARA",    "Okan TUNÇ",    "Derya ACAR"};
        for (int i = 0; i < classes.size(); ++i) {
            insertClass(f.db(), classes[i]);
            insertTeacher(f.db(), teachers[i], classes[i]);
        }
        // A mark of 0 is passed and 1 is stayed back. Students given no map (Ümit, İpek) have no
        // mark at all, and the preview lists them as passed but "girilmemiş".
        const QVariantMap passed{{"OB_GECDI_KALDI", 0}}, stayed{{"OB_GECDI_KALDI", 1}};
        insertStudent(f.db(), 1, "Ayşe KAYA", "11-A", passed);
        insertStudent(f.db(), 2, "Çağrı ŞEN", "11-A", stayed);
        insertStudent(f.db(), 3, "Ümit ÖZ", "11-A");
        insertStudent(f.db(), 4, "Berk EL", "12-A", passed);
        insertStudent(f.db(), 5, "Deniz AK", "12-A", stayed);
        insertStudent(f.db(), 6, "Ece UÇAR", "10-A", passed);
        insertStudent(f.db(), 7, "Can İNCE", "10-A", stayed);
        insertStudent(f.db(), 8, "Fatma ŞAHİN", "9-A", passed);
        insertStudent(f.db(), 9, "Gül DEMİR", "11-B", passed);
        insertStudent(f.db(), 10, "Hakan YILDIZ", "11-B", stayed);
        insertStudent(f.db(), 11, "İpek ARSLAN", "10-B");
        insertStudent(f.db(), 12, "Işıl KOÇ", "9-C", passed);
    }

    // The window is built only here, so cases that change the database first
    // (`listFiltersAndPaper`) must do so before calling it.
    bool open()
    {
        w = yearend::open(f);
        return w != nullptr;
    }

    // Adds one plan row from the chosen source and target. `"MEZUN"` as the target is the
    // graduation row.
    void addRow(const QString &from, const QString &to)
    {
        choose(w->L1, from);
        choose(w->L2, to);
        QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    }

    // The student dataset behind the window's grids; edits made on it stay unposted until the test
    // posts or cancels them.
    Dataset *students() { return f.data().TSorgulama; }

    // The data file and its journal as they lie on disk.
    QByteArray fileBytes()
    {
        // Comparing this value before and after a preview shows that nothing was written,
        // including pages still sitting in the journal rather than the main file.
        QByteArray out;
        const QString path = f.db().filePath();
        // The `"|"` after each file keeps bytes moving from one file into the other from looking
        // unchanged. A missing or unreadable file adds only the separator.
        for (const QString &file : {path, path + QStringLiteral("-wal")}) {
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                out += in.readAll();
            out += "|";
        }
        return out;
    }

    // Opens the preview with the given button and returns its students and
    // summary text, closing it again.
    QList<Step> preview(QToolButton *button, QString *summary = nullptr)
    {
        QList<Step> listed;
        bool shown = false;
        // The handler runs while the dialog is modal, so the list and summary must be copied here,
        // before the dialog closes.
        onNextModal([&](QWidget *modal) {
            auto *window = qobject_cast<Tfrm_onizleme *>(modal);
            QVERIFY(window);
            shown = true;
            listed = window->listed();
            if (summary)
                *summary = window->OzetLabel->text();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // `QVERIFY` leaves the function with a bare `return` on failure, which does not compile in
        // a function returning `QList`, so it is wrapped in a void lambda.
        [&] { QVERIFY(shown); }();
        return listed;
    }

    // After the run: every student where the preview said they would be.
    void verifyRunAsPreviewed(const QList<Step> &previewed, int studentsBefore)
    {
        // The preview lists every student in scope, including those not in the plan, so its size
        // must match the count taken before the run.
        QCOMPARE(previewed.size(), studentsBefore);
        for (const Step &s : previewed) {
            const QVariant now =
                sqlValue(f.db(), "SELECT OB_SINIFI FROM Veriler WHERE OB_OKUL_NO=?1", {s.schoolNo});
            const QString what = QStringLiteral("%1 %2").arg(s.schoolNo).arg(s.name);
            // Each preview outcome maps to one database check; students to be graduated must have
            // no row left.
            switch (s.action) {
            case Action::Move:
                QVERIFY2(now.isValid() && now.toString() == s.newClass, qPrintable(what));
                break;
            case Action::Graduate:
                QVERIFY2(!now.isValid(), qPrintable(what));
                break;
            case Action::Stay:
            case Action::NotApproved:
            case Action::NotInPlan:
                QVERIFY2(now.isValid() && now.toString() == s.className, qPrintable(what));
                break;
            // `Done` means already processed; it has no place in a preview taken before the run.
            case Action::Done:
                QFAIL(qPrintable("a student listed as done: " + what));
            }
        }
    }
};

// Builds the first summary line exactly as the window words it. The plan cases compare the whole
// label against it plus the line of classes not in the plan.
QString sentence(int moved, int graduated, int staying)
{
    return QStringLiteral("Bu plan: %1 öğrenci sınıf geçecek, %2 öğrenci mezun olacak (kayıtları "
                          "silinecek), %3 öğrenci sınıfında kalacak.")
        .arg(moved)
        .arg(graduated)
        .arg(staying);
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private slots:
    void planAsRun_data();
    void planAsRun();
    void summaryFollowsThePlan();
    void freePromotionAsRun_data();
    void freePromotionAsRun();
    void listFiltersAndPaper();
    void graduationAndTheLineOfItsClass_data();
    void graduationAndTheLineOfItsClass();
};

// Each plan entry is written `"source>target"` and split on `>` in `planAsRun`.
void TestPreview::planAsRun_data()
{
    QTest::addColumn<QStringList>("plan");
    QTest::addColumn<QString>("teacherless"); // a class whose teacher is taken off first
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("warnings"); // one text each warning begins with

    const QStringList none;
    // Trace: 12-A graduates Berk and keeps Deniz. 11-A moves Ayşe and unmarked Ümit and keeps
    // Çağrı. 10-A moves Ece and keeps Can. 9-A moves Fatma. 11-B graduates Gül and keeps Hakan.
    // 10-B moves İpek. That gives 5 moved, 2 graduated and 4 staying; 9-C's Işıl is only listed as
    // not in the plan.
    QTest::newRow("every class, highest first")
        << QStringList{"12-A>MEZUN", "11-A>12-A",  "10-A>11-A",
                       "9-A>10-A",   "11-B>MEZUN", "10-B>11-B"}
        << QString() << sentence(5, 2, 4) + "\nPlanda olmayan sınıflar: 9-C" << none;
    // The same students move: each one once.
    QTest::newRow("every class, lowest first")
        << QStringList{"9-A>10-A",   "10-A>11-A", "11-A>12-A",
                       "12-A>MEZUN", "10-B>11-B", "11-B>MEZUN"}
        << QString() << sentence(5, 2, 4) + "\nPlanda olmayan sınıflar: 9-C"
        << QStringList{"Uyarı: 10-A, 11-A, 12-A, 11-B planda önce yeni sınıf, sonra işlem "
                       "yapılacak sınıf. Bu sınıflara geçen öğrenciler bir kez daha işlenmez: her "
                       "satır, işlem başladığında sınıfında olan öğrencileri alır; bu yüzden "
                       "satırların sırası sonucu değiştirmez."};
    // 9-B is missing from the unplanned list here and in every row below that does not name it: it
    // has no students.
    QTest::newRow("one row") << QStringList{"10-A>11-A"} << QString()
                             << sentence(1, 0, 1) +
                                    "\nPlanda olmayan sınıflar: 9-A, 9-C, 10-B, 11-A, 11-B, 12-A"
                             << none;
    // Ayşe and unmarked Ümit graduate and Çağrı stays: 0, 2, 1.
    QTest::newRow("graduation below the top of its line")
        << QStringList{"11-A>MEZUN"} << QString()
        << sentence(0, 2, 1) + "\nPlanda olmayan sınıflar: 9-A, 9-C, 10-A, 10-B, 11-B, 12-A"
        << QStringList{"Uyarı: 11-A mezun ediliyor, ama şubesinin en büyük sınıfı 12-A."};
    // Only İpek is in 10-B and she has no mark, so she moves: 1, 0, 0.
    QTest::newRow("target without a teacher")
        << QStringList{"10-B>11-B"} << QString("11-B")
        << sentence(1, 0, 0) + "\nPlanda olmayan sınıflar: 9-A, 9-C, 10-A, 11-A, 11-B, 12-A"
        << QStringList{"Uyarı: Öğretmeni olmayan hedef sınıf: 11-B"};
    // The stayed-back student of 10-A is counted once.
    QTest::newRow("one class in two rows")
        << QStringList{"10-A>11-A", "10-A>11-B"} << QString()
        << sentence(1, 0, 1) + "\nPlanda olmayan sınıflar: 9-A, 9-C, 10-B, 11-A, 11-B, 12-A"
        << QStringList{"Uyarı: 10-A iki satırda kaynak; öğrencileri ilk satıra göre işlenir "
                       "(10-A -> 11-A)."};
    // 11-A sends Ayşe and Ümit to 12-A and 12-A sends Berk to 11-A, each keeping its stayed-back
    // student: 3 moved and 2 staying. The students who just arrived are not moved back.
    QTest::newRow("classes swapped")
        << QStringList{"11-A>12-A", "12-A>11-A"} << QString()
        << sentence(3, 0, 2) + "\nPlanda olmayan sınıflar: 9-A, 9-C, 10-A, 10-B, 11-B"
        << QStringList{"Uyarı: 12-A planda önce yeni sınıf, sonra işlem yapılacak sınıf. Bu "
                       "sınıfa geçen öğrenciler"};
    // 9-B has no students, so every count is zero, yet the row is still accepted and carries no
    // warning.
    QTest::newRow("a class without students")
        << QStringList{"9-B>10-B"} << QString()
        << sentence(0, 0, 0) + "\nPlanda olmayan sınıflar: 9-A, 9-C, 10-A, 10-B, 11-A, 11-B, 12-A"
        << none;
}

void TestPreview::planAsRun()
{
    QFETCH(QStringList, plan);
    QFETCH(QString, teacherless);
    QFETCH(QString, summary);
    QFETCH(QStringList, warnings);
    School s;
    QVERIFY(s.open());
    // `section` keeps only the text before and after the first `>`.
    for (const QString &row : plan)
        s.addRow(row.section('>', 0, 0), row.section('>', 1, 1));
    // Taking the teacher off after the rows are added checks that the warnings follow changes made
    // on the teachers' tab too.
    if (!teacherless.isEmpty()) {
        // The teacher moves to no class on the teachers' tab.
        Dataset *teachers = s.f.data().TOgretmenler;
        QVERIFY(teachers->locate("SINIFI", teacherless));
        teachers->edit();
        teachers->setValue("SINIFI", QString());
        teachers->post();
    }

    // `QTRY_COMPARE` keeps processing events until the label matches or it times out, because the
    // summary is not rebuilt synchronously with the edit.
    QTRY_COMPARE(s.w->PlanOzeti->text(), summary);
    QVERIFY(s.w->PlanOzeti->isVisibleTo(s.w));
    // The warnings label holds one warning per line; each expected text is only the start, since
    // some warnings run longer.
    const QStringList shownWarnings = s.w->PlanUyarilari->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(shownWarnings.size(), warnings.size());
    for (int i = 0; i < warnings.size(); ++i)
        QVERIFY2(shownWarnings[i].startsWith(warnings[i]), qPrintable(shownWarnings[i]));
    // The label must be hidden exactly when there is nothing to warn about.
    QCOMPARE(s.w->PlanUyarilari->isVisibleTo(s.w), !warnings.isEmpty());

    // The preview changes nothing in the file.
    const int studentsBefore = sqlCount(s.f.db(), "SELECT count(*) FROM Veriler");
    const QByteArray before = s.fileBytes();
    QString previewSummary;
    const QList<Step> previewed = s.preview(s.w->SpeedButton16, &previewSummary);
    QCOMPARE(previewSummary, summary);
    QCOMPARE(s.fileBytes(), before);
    QCOMPARE(s.f.messages.count(), 0);

    // The run then does exactly what the preview showed, student by student.
    s.f.messages.answer(MsgAnswer::Yes);
    // The queued Yes answers the confirmation that the run raises.
    QTest::mouseClick(s.w->SpeedButton4, Qt::LeftButton);
    // Every plan row, the duplicate source row included, must be marked `'OK'` in `yilsonu` after
    // the run.
    QCOMPARE(sqlCount(s.f.db(), "SELECT count(*) FROM yilsonu WHERE A2='OK'"), plan.size());
    s.verifyRunAsPreviewed(previewed, studentsBefore);
}

void TestPreview::summaryFollowsThePlan()
{
    School s;
    QVERIFY(s.open());
    // Nothing to say about an empty plan.
    QVERIFY(!s.w->PlanOzeti->isVisibleTo(s.w));

    // Berk graduates and Deniz stays: 0, 1, 1.
    s.addRow("12-A", "MEZUN");
    QTRY_COMPARE(s.w->PlanOzeti->text().section('\n', 0, 0), sentence(0, 1, 1));
    s.addRow("11-A", "12-A");
    QTRY_COMPARE(s.w->PlanOzeti->text().section('\n', 0, 0), sentence(2, 1, 2));

    // A pass/fail mark changed in the student grid and not yet posted counts
    // as the run will post it; nothing is written for the summary.
    choose(s.w->L1, "11-A");
    // Opens the grid of 11-A's students so one of them can be edited below.
    QTest::mouseClick(s.w->SpeedButton5, Qt::LeftButton);
    Dataset *students = s.students();
    QVERIFY(students->locate("OB_OKUL_NO", 2));
    students->edit();
    // Çağrı's mark goes from stayed back to passed, so 11-A now moves three: 3, 1, 1.
    students->setValue("OB_GECDI_KALDI", false);
    QTRY_COMPARE(s.w->PlanOzeti->text().section('\n', 0, 0), sentence(3, 1, 1));
    // Still 4 (Çağrı, Deniz, Can, Hakan): the summary read the unposted edit without writing it.
    QCOMPARE(sqlCount(s.f.db(), "SELECT count(*) FROM Veriler WHERE OB_GECDI_KALDI=1"), 4);
    QVERIFY(students->isEditing());
    // Cancelling drops the edit, and the summary must return to what the file holds.
    students->cancel();
    QTRY_COMPARE(s.w->PlanOzeti->text().section('\n', 0, 0), sentence(2, 1, 2));

    // Deleting a row ("SİL", Yes).
    s.w->TPlan->first();
    // The Yes answers the delete confirmation. The first row is 12-A>MEZUN, so only 11-A>12-A is
    // left: 2, 0, 1.
    s.f.messages.answer(MsgAnswer::Yes);
    QTest::mouseClick(s.w->SpeedButton1, Qt::LeftButton);
    QTRY_COMPARE(s.w->PlanOzeti->text().section('\n', 0, 0), sentence(2, 0, 1));
}

void TestPreview::freePromotionAsRun_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("summary");
    QTest::newRow("to another class")
        << "12-A"
        << "Bu işlem: 2 öğrenci sınıf geçecek, 0 öğrenci mezun olacak "
           "(kayıtları silinecek), 1 öğrenci sınıfında kalacak.";
    QTest::newRow("graduated") << "MEZUN"
                               << "Bu işlem: 0 öğrenci sınıf geçecek, 2 öğrenci mezun olacak "
                                  "(kayıtları silinecek), 1 öğrenci sınıfında kalacak.";
}

void TestPreview::freePromotionAsRun()
{
    QFETCH(QString, to);
    QFETCH(QString, summary);
    School s;
    QVERIFY(s.open());
    Tfrm_yilsonu *w = s.w;
    // The third tab holds the free promotion, which moves only ticked students whatever their
    // mark.
    w->PageControl1->setCurrentIndex(2);
    choose(w->G1, "11-A");
    QTest::mouseClick(w->SpeedButton7, Qt::LeftButton);
    choose(w->G2, to);
    // Listed by number: Ayşe (passed), Çağrı (stayed back), Ümit. The tick
    // of Ümit stays in his panel, not posted, while the preview is made.
    for (int row : {1, 2}) {
        // Grid rows start at 0 with Ayşe, so rows 1 and 2 tick Çağrı and Ümit while Ayşe stays
        // unticked.
        auto *box = qobject_cast<QCheckBox *>(w->DBCtrlGrid1->control(row, "DBCheckBox2"));
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton);
    }
    // Ticking leaves the record in edit; the preview must read it without posting it.
    QVERIFY(s.students()->isEditing());
    QTRY_COMPARE(w->IslemOzeti->text(), summary);

    // Only 11-A is in scope here, so the count is taken over that class alone.
    const int studentsBefore =
        sqlCount(s.f.db(), "SELECT count(*) FROM Veriler WHERE OB_SINIFI='11-A'");
    const QByteArray before = s.fileBytes();
    QString previewSummary;
    const QList<Step> previewed = s.preview(w->SpeedButton17, &previewSummary);
    QCOMPARE(previewSummary, summary);
    QCOMPARE(s.fileBytes(), before);
    QVERIFY(s.students()->isEditing());
    QStringList outcomes;
    for (const Step &step : previewed)
        outcomes << QString::number(step.schoolNo) + ":" + planpreview::actionText(step);
    // Çağrı moves although he stayed back, because in this mode the tick decides, not the mark.
    const QString moved = to == "MEZUN" ? "Mezun olacak, kaydı silinecek" : "Sınıf geçecek";
    QCOMPARE(outcomes,
             (QStringList{"1:Sınıfında kalacak (işaretsiz)", "2:" + moved, "3:" + moved}));

    // "İşleme Başla": a notice per student who moves or is not ticked, then
    // every student where the preview put them.
    s.f.messages.answer(MsgAnswer::Yes);
    for (int i = 0; i < (to == "MEZUN" ? 1 : 3) + 1; ++i) // and the box that ends the run
        s.f.messages.answer(MsgAnswer::Ok);
    // The answers are queued in the order the run asks: Yes to start, then the Ok notices (one per
    // moved and unticked student, or only the unticked Ayşe when graduating), then the box that
    // ends the run, and a final No.
    s.f.messages.answer(MsgAnswer::No);
    QTest::mouseClick(w->SpeedButton9, Qt::LeftButton);
    // Zero means every queued answer was asked for.
    QCOMPARE(s.f.messages.unanswered, 0);
    s.verifyRunAsPreviewed(previewed, studentsBefore);
}

void TestPreview::listFiltersAndPaper()
{
    School s;
    // A full class, to fill more than one page.
    for (int no = 100; no < 160; ++no)
        insertStudent(s.f.db(), no, QStringLiteral("Öğrenci %1").arg(no), "9-C");
    // Replaces the school name so that each printed page and the PDF can be searched for it.
    s.f.db().execScript("DELETE FROM Okul_Blg; "
                        "INSERT INTO Okul_Blg (OKUL_ADI) VALUES ('Yeşilvadi Anadolu Lisesi')");
    QVERIFY(s.open());
    s.addRow("12-A", "MEZUN");
    s.addRow("11-A", "12-A");
    s.addRow("9-C", "10-A");

    // Catches the print job so its pages can be read instead of sent to a printer.
    RecordingPrinter printer;
    const QString pdf = QDir(s.f.home.base()).filePath("liste.pdf");
    QStringList texts;
    int pdfs = 0;
    onNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<Tfrm_onizleme *>(modal);
        QVERIFY(window);
        // Class by class in the school's order, then by number.
        const QList<Step> all = window->listed();
        // 12 students plus the 60 added to 9-C.
        QCOMPARE(all.size(), 72);
        QCOMPARE(all.first().className, QString("9-A"));
        QCOMPARE(all.last().className, QString("12-A"));
        QCOMPARE(window->SayiLabel->text(), QString("72 öğrenci listeleniyor."));

        // By class, by outcome, and both.
        choose(window->SinifSecimi, "11-A");
        QStringList rows;
        for (const Step &st : window->listed())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(st.className)
                        .arg(st.schoolNo)
                        .arg(planpreview::markText(st.mark), planpreview::newClassText(st));
        QCOMPARE(rows, (QStringList{"11-A 1 Geçti 12-A", "11-A 2 Kaldı 11-A",
                                    "11-A 3 Geçti (girilmemiş) 12-A"}));
        QCOMPARE(window->OnizlemeListesi->model()->rowCount(), 3);
        choose(window->SonucSecimi, "Sınıfında kalacaklar");
        QCOMPARE(window->listed().size(), 1);
        choose(window->SinifSecimi, "Tüm sınıflar");
        // Without the class filter Can of 10-A is not counted, because his class is not in the
        // plan.
        QCOMPARE(window->listed().size(), 2); // Çağrı and Deniz
        choose(window->SonucSecimi, "Planda olmayanlar");
        // Fatma, Ece, Can, Gül, Hakan and İpek are in classes no row names.
        QCOMPARE(window->listed().size(), 6);
        // Deniz stayed back in 12-A, so Berk is the only graduate.
        choose(window->SonucSecimi, "Mezun olacaklar");
        QCOMPARE(window->listed().size(), 1);
        QCOMPARE(window->listed().first().name, QString("Berk EL"));

        // Paper: every listed student, the school and the date on each page.
        choose(window->SonucSecimi, "Tüm öğrenciler");
        QTest::mouseClick(window->YazdirButton, Qt::LeftButton);
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs[0].documentName, QString("SINIF GEÇİRME ÖNİZLEMESİ"));
        const report::PageList &pages = *printer.jobs[0].pages;
        // 72 rows on A4 take two pages; every page must carry the school, the date, its page
        // number and the column heading.
        QCOMPARE(pages.pageCount(), 2);
        QCOMPARE(pages.paperSize, QSizeF(210, 297));
        const QString date = QDate::currentDate().toString("dd.MM.yyyy");
        for (int p = 0; p < pages.pageCount(); ++p) {
            QStringList page;
            for (const report::Primitive &item : pages.pages[size_t(p)].items) {
                if (item.kind == report::PrimitiveKind::Text)
                    page << pages.string(item.ref);
            }
            QVERIFY(page.contains("Yeşilvadi Anadolu Lisesi"));
            QVERIFY(page.contains(date));
            QVERIFY(page.contains(QStringLiteral("Sayfa %1 / 2").arg(p + 1)));
            QVERIFY(page.contains("Adı Soyadı"));
            texts << page;
        }
        for (const Step &st : all)
            QVERIFY2(texts.contains(st.name), qPrintable(st.name));
        QVERIFY(texts.contains("Mezun olacak, kaydı silinecek"));
        // The group heading of 12-A counts its two students, Berk and Deniz.
        QVERIFY(texts.contains("12-A (2 öğrenci)"));

        // The same list into a PDF.
        onNextModal([&](QWidget *chooser) {
            auto *dialog = qobject_cast<QFileDialog *>(chooser);
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(pdf);
            static_cast<QDialog *>(dialog)->accept();
        });
        // The nested handler fills the file name into the file dialog's own name field and accepts
        // it, so no native dialog is needed.
        QTest::mouseClick(window->PdfButton, Qt::LeftButton);
        ++pdfs;
    });
    // Taken before the preview opens, so printing and writing the PDF are also shown to change
    // nothing in the database files.
    const QByteArray before = s.fileBytes();
    QTest::mouseClick(s.w->SpeedButton16, Qt::LeftButton);
    QCOMPARE(pdfs, 1);
    QCOMPARE(s.fileBytes(), before);

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    // The file's header is checked first, so a missing `pdftotext` skips only the text checks.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QProcess p;
    p.start(pdftotext, {pdf, "-"});
    QVERIFY(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(text.contains("Yeşilvadi Anadolu Lisesi"));
    QVERIFY(text.contains("Sayfa 2 / 2"));
    QVERIFY(text.contains("Öğrenci 159"));
}

void TestPreview::graduationAndTheLineOfItsClass_data()
{
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QString>("graduating");
    QTest::addColumn<QString>("warning"); // empty: none
    const QStringList fourYears{"9-A", "10-A", "11-A", "12-A", "9-B", "10-B"};
    QTest::newRow("below the top") << fourYears << "10-A"
                                   << "Uyarı: 10-A mezun ediliyor, ama şubesinin en büyük sınıfı "
                                      "12-A.";
    QTest::newRow("the top") << fourYears << "12-A" << QString();
    // B's line ends at 10-B, so graduating it is not early.
    QTest::newRow("the top of a shorter line") << fourYears << "10-B" << QString();
    // Grade and section are found whatever the separator or letter case, and the warning keeps the
    // names as written.
    QTest::newRow("written without a dash, in small letters")
        << QStringList{"10A", "11/a", "12a"} << "11/a"
        << "Uyarı: 11/a mezun ediliyor, ama şubesinin en büyük sınıfı 12a.";
    // Plain grades with no section form one line together.
    QTest::newRow("grades without sections") << QStringList{"6", "7", "8"} << "7"
                                             << "Uyarı: 7 mezun ediliyor, ama şubesinin en büyük "
                                                "sınıfı 8.";
    // Without a grade number a class belongs to no line, so nothing is compared.
    QTest::newRow("names without a grade have no line")
        << QStringList{"ANA-1", "ANA-2"} << "ANA-1" << QString();
}

void TestPreview::graduationAndTheLineOfItsClass()
{
    QFETCH(QStringList, classes);
    QFETCH(QString, graduating);
    QFETCH(QString, warning);
    // Calls the warning code directly with one graduation row, without opening a window or a
    // database.
    planpreview::SchoolClasses school;
    school.all = classes;
    promotion::PlanRow row;
    row.from = graduating;
    row.to = promotion::graduation;
    const QStringList warnings = planpreview::planWarnings({row}, school);
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
}

VELMORA_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
