#pragma once

#include <QColor>
#include <QLabel>

// A clickable text link: bold text, hand cursor, one colour normally and
// another while the mouse is over it. Answers mouse clicks only.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString &text, QWidget *parent = nullptr);

    void setColors(const QColor &normal, const QColor &hover);
    bool isHovered() const { return m_hovered; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyColor();

    QColor m_normal = Qt::white;
    QColor m_hover = Qt::yellow;
    bool m_hovered = false;
    bool m_pressed = false;
};
