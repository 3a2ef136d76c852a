// The rows a report reads, through the engine's own small interface: the engine knows no database.
// A source offers the rows of its current view in order; a detail source's view follows its
// master's current row, which the generator moves forward one row at a time.
#pragma once

#include <QString>
#include <QVariant>

namespace report {

class DataSource
{
public:
    virtual ~DataSource() = default;

    virtual int rowCount() const = 0;
    // The position of a field, letter case ignored; -1 when the source has no such field.
    virtual int fieldIndex(const QString &name) const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // Makes a row the current one: the report's events read it, and detail sources follow it.
    virtual void setCurrentRow(int row) = 0;
    virtual int currentRow() const = 0;
    // Changes whenever the fields change (a source reopened), so readers can cache field positions.
    virtual quint64 fieldsVersion() const = 0;
};

} // namespace report
