#include "support/testsupport.h"

#include "data/datalar.h"
#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/statement.h"
#include "dataset/turkish.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

// Other programs on the data file: the sqlite3 shell, as a school's technician
// uses it, on the demo school the program made. Without the extension the
// shell cannot even sort; with it the shell reads, searches and changes the
// file, in the program's order, and the program opens the file afterwards.
class TestSqliteExtension : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void plainShellCannotReadTheFile();
    void shellSortsAsTheProgramDoes();
    void shellFindsWithTurkishLike();
    void shellChangesIndexedTextAndTheProgramOpensTheFile();
    void extensionBringsNoQt();

private:
    struct Run {
        int exitCode = -1;
        QString out;
        QString error;
    };
    // Runs SQL in the sqlite3 shell on the demo file, with or without the
    // extension loaded as the README shows (".load" and the file's name
    // without its suffix).
    Run shell(const QString &sql, bool withExtension = true) const;
    QStringList shellLines(const QString &sql) const;
    // The values of a text column in the order the program shows them.
    QStringList programOrder(Tdatalar &data, const QString &field) const;

    TempHome m_home;
    QString m_file;
    QString m_shell;
};

TestSqliteExtension::Run TestSqliteExtension::shell(const QString &sql, bool withExtension) const
{
    // Rows end with a record separator: addresses hold line breaks.
    QStringList arguments{"-batch", "-bail", "-noheader", "-newline", QString(QChar(0x1E))};
    if (withExtension) {
        const QString module = QFileInfo(VELMORA_TURKCE_MODULE).path() + QStringLiteral("/") +
                               QFileInfo(VELMORA_TURKCE_MODULE).completeBaseName();
        arguments << "-cmd" << QStringLiteral(".load \"%1\"").arg(module);
    }
    arguments << m_file;
    QProcess p;
    p.start(m_shell, arguments);
    p.write(sql.toUtf8());
    p.closeWriteChannel();
    Run run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        run.error = QStringLiteral("sqlite3 did not finish");
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.error = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QStringList TestSqliteExtension::shellLines(const QString &sql) const
{
    const Run run = shell(sql);
    if (run.exitCode != 0 || !run.error.isEmpty()) {
        qWarning("sqlite3 (%d): %s", run.exitCode, qPrintable(run.error));
        return {QStringLiteral("<sqlite3 failed>")};
    }
    QStringList lines = run.out.split(QChar(0x1E));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList TestSqliteExtension::programOrder(Tdatalar &data, const QString &field) const
{
    Dataset *ds = data.TKayitlar;
    ds->setIndexFieldNames(field);
    QStringList values;
    for (ds->first(); !ds->eof(); ds->next())
        values << ds->asString(field);
    return values;
}

void TestSqliteExtension::initTestCase()
{
    m_shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!m_shell.isEmpty(),
             "the sqlite3 shell is missing: scripts/install-deps.sh installs it");
    QVERIFY(QFileInfo::exists(VELMORA_TURKCE_MODULE));

    // The demo school, made by the program itself.
    m_file = QDir(m_home.paths().data()).filePath(Tdatalar::databaseFileName());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("VELMORA_HOME");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(VELMORA_EXECUTABLE, {"--home", m_home.base(), "--demo"});
    QVERIFY(program.waitForStarted());
    auto students = [&] {
        if (!QFileInfo::exists(m_file))
            return 0;
        try {
            Database db(m_file);
            return sqlCount(db, "SELECT count(*) FROM Veriler");
        } catch (...) {
            return 0;
        }
    };
    QTRY_COMPARE_WITH_TIMEOUT(students(), 300, 60000);
    program.terminate();
    QVERIFY(program.waitForFinished(20000));
}

void TestSqliteExtension::plainShellCannotReadTheFile()
{
    // What a technician meets without the extension: the reason the
    // extension exists, and proof that it is what makes the shell work below.
    const struct {
        const char *sql;
        const char *loaded; // what the shell prints with the extension
    } statements[] = {
        {"SELECT count(*) FROM (SELECT * FROM Veriler ORDER BY OB_OKUL_NO);", "300\x1E"},
        {"UPDATE Veriler SET OB_SINIFI = '9-B' WHERE rowid = (SELECT min(rowid) FROM Veriler);",
         ""},
    };
    for (const auto &s : statements) {
        const Run plain = shell(QString::fromUtf8(s.sql), false);
        QVERIFY2(plain.exitCode != 0, s.sql);
        QVERIFY2(plain.error.contains("no such collation sequence: TURKCE"),
                 qPrintable(plain.error));
        const Run loaded = shell(QString::fromUtf8(s.sql));
        QVERIFY2(loaded.exitCode == 0 && loaded.error.isEmpty(), qPrintable(loaded.error));
        QCOMPARE(loaded.out, QString::fromUtf8(s.loaded));
    }
}

void TestSqliteExtension::shellSortsAsTheProgramDoes()
{
    // The name column has an index: "+" makes the shell sort with the
    // extension's collation instead of reading the index the program wrote.
    Tdatalar data(m_home.paths().data());
    for (const QString &field : {QStringLiteral("OB_ADI_SOYADI"), QStringLiteral("OB_EV_ADRESI")}) {
        const QStringList program = programOrder(data, field);
        QCOMPARE(program.size(), 300);
        const QStringList sorted = shellLines(
            QStringLiteral("SELECT ifnull(%1, '') FROM Veriler ORDER BY +%1, rowid;").arg(field));
        QCOMPARE(sorted, program);
        // Not the byte order: Ç, Ğ, İ, Ö, Ş and Ü have their places in it.
        const QStringList bytewise = shellLines(
            QStringLiteral("SELECT ifnull(%1, '') FROM Veriler ORDER BY %1 COLLATE BINARY, rowid;")
                .arg(field));
        QVERIFY(bytewise != sorted);
    }

    // Texts where the rules show: dotted and dotless i, accents outside the
    // alphabet, letter case, digits, blanks and a character beyond the BMP.
    const QStringList texts = {"ırmak", "Irmak", "İpek",  "ipek", "Çiçek", "Cem",  "çam",
                               "Zeki",  "Özge",  "Oğuz",  "oya",  "Şule",  "Sude", "âşık",
                               "Aşık",  "asa",   "Ümran", "Uğur", "10",    "9",    "a b",
                               "ab",    "",      "Ğ",     "gül",  "😀",     "Ꭰ",    "ǅ"};
    QString values;
    for (const QString &t : texts)
        values += QStringLiteral("('%1'),").arg(t);
    values.chop(1);
    const QStringList fromShell = shellLines(
        QStringLiteral("CREATE TEMP TABLE t (x TEXT COLLATE TURKCE); INSERT INTO t VALUES %1; "
                       "SELECT x FROM t ORDER BY x;")
            .arg(values));
    QStringList expected = texts;
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return turkish::compare(a, b) < 0; });
    QCOMPARE(fromShell, expected);
}

void TestSqliteExtension::shellFindsWithTurkishLike()
{
    // The same searches as in the program's free SQL, through its own
    // connection, and tr_fold() as the engine's filters use it.
    Tdatalar data(m_home.paths().data());
    for (const char *pattern : {"%ş%", "%İ%", "%ı%", "a_ş%", "%ÇE%"}) {
        const QString sql =
            QStringLiteral("SELECT rowid FROM Veriler WHERE OB_ADI_SOYADI LIKE '%1' ORDER BY rowid")
                .arg(QString::fromUtf8(pattern));
        QStringList program;
        Statement st(data.database().sqliteHandle(), sql);
        while (st.step())
            program << QString::number(st.int64(0));
        QVERIFY2(!program.isEmpty(), pattern);
        QCOMPARE(shellLines(sql + QLatin1Char(';')), program);
    }
    // SQLite's own LIKE folds ASCII only: "ŞAHİN" has no "ş" for it.
    const QString ascii = QStringLiteral(
        "SELECT count(*) FROM Veriler WHERE OB_ADI_SOYADI LIKE '%ş%' AND OB_ADI_SOYADI NOT GLOB "
        "'*ş*';");
    const Run plain = shell(ascii, false);
    QCOMPARE(plain.out, QStringLiteral("0\x1E"));
    QVERIFY(shellLines(ascii).value(0).toInt() > 0);

    QCOMPARE(shellLines("SELECT tr_fold('IŞIK İĞDE Çağrı'), tr_fold(NULL) IS NULL;"),
             QStringList{QStringLiteral("ışık iğde çağrı|1")});
}

void TestSqliteExtension::shellChangesIndexedTextAndTheProgramOpensTheFile()
{
    // Two students renamed and moved to another class in the shell: the name
    // and class indexes are changed with the extension's collation.
    const QString target = shellLines("SELECT min(rowid) FROM Veriler;").value(0);
    const QString other = shellLines("SELECT max(rowid) FROM Veriler;").value(0);
    QCOMPARE(shellLines(QStringLiteral(
                            "UPDATE Veriler SET OB_ADI_SOYADI = 'Çağla İNCE', OB_SINIFI = '9-Ç' "
                            "WHERE rowid = %1; UPDATE Veriler SET OB_ADI_SOYADI = 'ılgın ışık' "
                            "WHERE rowid = %2; SELECT changes(); PRAGMA integrity_check;")
                            .arg(target, other)),
             (QStringList{"1", "ok"}));

    // The program opens the file as it does at start-up.
    Tdatalar data(m_home.paths().data());
    QCOMPARE(sqlValue(data.database(), "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    const QStringList names = programOrder(data, QStringLiteral("OB_ADI_SOYADI"));
    QCOMPARE(shellLines("SELECT OB_ADI_SOYADI FROM Veriler ORDER BY +OB_ADI_SOYADI, rowid;"),
             names);
    QVERIFY(data.TKayitlar->locate(QStringLiteral("OB_ADI_SOYADI"), QStringLiteral("Çağla İNCE")));
    QCOMPARE(data.TKayitlar->asString(QStringLiteral("OB_SINIFI")), QStringLiteral("9-Ç"));
    QVERIFY(data.TKayitlar->locate(QStringLiteral("OB_ADI_SOYADI"), QStringLiteral("ILGIN IŞIK"),
                                   Dataset::LoCaseInsensitive));
    // The program changes the same records back through its own indexes.
    data.TKayitlar->edit();
    data.TKayitlar->setValue(QStringLiteral("OB_ADI_SOYADI"), QStringLiteral("Ilgın IŞIK"));
    data.TKayitlar->post();
    QCOMPARE(sqlValue(data.database(), "PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(shellLines("PRAGMA integrity_check;"), QStringList{"ok"});
}

void TestSqliteExtension::extensionBringsNoQt()
{
    // DB Browser for SQLite is a Qt 5 program: the extension must not bring
    // Qt 6 (or any library but the C and C++ ones) into it.
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        QSKIP("readelf is not installed");
    QProcess p;
    p.start(readelf, {"--dynamic", "--wide", VELMORA_TURKCE_MODULE});
    QVERIFY(p.waitForFinished(30000));
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    QVERIFY(out.contains("NEEDED"));
    QVERIFY2(!out.contains("Qt") && !out.contains("sqlite"), qPrintable(out));
}

VELMORA_TEST_MAIN(TestSqliteExtension)
#include "tst_sqliteextension.moc"
