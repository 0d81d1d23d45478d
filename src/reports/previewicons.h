#pragma once

#include <QIcon>

// Pictures of the preview windows' toolbar buttons, drawn in code.
namespace previewicons {

QIcon firstPage();
QIcon previousPage();
QIcon nextPage();
QIcon lastPage();
QIcon print();
QIcon actualSize();
QIcon zoomIn();
QIcon zoomOut();
QIcon saveReport();
QIcon openReport();
QIcon pdf();
QIcon printerSetup();
QIcon exit();

} // namespace previewicons
