/*
 * Prints a chosen form to a PDF file from the command line, without opening a window. The caller
 * offers each argument to takeOption, which takes the four options it knows and reports the rest
 * as not its own; validate then checks the options as a whole, and run must only follow a
 * successful validate. run opens the data folder, narrows the student dataset to the class or
 * school number asked for, sorts it by class and then school number, prepares the form's report
 * and writes its pages to the file, printing the page count to standard output or a message to
 * standard error with exit code 1.
 */
#include "reports/batchpdf.h"

#include "data/datalar.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/filterexpression.h"
#include "reportengine/pagelist.h"
#include "reportengine/pagepainter.h"
#include "reportengine/report.h"
#include "reports/formtable.h"
#include "reports/raporlar.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace batchpdf {

namespace {

QStringList formNames()
{
    return forms::ids();
}

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// Accepts only integers from 0 to 2147483647: "-5", "12a" and an empty text are refused.
bool isWholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok && n >= 0 && n <= 2147483647LL;
}

} // namespace

// Built from forms::all(), so each form in the table is listed with its caption, and forms that
// print no records are marked as one blank page.
QString helpText()
{
    // The forms as the forms table lists them, so a new form is named here
    // with no further change.
    QStringList names;
    for (const forms::Form &form : forms::all()) {
        names << QStringLiteral("%1 (%2%3)")
                     .arg(form.id, form.caption,
                          form.printsRecords ? QString()
                                             : QStringLiteral("; boş form, her zaman tek sayfa"));
    }
    // All names but the last are joined by commas and the last is added after " ya da ": A, B and
    // C give "A, B ya da C"; a single form appears alone.
    QString list = names.mid(0, names.size() - 1).join(QStringLiteral(", "));
    if (names.size() > 1)
        list += QStringLiteral(" ya da ");
    list += names.last();
    const QString text = QStringLiteral("Pencere açmadan formları DOSYA adlı PDF'e yazar: bütün "
                                        "öğrenciler (ya da bir sınıf, ya da bir öğrenci) sınıf ve "
                                        "okul numarası sırasıyla, her öğrenci bir sayfa. FORM: ") +
                         list +
                         QStringLiteral(". Sayfa sayısını yazar; bir hata olursa hiçbir dosya "
                                        "yazmaz.");
    // Words wrapped under the option, as the other options' texts are.
    const QString indent(17, QLatin1Char(' '));
    QString out = QStringLiteral("  --pdf DOSYA --form FORM [--sinif SINIF] [--okul-no NO]\n");
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Words wrap at 66 characters after a 17-space indent; a word longer than that still gets
        // a line of its own.
        if (!line.isEmpty() && line.size() + 1 + word.size() > 66) {
            out += indent + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    out += indent + line + QLatin1Char('\n');
    return out;
}

// Takes both "--pdf FILE" and "--pdf=FILE"; in the first form i is moved onto the value, so the
// caller's loop skips it. A later repeat of an option replaces the earlier value.
Parse takeOption(const QStringList &arguments, int &i, Options &options, QString &error)
{
    const QString &a = arguments[i];
    const struct {
        const char *name;
        QString *value;
        bool *given;
    } known[] = {
        {"--pdf", &options.file, nullptr},
        {"--form", &options.form, nullptr},
        {"--sinif", &options.className, &options.classGiven},
        {"--okul-no", &options.schoolNo, &options.numberGiven},
    };
    // Only an exact name or the name followed by "=" matches, so "--pdfx" is left to the caller as
    // NotMine.
    for (const auto &k : known) {
        const QString name = QString::fromLatin1(k.name);
        QString value;
        if (a == name) {
            if (i + 1 >= arguments.size()) {
                error = QStringLiteral("%1 seçeneğinden sonra bir değer yazın.").arg(name);
                return Parse::Failed;
            }
            value = arguments[++i];
        } else if (a.startsWith(name + QLatin1Char('='))) {
            value = a.mid(name.size() + 1);
        } else {
            continue;
        }
        // The value is stored trimmed, and a value of only spaces fails rather than being stored
        // empty.
        if (value.trimmed().isEmpty()) {
            error = QStringLiteral("%1 seçeneğinin değeri boş olamaz.").arg(name);
            return Parse::Failed;
        }
        *k.value = value.trimmed();
        // Only the class and school-number options record that they were given; file and form are
        // judged by being non-empty.
        if (k.given)
            *k.given = true;
        return Parse::Taken;
    }
    return Parse::NotMine;
}

bool validate(const Options &options, QString &error)
{
    // When options.requested() is false, nothing here applies and the program goes on normally.
    if (!options.requested())
        return true;
    if (options.file.isEmpty()) {
        error = QStringLiteral("--form, --sinif ve --okul-no yalnızca --pdf DOSYA ile birlikte "
                               "kullanılır.");
        return false;
    }
    if (options.form.isEmpty()) {
        error = QStringLiteral("--pdf ile hangi formun yazılacağını --form ile seçin (%1).")
                    .arg(formNames().join(QStringLiteral(", ")));
        return false;
    }
    // The form must be one that forms::ids() lists; run looks it up with forms::byId and relies on
    // this check.
    if (!formNames().contains(options.form)) {
        error = QStringLiteral("Bilinmeyen form: %1\n--form şunlardan biri olmalı: %2.")
                    .arg(options.form, formNames().join(QStringLiteral(", ")));
        return false;
    }
    if (options.numberGiven && !isWholeNumber(options.schoolNo)) {
        error = QStringLiteral("--okul-no bir tam sayı olmalı: %1").arg(options.schoolNo);
        return false;
    }
    return true;
}

int run(const QString &folder, const Options &options)
{
    // The folder counts as a data folder only when the database file is present in it.
    const QString database = QDir(folder).filePath(Tdatalar::databaseFileName());
    if (!QFileInfo(database).isFile()) {
        printError(QStringLiteral("Veri klasörü bulunamadı: %1\nVelmora'yı bir kez açarak klasörü "
                                  "oluşturun ya da --home ile verilerin olduğu klasörü gösterin.")
                       .arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    try {
        Tdatalar data(folder);
        Dataset *students = data.TKayitlar;
        QStringList terms;
        if (options.classGiven)
            terms << QStringLiteral("[OB_SINIFI] = %1")
                         .arg(FilterExpression::quote(options.className));
        // The number goes into the filter through toLongLong, so "007" filters on 7.
        if (options.numberGiven)
            terms << QStringLiteral("[OB_OKUL_NO] = %1").arg(options.schoolNo.toLongLong());
        // With both options the terms are combined as "(class term) AND (number term)"; the match
        // ignores case.
        if (!terms.isEmpty()) {
            students->setFilterOptions(Dataset::FoCaseInsensitive);
            students->setFilter(QLatin1Char('(') + terms.join(QStringLiteral(") AND (")) +
                                QLatin1Char(')'));
            students->setFiltered(true);
        }
        // Sorted by class, then school number, which gives the page order of the PDF.
        students->setIndexFieldNames(QStringLiteral("OB_SINIFI;OB_OKUL_NO"));

        // A blank form (the identity card copy): any selection, even none, gives
        // its page.
        const forms::Form *chosen = forms::byId(options.form);
        const bool blank = !chosen->printsRecords;
        // A blank form still prints its page when no option narrows the students, even with no
        // records; any other empty result stops before a file is written.
        if (students->recordCount() == 0 && (!blank || !terms.isEmpty())) {
            QString why;
            if (options.numberGiven && options.classGiven)
                why = QStringLiteral("%1 sınıfında %2 okul numaralı öğrenci bulunamadı.")
                          .arg(options.className, options.schoolNo);
            else if (options.numberGiven)
                why = QStringLiteral("%1 okul numaralı öğrenci bulunamadı.").arg(options.schoolNo);
            else if (options.classGiven)
                why = QStringLiteral("%1 sınıfında kayıtlı öğrenci bulunamadı. Sınıf adını "
                                     "denetleyin.")
                          .arg(options.className);
            else
                why = QStringLiteral("Hiçbir kayıtlı öğrenci bulunamadı.");
            printError(QStringLiteral("İşlem durduruldu. ") + why);
            return 1;
        }

        Tfrm_raporlartoplu reports(students);
        report::Report *form = reports.report(chosen->id);
        report::PageList *pages = form->prepare();
        report::pagepainter::writePdfFile(*pages, options.file);
        // The page count goes to standard output and is flushed at once, so a calling script reads
        // it even if the process is killed afterwards.
        std::fprintf(stdout, "%d\n", pages->pageCount());
        std::fflush(stdout);
        return 0;
    } catch (const EngineError &e) {
        printError(e.message());
        return 1;
    }
}

} // namespace batchpdf
