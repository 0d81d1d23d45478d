#include "dbui/listpopup.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace dbui_detail {

namespace {

class DropDownListStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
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
    if (!style || madeFor != current) {
        style = new DropDownListStyle(QStyleFactory::create(current));
        style->setParent(qApp);
        madeFor = current;
    }
    box->setStyle(style);
}

void paintAsEntryBox(QComboBox *box)
{
    QStylePainter painter(box);
    painter.setPen(box->palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.currentText = box->currentText();
    option.iconSize = box->iconSize();
    option.frame = box->hasFrame();
    if (box->currentIndex() >= 0)
        option.currentIcon = box->itemIcon(box->currentIndex());
    // The frame and arrow of an editable box, the text of a list.
    QStyleOptionComboBox frame = option;
    frame.editable = true;
    painter.drawComplexControl(QStyle::CC_ComboBox, frame);
    option.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::Text));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace dbui_detail
