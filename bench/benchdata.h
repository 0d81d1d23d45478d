#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The student files the benchmarks run on: a realistic school of a given size,
// made once with raw SQL in one transaction and kept under /tmp between runs.
namespace benchdata {

// Data folder holding the database of `students` students; made when missing.
QString folderFor(int students);
// The same over the given classes: the first `firstClassSize` students in the
// first class, the others at random in the rest.
QString folderFor(int students, const QStringList &classes, int firstClassSize);

// The 24 classes, "9-A" to "12-F".
QStringList classNames();

// School numbers of the generated students, in the order they were added.
std::vector<double> schoolNumbers(int students);

// The school sizes named in VELMORA_BENCH_SIZES (1000,10000), else `defaults`.
std::vector<int> sizesToRun(std::vector<int> defaults);

} // namespace benchdata
