/*
 * Helpers for combo boxes. A shared proxy style changes only the popup hint, and setUpDataBox
 * pairs it with a focus policy of click or Tab. paintAsEntryBox draws a box that cannot be typed
 * into with the editable look. wheelMayChange lets a box's wheel handler pass the event on unless
 * the box holds the focus.
 */
#include "dbui/listpopup.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

namespace dbui_detail {

namespace {

class DropDownListStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Returning 0 for SH_ComboBox_Popup makes the box use a plain list popup instead of the
        // style's own one.
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void useDropDownList(QComboBox *box)
{
    // One proxy per application style; boxes made under an earlier style keep
    // theirs.
    static QPointer<DropDownListStyle> style;
    static QString madeFor;
    const QString current = QApplication::style()->name();
    // A new proxy is made when there is none yet, when it was deleted, or when the application
    // style's name has changed. It wraps a fresh instance of the current style, which the proxy
    // owns.
    if (!style || madeFor != current) {
        style = new DropDownListStyle(QStyleFactory::create(current));
        // Parented to the application so that it lives as long as the application; the QPointer
        // turns null if it is deleted.
        style->setParent(qApp);
        madeFor = current;
    }
    box->setStyle(style);
}

void setUpDataBox(QComboBox *box)
{
    useDropDownList(box);
    box->setFocusPolicy(Qt::StrongFocus);
}

void paintAsEntryBox(QComboBox *box, const QStyleOptionComboBox &option)
{
    QStylePainter painter(box);
    painter.setPen(box->palette().color(QPalette::Text));
    // The frame and arrow of an editable box, the text of a list.
    QStyleOptionComboBox frame = option;
    // Drawing the complex control with editable set gives the entry-box frame and field colour.
    frame.editable = true;
    painter.drawComplexControl(QStyle::CC_ComboBox, frame);
    QStyleOptionComboBox label = option;
    // The label is drawn in ButtonText, so that role takes the Text colour to match the editable
    // look.
    label.palette.setColor(QPalette::ButtonText, label.palette.color(QPalette::Text));
    painter.drawControl(QStyle::CE_ComboBoxLabel, label);
}

bool wheelMayChange(QComboBox *box, QWheelEvent *event)
{
    if (box->hasFocus())
        return true;
    // Ignoring the event lets Qt pass it on to the parent, so a scroll area around the box scrolls
    // instead.
    event->ignore();
    return false;
}

} // namespace dbui_detail
