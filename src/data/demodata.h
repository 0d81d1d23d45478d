#pragma once

#include <QString>

class Tdatalar;

// A small realistic school for trying the program: the school's details,
// classes with a teacher each, and a few hundred students with Turkish names
// and every kind of field filled in varied ways.
namespace demodata {

// True when the data folder holds any student, class or teacher.
bool hasData(Tdatalar &data);

// Why a folder with data is not filled.
QString notEmptyText();

// Fills an empty data folder. The same seed gives the same school.
void fill(Tdatalar &data, int students = 300, unsigned seed = 2026);

} // namespace demodata
