#pragma once

#include <QString>
#include <QStringList>


// The forms written to a PDF from the command line, with no window:
//   velmora --pdf FILE --form tanima|gozlem|cuzdan [--sinif CLASS] [--okul-no N]
// Every student (or one class, or one student) in class and school-number
// order; the identity card copy is one blank page whatever is selected.
namespace batchpdf {

struct Options {
    QString file;
    QString form;
    QString className;
    QString schoolNo;
    bool classGiven = false;
    bool numberGiven = false;

    bool requested() const
    {
        return !file.isEmpty() || !form.isEmpty() || classGiven || numberGiven;
    }
};

enum class Parse { NotMine, Taken, Failed };

// Takes the option at arguments[i] (and its value) when it is one of these;
// `error` says what is wrong with it.
Parse takeOption(const QStringList &arguments, int &i, Options &options, QString &error);
// Checks the options taken as a whole; false with a Turkish reason.
bool validate(const Options &options, QString &error);
QString helpText();

// Writes the PDF. Messages go to standard error, the page count to standard
// output; returns the exit status. Nothing is written on a failure.
int run(const QString &dataFolder, const Options &options);

} // namespace batchpdf
