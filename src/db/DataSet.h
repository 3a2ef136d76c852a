// An in-memory snapshot of rows with a cursor, an index order, a master/detail link and local edits.
// The rows are taken whole at open; a detail shows only the rows that match its master's current row.
#pragma once

#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

namespace db {

class DataSet : public QObject
{
    Q_OBJECT
public:
    struct Field
    {
        QString name;
        FieldType type = FieldType::Unknown;
        int size = 0;
    };

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // Replaces the contents with a snapshot and opens the data set on its first row.
    void setData(QVector<Field> fields, QVector<QVector<QVariant>> rows);
    void close();
    bool isOpen() const { return m_open; }

    const QVector<Field> &fields() const { return m_fields; }
    // Changes whenever the fields are replaced, so that readers can cache field positions.
    quint64 fieldsVersion() const { return m_fieldsVersion; }
    int fieldIndex(const QString &name) const; // letter case ignored; -1 when missing
    int fieldCount() const { return m_fields.size(); }

    // Rows visible through the index order and the master link.
    int recordCount() const { return m_view.size(); }
    // Rows of the snapshot, whatever the view shows.
    int snapshotRowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_view.isEmpty(); }
    void first();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recNo() const { return m_cursor; } // 0-based position in the visible rows, -1 when empty
    void setRecNo(int row);

    QVariant value(int field) const;
    QVariant value(const QString &field) const;
    QVariant valueAt(int row, int field) const;

    // Local edits of the current (or a given visible) row; the database is not touched.
    void setValue(const QString &field, const QVariant &v);
    void setValueAt(int row, int field, const QVariant &v);
    // Appends a row (values in field order) and makes it current.
    void appendRow(const QVector<QVariant> &values);

    // Moves to the first visible row whose fields equal the values; false (cursor unchanged) when none.
    bool locate(const QStringList &fields, const QVariantList &values);

    // Order of the visible rows: field names separated by ';', ascending. Empty: snapshot order.
    void setIndexFieldNames(const QString &names);

    // Shows only the rows whose detail fields equal the master fields of the master's current row.
    void setMasterLink(DataSet *master, const QString &masterFields, const QString &detailFields);
    void clearMasterLink();

signals:
    void cursorMoved();
    void rowsReset();
    void valueChanged(int row, int field);

private:
    void rebuildView();
    void moveTo(int row);
    int fieldOrThrow(const QString &name) const;
    QVector<int> indexes(const QStringList &names) const;

    QVector<Field> m_fields;
    quint64 m_fieldsVersion = 0;
    QVector<QVector<QVariant>> m_rows;
    QVector<int> m_view;
    int m_cursor = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_open = false;
    QStringList m_indexNames;
    QPointer<DataSet> m_master;
    QStringList m_masterFields, m_detailFields;
    QMetaObject::Connection m_masterConn, m_masterResetConn;
};

} // namespace db
