#pragma once

#include <QIcon>
#include <QString>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The look and the texts the school, classes and teachers windows share.
namespace referencelook {

inline const QString saveCaption = QStringLiteral("Kaydet\r\n[F4]");
inline const QString backCaption = QStringLiteral("Geri Dön...\r\n[F12]");
inline const QString deleteCaption = QStringLiteral("UYARI");
inline const QString deleteQuestion =
    QStringLiteral("Aktif kayıt silinecek.\r\r\nonaylıyormusunuz...");

// Field captions in bold, as on the entry window's pages.
void boldLabel(QLabel *label);

// A command button with a two-line caption ("Kaydet\r\n[F4]") and a picture.
// Enter in a box never presses it: these windows have no default button.
QPushButton *commandButton(const char *name, const QString &caption, const QIcon &icon,
                           QWidget *parent);

// A toolbar button that shows only its picture; the hint names the command.
QToolButton *toolbarButton(const char *name, const QString &hint, const QIcon &icon,
                           QWidget *parent);

} // namespace referencelook
