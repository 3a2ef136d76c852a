// The exception type of the data layer: every database failure reaches callers as db::Error.
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace db
