// The user guide holds to the program: every picture it shows exists, every
// caption, menu item and button it quotes is a text of the program, every
// command it gives runs, and F1 opens each window's page.

#include "support/testsupport.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "app/help.h"
#include "dbui/helpguide.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Set by the build as a compile-time macro; every guide and source path below is taken from it.
const QString sourceDir = QStringLiteral(VELMORA_SOURCE_DIR);
const QString guideDir = sourceDir + QStringLiteral("/docs/kilavuz");

// One guide page: its file name, the anchor that help pages and built sections use, and its whole
// UTF-8 text.
struct Page {
    QString file;
    QString anchor;
    QString text;
};

// Takes files named with two digits, a dash and .md, sorted by name so they come in guide order.
// The anchor drops the leading digits and dash and the three characters of ".md", so
// "03-ilk-kurulum.md" gives "ilk-kurulum".
QList<Page> pages()
{
    QList<Page> out;
    const QStringList files =
        QDir(guideDir).entryList({QStringLiteral("[0-9][0-9]-*.md")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile f(QDir(guideDir).filePath(name));
        f.open(QIODevice::ReadOnly);
        Page p;
        p.file = name;
        p.anchor = QString(name).remove(QRegularExpression(QStringLiteral("^\\d+-"))).chopped(3);
        p.text = QString::fromUtf8(f.readAll());
        out << p;
    }
    return out;
}

// A text as the screen shows it: no shortcut marks, one space between words,
// no colon at the end.
QString shown(QString text)
{
    // A doubled ampersand is parked as \x01 so that single shortcut marks can be removed while the
    // literal ampersand survives: "A && &B:" becomes "A \x01 &B:", then "A \x01 B:", then "A &
    // B:", and finally "A & B".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.simplified();
    // Removes any run of trailing colons and spaces: "Ad :" loses the colon and then the space,
    // leaving "Ad".
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// The literal texts of the program's sources, as shown.
QSet<QString> programTexts()
{
    QSet<QString> texts;
    // Matches one double-quoted literal on a single line, allowing backslash escapes inside it;
    // group 1 is the text between the quotes, so adjacent literals are taken one by one.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    QDirIterator it(sourceDir + QStringLiteral("/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        const QString source = QString::fromUtf8(f.readAll());
        for (auto m = literal.globalMatch(source); m.hasNext();) {
            QString t = m.next().captured(1);
            // Line breaks become spaces, which shown() then folds into single spaces to match the
            // guide's running text.
            t.replace(QStringLiteral("\\r"), QStringLiteral(" "));
            t.replace(QStringLiteral("\\n"), QStringLiteral(" "));
            t.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            t.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            texts.insert(shown(t));
        }
    }
    return texts;
}

// The lines of a page's ```sh blocks that start the program.
QStringList commands(const QString &text)
{
    QStringList out;
    bool inShell = false;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("```"))) {
            // Any fence closes an open block, but a fence opens one only when it reads exactly
            // ```sh, so blocks in other languages are never scanned.
            inShell = !inShell && line.trimmed() == QStringLiteral("```sh");
            continue;
        }
        // Only unindented lines that begin with the program name and a space count as commands.
        if (inShell && line.startsWith(QStringLiteral("velmora ")))
            out << line;
    }
    return out;
}

} // namespace

class TestGuide : public QObject {
    Q_OBJECT
private slots:
    void picturesExist();
    void quotedTextsAreTheProgramsOwn();
    void commandsRun();
    void everyWindowOpensAPageThatExists();
    void builtGuideHoldsEveryPage();
};

void TestGuide::picturesExist()
{
    // Markdown image syntax; group 1 is the path, taken relative to the guide folder.
    static const QRegularExpression image(QStringLiteral("!\\[[^\\]]*\\]\\(([^)\\s]+)\\)"));
    int pictures = 0;
    for (const Page &p : pages()) {
        for (auto m = image.globalMatch(p.text); m.hasNext();) {
            const QString path = QDir(guideDir).filePath(m.next().captured(1));
            QVERIFY2(QFileInfo::exists(path), qPrintable(p.file + ": " + path));
            ++pictures;
        }
    }
    // Fails if no picture matched, so a wrong folder or pattern cannot pass with nothing checked.
    QVERIFY(pictures > 0);
}

void TestGuide::quotedTextsAreTheProgramsOwn()
{
    const QSet<QString> texts = programTexts();
    // Bold spans are the guide's quotes of screen texts, and each one is compared in shown form.
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    QStringList unknown;
    for (const Page &p : pages()) {
        for (auto m = bold.globalMatch(p.text); m.hasNext();) {
            const QString quoted = shown(m.next().captured(1));
            if (!texts.contains(quoted))
                unknown << p.file + ": " + quoted;
        }
    }
    // Every unknown quote is gathered before failing, so a single run lists them all.
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join('\n')));
}

// Each command in the order the guide gives it, on one machine of the
// guide's reader: a home folder of its own.
void TestGuide::commandsRun()
{
    QTemporaryDir home;
    QTemporaryDir work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A throwaway home folder, with VELMORA_HOME removed, keeps the commands away from the
    // settings of the user running the tests; the offscreen platform means no display is needed.
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("VELMORA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A command that opens the window ends once the window is up.
    env.insert(QStringLiteral("VELMORA_QUIT_AT_EVENT_LOOP"), QStringLiteral("1"));
    int run = 0;
    for (const Page &p : pages()) {
        for (const QString &line : commands(p.text)) {
            // A fresh shell for each line, but all of them share the same home and work folders,
            // so files made by an earlier command are there for the later ones.
            QProcess shell;
            shell.setProcessEnvironment(env);
            shell.setWorkingDirectory(work.path());
            const QString command =
                QStringLiteral("\"%1\"").arg(QStringLiteral(VELMORA_EXECUTABLE)) + line.mid(7);
            shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
            // Each command gets 120000 ms, two minutes, to finish.
            QVERIFY2(shell.waitForFinished(120000), qPrintable(line));
            QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
                     qPrintable(p.file + ": " + line + "\n" +
                                QString::fromUtf8(shell.readAllStandardError())));
            ++run;
        }
    }
    QVERIFY(run > 0);
}

void TestGuide::everyWindowOpensAPageThatExists()
{
    QSet<QString> anchors;
    for (const Page &p : pages())
        anchors.insert(p.anchor);
    AppFixture f(true);
    QList<QUrl> opened;
    // Records each requested URL and reports success, so no browser is started; it is reset at the
    // end so later tests get the default opener.
    helpguide::setOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    help::install(*qApp);
    QStringList missing;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const QString page = help::pageOf(w);
        // Windows with a null or empty page name have no page and are skipped.
        if (!page.isNull() && !page.isEmpty() && !anchors.contains(page))
            missing << w->objectName() + " -> " + page;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));

    // F1 in the main window and "YARDIM" open the guide at its page.
    Tfrm_anasayfa *main = f.context().frm_anasayfa;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QTest::keyClick(main, Qt::Key_F1);
    main->YARDIM1->trigger();
    // One URL from F1 and one from the menu action.
    QCOMPARE(opened.size(), 2);
    for (const QUrl &url : opened) {
        QCOMPARE(url.fragment(), QString("ilk-kurulum"));
        QVERIFY2(QFileInfo::exists(url.toLocalFile()), qPrintable(url.toString()));
    }
    QCOMPARE(f.messages.count(), 0);
    helpguide::setOpener({});
}

void TestGuide::builtGuideHoldsEveryPage()
{
    const QString index = helpguide::indexFile();
    // An empty path means no built guide was found.
    QVERIFY2(!index.isEmpty(), "the build makes kilavuz/index.html");
    QFile f(index);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    for (const Page &p : pages())
        QVERIFY2(html.contains(QStringLiteral("<section id=\"%1\">").arg(p.anchor)),
                 qPrintable(p.anchor));
    static const QRegularExpression image(QStringLiteral("<img [^>]*src=\"([^\"]+)\""));
    for (auto m = image.globalMatch(html); m.hasNext();) {
        const QString src = m.next().captured(1);
        // Image sources are resolved against the folder that holds the index file.
        QVERIFY2(QFileInfo::exists(QFileInfo(index).dir().filePath(src)), qPrintable(src));
    }
}

VELMORA_TEST_MAIN(TestGuide)
#include "tst_guide.moc"
