/*
 * Writes rows as a semicolon-separated CSV file, one row at a time. A Rows source hands each row
 * over as cells that are already formatted and quoted. GridRows reads a grid's dataset directly,
 * and StatementRows runs a read-only SQL statement once more. write adds the byte-order mark and
 * the title row, then sends rows out in blocks of 256 and calls the progress callback after each
 * block. writeFile wraps this in a QSaveFile that is committed only on success. exportRows runs
 * the whole command in order: chooseFile, then a Progress window once the row count passes
 * progressFrom, then writeFile, then tellResult.
 */
#include "dbui/csvexport.h"

#include "dataset/database.h"
#include "dataset/dataset.h"
#include "dataset/engineerror.h"
#include "dataset/fieldformat.h"
#include "dataset/privatefile.h"
#include "dataset/statement.h"
#include "dbui/dbgrid.h"
#include "dbui/messages.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

namespace csvexport {

namespace {

// Turns a double into cell text. A value that is not finite (NaN or infinity) gives an empty cell.
QString numberText(double d)
{
    if (!std::isfinite(d))
        return QString();
    // Any whole value under 1e15 in size is below 2^53, so the qint64 conversion keeps every
    // digit; 42.0 is written as 42.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    // Written out in decimals, never with an exponent (1E-07), which a
    // spreadsheet does not take for the same number.
    QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // The Turkish group separator is a dot, so without this option 1234567.5 would come out as
    // 1.234.567,5 rather than 1234567,5.
    turkish.setNumberOptions(QLocale::OmitGroupSeparator);
    return turkish.toString(d, 'f', QLocale::FloatingPointShortest);
}

// Only a text of exactly ten characters that matches yyyy-MM-dd and is a real date becomes
// dd.MM.yyyy; 9999-99-99 matches the pattern but is no valid date, so it is returned unchanged.
QString isoDateText(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (text.size() != 10 || !iso.match(text).hasMatch())
        return text;
    const QDate d = QDate::fromString(text, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : text;
}

// Reads the dataset by view row, not through the model, so rows the grid has not fetched yet are
// still written. Titles and field indexes come from the model's resolved columns. The row count is
// taken once, after a resync, so rows added later are not exported.
class GridRows : public Rows {
public:
    explicit GridRows(DBGrid *grid) : m_dataset(grid->dataset())
    {
        const DatasetGridModel *model = grid->gridModel();
        for (int c = 0; c < model->columnCount(); ++c) {
            m_titles << model->column(c).title;
            m_fields << model->fieldIndex(c);
        }
        m_dataset->resyncIfStale();
        m_count = m_dataset->viewRowCount();
    }
    QStringList titles() const override { return m_titles; }
    qint64 count() const override { return m_count; }
    // Each cell is formatted by its field type, and only textual fields get the formula
    // apostrophe; next returns false once m_row reaches the count taken at construction.
    bool next(QStringList &cells) override
    {
        if (m_row >= m_count)
            return false;
        cells.clear();
        for (int f : m_fields)
            cells << quoted(fieldText(m_dataset->field(f), m_dataset->cellValue(m_row, f)),
                            m_dataset->field(f).isTextual());
        ++m_row;
        return true;
    }

private:
    // Not owned; the dataset must stay alive while rows are read.
    Dataset *m_dataset;
    QStringList m_titles;
    QList<int> m_fields;
    int m_count = 0;
    int m_row = 0;
};

// Compiles the SQL on a Statement of its own and refuses a statement that is not read-only before
// any step, so a statement that changes records never runs here. count() is -1 because the rows
// are known only as they are stepped.
class StatementRows : public Rows {
public:
    StatementRows(Database &db, const QString &sql)
        : m_statement(std::make_unique<Statement>(db, sql))
    {
        if (!m_statement->isReadOnly())
            throw EngineError(QStringLiteral(
                "İşlem durduruldu.\r\n\r\nBu SQL kayıtları değiştirdiği için dışa aktarmak "
                "üzere yeniden çalıştırılamaz. Aynı satırları bir SELECT ile getirip öyle dışa "
                "aktarın."));
        for (int c = 0; c < m_statement->columnCount(); ++c)
            m_titles << m_statement->columnName(c);
    }
    QStringList titles() const override { return m_titles; }
    qint64 count() const override { return -1; }
    bool next(QStringList &cells) override
    {
        // Once step finds no more rows, m_done stops any further stepping, and the statement is
        // reset on this and every later call.
        if (m_done || !m_statement->step()) {
            m_done = true;
            m_statement->reset();
            return false;
        }
        cells.clear();
        for (int c = 0; c < m_titles.size(); ++c) {
            const QVariant v = m_statement->value(c);
            // Only string values get formula protection; a number such as -5 arrives as an integer
            // type, so its minus sign is left alone.
            cells << quoted(cellText(v), v.typeId() == QMetaType::QString);
        }
        return true;
    }

private:
    std::unique_ptr<Statement> m_statement;
    QStringList m_titles;
    bool m_done = false;
};

// Falls back to the home folder when the Documents location is missing.
QString defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace

std::unique_ptr<Rows> gridRows(DBGrid *grid)
{
    return std::make_unique<GridRows>(grid);
}

std::unique_ptr<Rows> statementRows(Database &db, const QString &sql)
{
    return std::make_unique<StatementRows>(db, sql);
}

// Chosen by the variant's own type. Null and invalid values give an empty cell, and bytes become
// lowercase hex: the bytes 0x01 0xFF give 01ff. Any other value goes through its string form, so
// an ISO date held as text also reads as dd.MM.yyyy.
QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return isoDateText(value.toString());
    }
}

// Chosen by the field's declared type rather than the variant's type, so a Long stored as text
// still goes through numberText; the return after the switch covers a type value outside the
// listed cases.
QString fieldText(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (field.type) {
    case FieldType::Logical:
        return fieldformat::boolText(field, value.toBool());
    case FieldType::Date:
        return fieldformat::displayText(field, value);
    case FieldType::Float:
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::AutoInc:
        return numberText(value.toDouble());
    case FieldType::Text:
    case FieldType::Memo:
        return value.toString();
    }
    return value.toString();
}

// Works in two steps. First, text beginning with =, +, -, @, a tab or a CR gets an apostrophe in
// front: =SUM(A1) becomes '=SUM(A1). Then a cell holding ;, a quote or a line break, or one that
// starts or ends with whitespace, has its quotes doubled and is wrapped in quotes: a"b;c becomes
// "a""b;c". Because the apostrophe is added first, it lands inside the quotes.
QString quoted(const QString &cell, bool text)
{
    QString c = cell;
    if (text && !c.isEmpty()) {
        const QChar first = c[0];
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
            first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r'))
            c.prepend(QLatin1Char('\''));
    }
    if (c.contains(QLatin1Char(';')) || c.contains(QLatin1Char('"')) ||
        c.contains(QLatin1Char('\n')) || c.contains(QLatin1Char('\r')) ||
        (!c.isEmpty() && (c.front().isSpace() || c.back().isSpace()))) {
        c.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + c + QLatin1Char('"');
    }
    return c;
}

qint64 write(QIODevice &out, Rows &rows, const std::function<bool(qint64)> &progress)
{
    // Every line goes out as UTF-8, and a short write throws with the device's error text.
    auto put = [&](const QString &line) {
        const QByteArray bytes = line.toUtf8();
        if (out.write(bytes) != bytes.size())
            throw EngineError(QStringLiteral("Dosya yazılamadı: %1. Diskte yer olduğunu ve yazma "
                                             "izninizi denetleyin.")
                                  .arg(out.errorString()));
    };
    out.write("\xEF\xBB\xBF");
    QStringList titles;
    for (const QString &t : rows.titles())
        titles << quoted(t, true);
    // Titles are always quoted as text, so a title beginning with - is protected too.
    put(titles.join(QLatin1Char(';')) + QStringLiteral("\r\n"));
    QStringList cells;
    QString block;
    qint64 done = 0;
    while (rows.next(cells)) {
        block += cells.join(QLatin1Char(';'));
        block += QStringLiteral("\r\n");
        ++done;
        // Rows are flushed and reported every 256 rows. With 600 rows, progress hears 256, 512 and
        // finally 600.
        if (done % 256 == 0) {
            put(block);
            block.clear();
            // A stop leaves the rows written so far on the device; writeFile throws them away.
            if (progress && !progress(done))
                return -1;
        }
    }
    put(block);
    // Progress is called once more at the end, even for zero rows, so the caller sees the final
    // count.
    if (progress && !progress(done))
        return -1;
    return done;
}

// QSaveFile writes to a temporary file and replaces `path` only on commit. On an exception or a
// stop, cancelWriting ensures commit is never tried and the temporary file is dropped.
qint64 writeFile(const QString &path, Rows &rows, const std::function<bool(qint64)> &progress)
{
    QSaveFile file(path);
    if (!privatefile::open(file))
        throw EngineError(QStringLiteral("%1\nDosya yazılamadı: %2. Başka bir klasör seçin ya da "
                                         "yazma izninizi denetleyin.")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    qint64 written = -1;
    try {
        written = write(file, rows, progress);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (written < 0) {
        file.cancelWriting();
        return -1;
    }
    if (!file.commit())
        throw EngineError(QStringLiteral("%1\nDosya yazılamadı: %2.")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    return written;
}

// Opens a save dialog in the Documents folder that adds .csv when no suffix is typed. Any answer
// other than Yes to the replace question gives an empty path, just as cancelling does.
QString chooseFile(QWidget *parent, const QString &suggestedName)
{
    QFileDialog chooser(parent, QStringLiteral("Dışa Aktar (CSV)"),
                        QDir(defaultFolder()).filePath(suggestedName),
                        QStringLiteral("CSV dosyaları (*.csv);;Bütün dosyalar (*)"));
    chooser.setObjectName(QStringLiteral("CsvKaydet"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setDefaultSuffix(QStringLiteral("csv"));
    // The replacing question goes through the program's own message service.
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return QString();
    const QString path = chooser.selectedFiles().first();
    if (QFileInfo::exists(path) &&
        messages().ask(QStringLiteral("DİKKAT"),
                       QStringLiteral("%1 dosyası zaten var.\r\n\r\nÜzerine yazılsın mı?")
                           .arg(QDir::toNativeSeparators(path)),
                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return QString();
    return path;
}

Progress::Progress(QWidget *parent, qint64 total) : m_parent(parent), m_total(total) {}

Progress::~Progress() = default;

// Does nothing when the dialog is already shown. A known total sets the range 0..total, capped at
// INT_MAX because QProgressDialog takes an int. An unknown total uses the range 0..0, which shows
// a busy bar, and puts the running count in the label instead.
void Progress::show()
{
    if (m_dialog)
        return;
    const bool known = m_total > 0;
    m_dialog = std::make_unique<QProgressDialog>(
        known ? QStringLiteral("Kayıtlar dışa aktarılıyor...") : unknownCountText(0),
        QStringLiteral("Durdur"), 0, known ? int(qMin<qint64>(m_total, INT_MAX)) : 0, m_parent);
    m_dialog->setObjectName(QStringLiteral("CsvIlerleme"));
    m_dialog->setWindowTitle(QStringLiteral("Dışa Aktar (CSV)"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // Shows the dialog at once, and keeps reaching the maximum from hiding or resetting it before
    // close().
    m_dialog->setMinimumDuration(0);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_dialog->show();
}

void Progress::close()
{
    m_dialog.reset();
}

bool Progress::isShown() const
{
    return m_dialog != nullptr;
}

// Does nothing before show(). A known total moves the bar; otherwise the label is rewritten with
// the count.
void Progress::setDone(qint64 done)
{
    if (!m_dialog)
        return;
    if (m_total > 0)
        m_dialog->setValue(int(qMin<qint64>(done, INT_MAX)));
    else
        m_dialog->setLabelText(unknownCountText(done));
}

// False while the dialog has never been shown.
bool Progress::wasStopped() const
{
    return m_dialog && m_dialog->wasCanceled();
}

QString Progress::unknownCountText(qint64 done)
{
    return QStringLiteral("Kayıtlar dışa aktarılıyor... %1 kayıt yazıldı.\r\nKaç kayıt olduğu "
                          "bilinmiyor: son kayıt yazılana ya da Durdur'a basılana dek sürer.")
        .arg(done);
}

void tellResult(qint64 written, const QString &path)
{
    // A negative count means the user stopped the export, so no file name is given.
    if (written < 0) {
        messages().notice(QStringLiteral("Dışa aktarma durduruldu; dosya yazılmadı."));
        return;
    }
    messages().notice(QStringLiteral("%1 kayıt dışa aktarıldı:\r\n%2")
                          .arg(written)
                          .arg(QDir::toNativeSeparators(path)));
}

// The file is chosen before any row is read. A known count over progressFrom shows the bar at
// once. Otherwise the callback shows it when the count passes progressFrom; with 256-row blocks
// that first happens at 2048.
void exportRows(QWidget *parent, Rows &rows, const QString &suggestedName)
{
    const QString path = chooseFile(parent, suggestedName);
    if (path.isEmpty())
        return;
    const qint64 total = rows.count();
    Progress bar(parent, total);
    if (total > progressFrom)
        bar.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint64 written = -1;
    try {
        written = writeFile(path, rows, [&](qint64 done) {
            if (done > progressFrom)
                bar.show();
            // Until the bar is shown, the callback returns without processing events, so a small
            // export does not run the event loop.
            if (!bar.isShown())
                return true;
            bar.setDone(done);
            // Processing events is what lets a click on Durdur arrive; wasStopped then returns
            // true and write returns -1.
            QCoreApplication::processEvents();
            return !bar.wasStopped();
        });
    } catch (...) {
        // The wait cursor is restored on the failing path too, before the error is passed on.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    bar.close();
    tellResult(written, path);
}

} // namespace csvexport
