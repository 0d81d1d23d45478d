/*
 * Parses the command line and runs one mode: writing a PDF, restoring a backup, importing the old
 * program's tables or a class list, or opening the windows, optionally after filling a demo
 * school. runProgram fixes the order of steps: resolve the folders, check a backup before anything
 * is touched, prepare the data folder, take the folder lock, then run the single job. Batch jobs
 * report on standard output and standard error and return an exit status; only the window mode
 * also shows dialogs. EngineError thrown after the lock is taken is caught in one place and
 * becomes status 1.
 */
#include "app/startup.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "app/folderlock.h"
#include "app/help.h"
#include "app/mainloop.h"
#include "data/datalar.h"
#include "data/demodata.h"
#include "data/privatefolder.h"
#include "data/restore.h"
#include "dataset/database.h"
#include "dataset/engineerror.h"
#include "dataset/privatefile.h"
#include "dbui/messages.h"
#include "import/listimport.h"
#include "import/paradoximport.h"
#include "sheets/sheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace {

void printError(const QString &text)
{
    // Written as UTF-8 to standard error, with a newline appended.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// Why the data folder could not be locked, with the exit status: 3 when
// another program has it open, 1 when the folder cannot be written.
struct LockRefusal {
    QString text;
    int status;
};

// Maps every result other than Locked to a text and a status; Failed, and any value not named in
// the switch, falls to the default case with status 1.
LockRefusal lockRefusal(FolderLock::Result result, const QString &dataFolder)
{
    const QString folder = QDir::toNativeSeparators(dataFolder);
    switch (result) {
    case FolderLock::Result::HeldByAnother:
        return {QStringLiteral("Velmora bu veri klasörüyle zaten çalışıyor:\n%1\n\n"
                               "Açık olan programı kullanın.")
                    .arg(folder),
                3};
    case FolderLock::Result::NotWritable:
        return {QStringLiteral("Veri klasörüne yazılamıyor:\n%1\n\nKlasör başka bir kullanıcıya "
                               "ait ya da salt okunur. Klasörün yazma iznini verin ya da --home "
                               "ile başka bir klasör gösterin.")
                    .arg(folder),
                1};
    default:
        return {QStringLiteral("Veri klasöründe kilit dosyası oluşturulamadı:\n%1\n\nDiskte yer "
                               "olduğunu ve klasörün erişim izinlerini denetleyin.")
                    .arg(folder),
                1};
    }
}

// Brings the Paradox tables of `source` into the data folder; the counts go to
// standard output, every message to standard error.
int importParadox(const QString &dataFolder, const QString &source)
{
    Tdatalar data(dataFolder);
    Database &db = data.database();
    // The check runs before anything is imported, so the import only ever writes into a folder
    // with no data.
    if (paradoximport::targetHasData(db)) {
        printError(QStringLiteral("--import-paradox: %1")
                       .arg(MessageService::screenText(paradoximport::notEmptyText())));
        // Status 2 marks a folder that already holds data, just as with --demo in runProgram.
        return 2;
    }
    paradoximport::Import import(db, dataFolder, source);
    const std::optional<paradoximport::Outcome> outcome = import.run();
    // The summary lines come first, then the report file's path with native separators.
    for (const QString &line : paradoximport::summaryLines(*outcome))
        std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fprintf(stdout, "Rapor: %s\n",
                 QDir::toNativeSeparators(outcome->reportPath).toUtf8().constData());
    return 0;
}

// Brings the class list spreadsheet `file` into the data folder: new students
// and the empty fields of those the school has; a stored value that differs is
// kept. The counts and the rows skipped go to standard output, every message
// to standard error; nothing is written when the list cannot be taken.
int importList(const QString &dataFolder, const QString &file, const QString &className)
{
    using namespace listimport;
    // A file that is no list is refused before the data is opened.
    sheets::Sheet sheet = sheets::readFile(file);
    Tdatalar data(dataFolder);
    Database &db = data.database();
    // Column mappings stored in the data folder let read() recognise headers that were mapped once
    // in the program.
    const MappingStore store(dataFolder);
    const Reading reading = read(std::move(sheet), ClassStyle::ofSchool(db), &store);
    // Any unrecognised header stops the job with status 1 before a plan is made; only the first
    // group of unmapped headers is shown, joined with " | ".
    if (!reading.unmapped().isEmpty()) {
        printError(QStringLiteral("--import-list: %1\nListenin sütun başlıkları tanınmadı: %2\n"
                                  "Sütunları bir kez programda eşleyin (ana pencerede sağ tık, "
                                  "SINIF LİSTESİ AL); eşleme saklanır ve bu komut da onu "
                                  "kullanır. Hiçbir şey değiştirilmedi.")
                       .arg(QDir::toNativeSeparators(file),
                            reading.unmapped().first().join(QStringLiteral(" | "))));
        return 1;
    }
    Options options;
    // The --sinif value, which is empty when none was given.
    options.onlyClass = className;
    const Plan plan = makePlan(db, reading, options);
    QStringList skipped;
    for (const Row &row : plan.rows) {
        if (row.action == Action::Skip)
            skipped << QStringLiteral("  %1. satır: %2").arg(row.sheetRow + 1).arg(row.reason);
    }
    // Also true when there are no rows at all (0 == 0); in either case nothing is applied and the
    // status is 1.
    if (plan.rows.size() == skipped.size()) {
        // There are three explanations. No rows with a class asked for names that class and the
        // classes found in the file. No rows otherwise says the file has no student rows. Rows
        // that were all skipped are listed with their reasons.
        QString why = plan.rows.isEmpty() && !className.isEmpty()
                          ? QStringLiteral("Dosyada %1 sınıfının öğrencisi yok (dosyadaki "
                                           "sınıflar: %2).")
                                .arg(className, plan.fileClasses.join(QStringLiteral(", ")))
                      : plan.rows.isEmpty() ? QStringLiteral("Dosyada öğrenci satırı bulunamadı.")
                                            : QStringLiteral("Hiçbir satır alınamadı:\n") +
                                                  skipped.join(QLatin1Char('\n'));
        printError(QStringLiteral("--import-list: %1\n%2\nHiçbir şey değiştirilmedi.")
                       .arg(QDir::toNativeSeparators(file), why));
        return 1;
    }
    // Only the plan's changes are applied. With 3 of 40 rows skipped, outcomeLines is told 3, and
    // those 3 rows are then listed under their own heading.
    const Outcome outcome = apply(db, dataFolder, changesOf(plan));
    QStringList lines = outcomeLines(outcome, int(skipped.size()));
    if (!skipped.isEmpty())
        lines << QStringLiteral("Atlanan satırlar:") << skipped;
    // All lines go out in a single write, joined by newlines.
    std::fprintf(stdout, "%s\n", lines.join(QLatin1Char('\n')).toUtf8().constData());
    return 0;
}

// Puts the checked backup in place of the data folder's data; what was done
// goes to standard output.
int restoreBackup(const QString &dataFolder, restore::Source &source)
{
    Tdatalar data(dataFolder);
    // restore::apply does the work; its result supplies the student count and the path where the
    // earlier data was saved, and both are printed.
    const restore::Result result = restore::apply(data, source);
    std::fprintf(stdout, "%s\n",
                 QStringLiteral("Yedek geri yüklendi: %1 (%2 öğrenci)\nVeri klasörü: %3\n"
                                "Geri yüklemeden önceki verilerin yedeği: %4")
                     .arg(QDir::toNativeSeparators(source.path()))
                     .arg(result.students)
                     .arg(QDir::toNativeSeparators(dataFolder),
                          QDir::toNativeSeparators(result.previousData))
                     .toUtf8()
                     .constData());
    return 0;
}

} // namespace

// --demo is not counted here, because a demo run goes on to open the windows.
bool isBatchMode(const StartupOptions &options)
{
    return !options.importParadox.isEmpty() || !options.restoreFile.isEmpty() ||
           !options.importList.isEmpty() || options.pdf.requested();
}

bool parseStartupOptions(const QStringList &arguments, StartupOptions &options, QString &error)
{
    // Starts at 1 to skip the program's own name. Each argument is offered to the PDF options
    // first: Taken means it belonged to them, and Failed means error has already been set.
    for (int i = 1; i < arguments.size(); ++i) {
        const batchpdf::Parse pdf = batchpdf::takeOption(arguments, i, options.pdf, error);
        if (pdf == batchpdf::Parse::Failed)
            return false;
        if (pdf == batchpdf::Parse::Taken)
            continue;
        const QString &a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            options.help = true;
        } else if (a == QLatin1String("--demo")) {
            options.demo = true;
        } else if (a == QLatin1String("--home")) {
            // The folder must be a non-empty next argument; a missing one is an error instead of a
            // fall-back to another base folder.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                error = QStringLiteral("--home seçeneğinden sonra bir klasör adı yazın.");
                return false;
            }
            // The pre-increment consumes the value, so the loop does not read it as an argument of
            // its own.
            options.home = arguments[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            // mid(7) drops the seven characters of "--home="; for example, "--home=okul" gives
            // "okul".
            options.home = a.mid(7);
            if (options.home.isEmpty()) {
                error = QStringLiteral("--home= seçeneğinden sonra bir klasör adı yazın.");
                return false;
            }
        } else if (a == QLatin1String("--restore") || a.startsWith(QLatin1String("--restore="))) {
            // Both forms share one error. "--restore" takes the next argument, or an empty string
            // when it is the last one; "--restore=" drops its ten characters with mid(10).
            options.restoreFile = a == QLatin1String("--restore")
                                      ? (i + 1 < arguments.size() ? arguments[++i] : QString())
                                      : a.mid(10);
            if (options.restoreFile.isEmpty()) {
                error = QStringLiteral("--restore seçeneğinden sonra geri yüklenecek yedek "
                                       "dosyasının adını yazın.");
                return false;
            }
        } else if (a == QLatin1String("--import-paradox")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                error = QStringLiteral("--import-paradox seçeneğinden sonra Paradox tablolarının "
                                       "bulunduğu klasörü yazın.");
                return false;
            }
            options.importParadox = arguments[++i];
        } else if (a == QLatin1String("--import-list")) {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                error = QStringLiteral("--import-list seçeneğinden sonra sınıf listesi dosyasının "
                                       "adını yazın.");
                return false;
            }
            options.importList = arguments[++i];
        } else if (a.startsWith(QLatin1Char('-'))) {
            error = QStringLiteral("Bilinmeyen seçenek: %1\n'velmora --help' ile seçenekleri "
                                   "görebilirsiniz.")
                        .arg(a);
            return false;
        } else {
            error = QStringLiteral("Beklenmeyen bağımsız değişken: %1").arg(a);
            return false;
        }
    }
    // --sinif names the class of whichever batch job it comes with.
    if (!options.importList.isEmpty()) {
        // --sinif is parsed as a PDF option. When it comes with --import-list and no PDF file,
        // form or number, it becomes the import's class and the PDF options return to their
        // defaults.
        if (options.pdf.classGiven && options.pdf.file.isEmpty() && options.pdf.form.isEmpty() &&
            !options.pdf.numberGiven) {
            options.importListClass = options.pdf.className;
            options.pdf = batchpdf::Options();
        }
        // Checked after that move, so a lone --sinif does not count as a second job.
        if (options.demo || !options.importParadox.isEmpty() || !options.restoreFile.isEmpty() ||
            options.pdf.requested()) {
            error = QStringLiteral("--import-list, --demo, --import-paradox, --restore ya da --pdf "
                                   "ile birlikte kullanılamaz.");
            return false;
        }
    }
    // A restore may not go with the demo or the old program's import; its clash with --pdf is
    // caught by the next check.
    if (!options.restoreFile.isEmpty() && (options.demo || !options.importParadox.isEmpty())) {
        error = QStringLiteral("--restore, --demo ya da --import-paradox ile birlikte "
                               "kullanılamaz.");
        return false;
    }
    // One job per run: a PDF is written from the data as it stands.
    if (options.pdf.requested() &&
        (options.demo || !options.importParadox.isEmpty() || !options.restoreFile.isEmpty())) {
        error = QStringLiteral("--pdf, --demo, --import-paradox ya da --restore ile birlikte "
                               "kullanılamaz.");
        return false;
    }
    // The import fills an empty folder with the tables it reads: the demo
    // school would be a second filling.
    if (!options.importParadox.isEmpty() && options.demo) {
        error = QStringLiteral("--import-paradox, --demo ile birlikte kullanılamaz.");
        return false;
    }
    // Once the pairwise checks pass, the PDF options' own checks give the final answer.
    return batchpdf::validate(options.pdf, error);
}

QString startupHelpText()
{
    // %1 is the default base folder in native form, and %2 is the PDF options' help text, inserted
    // just before --help.
    return QStringLiteral(
               "Kullanım: velmora [seçenekler]\n"
               "\n"
               "Velmora: sınıf öğretmenleri ve rehber öğretmenler için öğrenci bilgi programı.\n"
               "\n"
               "Seçenekler:\n"
               "  --home KLASÖR  Ana klasör olarak bu çalıştırma için KLASÖR'ü kullanır\n"
               "                 (varsayılan: %1). Veriler KLASÖR/Veriler içinde tutulur.\n"
               "                 VELMORA_HOME ortam değişkeni de aynı işi görür.\n"
               "  --demo         Boş bir veri klasörünü örnek bir okulla (sınıflar, öğretmenler,\n"
               "                 300 öğrenci) doldurur, sonra programı açar. Klasörde öğrenci,\n"
               "                 sınıf ya da öğretmen varsa hiçbir şeyi değiştirmez ve çıkar.\n"
               "  --restore DOSYA\n"
               "                 Yedek DOSYA'yı pencere açmadan geri yükler: dosyayı denetler,\n"
               "                 şu anki verilerin yedeğini Veriler/Yedekler içine alır, sonra\n"
               "                 DOSYA'daki verileri yerine koyar ve yapılanı yazar. Bozuk ya da\n"
               "                 Velmora'ya ait olmayan bir dosyada hiçbir şeyi değiştirmez.\n"
               "  --import-paradox KLASÖR\n"
               "                 Eski programın KLASÖR'deki Paradox tablolarını (Veriler.DB,\n"
               "                 Okul_Blg.db, Siniflar.db, ogretmenler.db, yilsonu.db) boş veri\n"
               "                 klasörüne aktarır, tablo başına okunan, aktarılan ve ayrılan\n"
               "                 kayıt sayılarını yazar ve çıkar. Aktarılamayan kayıtlar\n"
               "                 Veriler/aktarim-<tarih-saat>.txt raporunda listelenir.\n"
               "  --import-list DOSYA [--sinif SINIF]\n"
               "                 e-Okul'un sınıf listesini (.xls, .xlsx ya da CSV) pencere\n"
               "                 açmadan alır: yeni öğrencileri ekler, kayıtlı öğrencilerin boş\n"
               "                 alanlarını doldurur (farklı kayıtlı değerler korunur), eksik\n"
               "                 sınıfları ve sınıf öğretmenlerini kaydeder. Önce verilerin\n"
               "                 yedeğini alır; sayıları ve atlanan satırları nedenleriyle\n"
               "                 yazar. --sinif ile yalnızca o sınıf alınır; dosyada sınıfı\n"
               "                 belli olmayan öğrenciler o sınıfa yazılır. Dosya okunamazsa\n"
               "                 hiçbir şeyi değiştirmez.\n"
               "%2"
               "  --help         Bu yardımı gösterir.\n")
        .arg(QDir::toNativeSeparators(AppPaths::defaultBase()), batchpdf::helpText());
}

void installTurkishTranslations(QApplication &application)
{
    // The default locale becomes Turkish even when no translation catalogue is found.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto *translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The translator is owned by the application; when Qt's Turkish catalogue cannot be loaded
    // from Qt's translations folder, it is deleted at once instead of being installed empty.
    if (translator->load(QStringLiteral("qtbase_tr"), folder))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

int runProgram(QApplication &application, const StartupOptions &options)
{
    // The folders are resolved once, and every mode below works on paths.data().
    const AppPaths paths = AppPaths::resolve(options.home);
    // Reads the data folder and makes none.
    if (options.pdf.requested())
        return batchpdf::run(paths.data(), options.pdf);

    // A backup to restore is checked before the data folder is touched.
    std::unique_ptr<restore::Source> backupToRestore;
    // The backup is opened and checked while nothing else has happened, so a broken file exits
    // with status 1 before the data folder is prepared or locked.
    if (!options.restoreFile.isEmpty()) {
        try {
            backupToRestore = std::make_unique<restore::Source>(options.restoreFile);
        } catch (const EngineError &e) {
            printError(e.message());
            return 1;
        }
    }

    // The lock file lives in the folder: it is made (owner-only) first.
    try {
        prepareDataFolder(paths.data());
    } catch (const EngineError &e) {
        printError(e.message());
        // Dialogs appear only when the windows would have opened; batch runs report on standard
        // error alone.
        if (!isBatchMode(options))
            messages().error(e.message());
        return 1;
    }

    // One program per data folder: a second one leaves the folder untouched.
    FolderLock lock(QDir(paths.data()).filePath(QStringLiteral(".velmora.lock")));
    // Uses tryLock's default wait of 100 ms for a program that is ending.
    const FolderLock::Result locked = lock.tryLock();
    if (locked != FolderLock::Result::Locked) {
        const LockRefusal refusal = lockRefusal(locked, paths.data());
        printError(refusal.text);
        if (isBatchMode(options))
            return refusal.status;
        // A folder held by another program is shown as a notice with status 3; an unwritable
        // folder or any other failure is shown as an error with status 1.
        if (refusal.status == 3)
            messages().notice(refusal.text);
        else
            messages().error(refusal.text);
        return refusal.status;
    }

    try {
        // parseStartupOptions refuses any two of these together, so at most one branch runs; it
        // returns its status while the lock is still held, and the lock is released as the
        // function returns.
        if (backupToRestore)
            return restoreBackup(paths.data(), *backupToRestore);
        if (!options.importParadox.isEmpty())
            return importParadox(paths.data(), options.importParadox);
        if (!options.importList.isEmpty())
            return importList(paths.data(), options.importList, options.importListClass);
        if (options.demo) {
            // This data module lives only inside this block, so it is closed before AppContext
            // opens the data folder again for the windows.
            Tdatalar data(paths.data());
            // When demodata::hasData finds data, the folder is left unchanged and the run ends
            // with status 2 without opening the windows.
            if (demodata::hasData(data)) {
                printError(
                    QStringLiteral("--demo (%1): %2")
                        .arg(QDir::toNativeSeparators(paths.data()), demodata::notEmptyText()));
                return 2;
            }
            demodata::fill(data);
        }
        // Constructed only after the lock and any demo filling; an EngineError from its
        // constructor is caught below.
        AppContext context(paths);
        help::install(application);
        // Closing the main window ends the program, whatever else is open.
        EndWithWindow end(context.frm_anasayfa);
        context.frm_anasayfa->show();
        // The warning is shown after the main window, and only when the data module reports a
        // non-empty upgrade notice.
        if (!context.datalar->upgradeNotice().isEmpty())
            messages().warning(context.datalar->upgradeNotice());
        // The start-up benchmark times the program until its event loop
        // first turns: it says so on standard output then, and ends.
        if (qEnvironmentVariableIsSet("VELMORA_QUIT_AT_EVENT_LOOP"))
            QTimer::singleShot(0, &application, [] {
                // Flushed at once, so a process reading the pipe sees "ready" before the program
                // quits.
                std::fputs("ready\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        // exec() returns when the loop is quit, by EndWithWindow or the benchmark timer; its value
        // becomes the exit status, after which the filter, the context and the lock are destroyed
        // in reverse order.
        return application.exec();
    } catch (const EngineError &e) {
        // An EngineError from a batch job or from building the windows ends the run with status 1;
        // the lock is still held while the message is shown.
        printError(e.message());
        if (!isBatchMode(options))
            messages().error(e.message());
        return 1;
    }
}
