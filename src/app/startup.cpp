#include "app/startup.h"

#include "app/anasayfa.h"
#include "app/context.h"
#include "data/datalar.h"
#include "data/demodata.h"
#include "dataset/engineerror.h"
#include "dbui/messages.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QTranslator>
#include <cstdio>

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

bool parseStartupOptions(const QStringList &arguments, StartupOptions &options, QString &error)
{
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
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                error = QStringLiteral("--home seçeneğinden sonra bir klasör adı yazın.");
                return false;
            }
            options.home = arguments[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            options.home = a.mid(7);
            if (options.home.isEmpty()) {
                error = QStringLiteral("--home= seçeneğinden sonra bir klasör adı yazın.");
                return false;
            }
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
    return batchpdf::validate(options.pdf, error);
}

QString startupHelpText()
{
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
        "%2"
        "  --help         Bu yardımı gösterir.\n")
        .arg(QDir::toNativeSeparators(AppPaths::defaultBase()), batchpdf::helpText());
}

void installTurkishTranslations(QApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto *translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qtbase_tr"), folder))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

int runProgram(QApplication &application, const StartupOptions &options)
{
    const AppPaths paths = AppPaths::resolve(options.home);
    if (options.pdf.requested())
        return batchpdf::run(paths, options.pdf);

    if (!QDir().mkpath(paths.data())) {
        const QString text = QStringLiteral("Veri klasörü oluşturulamadı: %1\nÜst klasörün yazma "
                                            "iznini denetleyin ya da --home ile başka bir klasör "
                                            "gösterin.")
                                 .arg(QDir::toNativeSeparators(paths.data()));
        printError(text);
        messages().error(text);
        return 1;
    }
    QFile::setPermissions(paths.data(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // One program per data folder: a second one leaves the folder untouched.
    const QString lockFile = QDir(paths.data()).filePath(QStringLiteral(".velmora.lock"));
    QLockFile lock(lockFile);
    lock.setStaleLockTime(0);
    const bool locked = lock.tryLock(100);
    if (locked)
        QFile::setPermissions(lockFile, QFile::ReadOwner | QFile::WriteOwner);
    if (!locked) {
        const QString text = QStringLiteral("Velmora bu veri klasörüyle zaten çalışıyor:\n%1\n\n"
                                            "Açık olan programı kullanın.")
                                 .arg(QDir::toNativeSeparators(paths.data()));
        printError(text);
        messages().notice(text);
        return 3;
    }

    try {
        if (options.demo) {
            Tdatalar data(paths.data());
            if (demodata::hasData(data)) {
                printError(QStringLiteral("--demo (%1): %2")
                               .arg(QDir::toNativeSeparators(paths.data()), demodata::notEmptyText()));
                return 2;
            }
            demodata::fill(data);
        }
        AppContext context(paths);
        context.frm_anasayfa->show();
        return application.exec();
    } catch (const EngineError &e) {
        printError(e.message());
        messages().error(e.message());
        return 1;
    }
}
