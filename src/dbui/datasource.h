#pragma once

#include <QObject>

class Dataset;

// Link between data-aware controls and a dataset. Automatic editing is on: the
// first change a user makes in a bound control puts the record into edit state.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataset, QObject *parent = nullptr)
        : QObject(parent), m_dataset(dataset)
    {
    }
    Dataset *dataset() const { return m_dataset; }
    bool autoEdit() const { return true; }

private:
    Dataset *m_dataset;
};
