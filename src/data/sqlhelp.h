#pragma once

#include <QString>

// The SQL help text written as "yardim" into a fresh data folder: how to query
// and change the student table, with the real field names.
QString defaultSqlHelpText();
