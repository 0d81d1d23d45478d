/*
 * Presents the rows a SqlWorker holds as a read-only Qt table. The model keeps its own copy of the
 * row and column counts, so the view sees the numbers change only when the model is told.
 * beginChange and endChange bracket a full reset and take fresh counts; showReadRows announces the
 * rows appended since then; showCells repaints rows whose values came in. Every cell value is
 * fetched from the worker on demand and formatted by cellText.
 */
#include "tools/resultgridmodel.h"

#include "dataset/sqlworker.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

ResultGridModel::ResultGridModel(SqlWorker &rows, QObject *parent)
    : QAbstractTableModel(parent), m_rows(rows)
{
}

void ResultGridModel::beginChange()
{
    beginResetModel();
}

void ResultGridModel::endChange()
{
    m_rowCount = m_rows.rowCount();
    m_columnCount = m_rows.columnCount();
    endResetModel();
}

void ResultGridModel::showReadRows()
{
    const int read = m_rows.rowCount();
    // With no columns there is nothing to show, and rows already announced are not announced
    // again.
    if (read <= m_rowCount || m_columnCount == 0)
        return;
    beginInsertRows(QModelIndex(), m_rowCount, read - 1);
    m_rowCount = read;
    endInsertRows();
}

void ResultGridModel::showCells(int first, int last)
{
    // Clamped to the rows announced so far, so rows the view has not been told of raise no change.
    last = std::min(last, m_rowCount - 1);
    if (first <= last && m_columnCount > 0)
        emit dataChanged(index(first, 0), index(last, m_columnCount - 1));
}

int ResultGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int ResultGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant ResultGridModel::cell(int row, int column) const
{
    return m_rows.value(row, column);
}

QVariant ResultGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return cellText(cell(index.row(), index.column()));
    case Qt::TextAlignmentRole: {
        const QVariant v = cell(index.row(), index.column());
        const bool number = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columnCount && section < m_rows.columnCount()
                   ? m_rows.columnNames()[section]
                   : QVariant();
    return section + 1;
}

Qt::ItemFlags ResultGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString ResultGridModel::cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Whole doubles below 1e15 in size print as integers: 42.0 gives "42".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Small fractions in decimals (0,0000001), as a teacher reads them;
        // only the extremes keep an exponent.
        const double size = std::fabs(d);
        // NaN, infinity, and sizes below 1e-15 or from 1e15 up use 'g', which may print an
        // exponent. 'f' with the shortest precision prints 0.125 as 0,125 in a comma locale.
        const bool plain = std::isfinite(d) && size >= 1e-15 && size < 1e15;
        return locale.toString(d, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("(ikili veri, %1 bayt)").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}
