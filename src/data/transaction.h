#pragma once

class Database;

// One write transaction on the connection for work that must land whole or
// not at all (setting up a data folder, filling the demo school): committed by
// commit(), rolled back when it ends without it, an exception on the way.
class WriteTransaction {
public:
    explicit WriteTransaction(Database &db);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    Database &m_db;
    bool m_open = true;
};
