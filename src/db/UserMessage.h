// An error meant for the user as it stands (bad input, nothing found): wherever it is caught, its
// text is shown in its own kind of box, or written as it is by a command; any other error is shown
// in the error box. Data code raises it without knowing how it will be shown.
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

enum class MessageKind { Information, Warning, Error };

class UserMessage : public std::runtime_error
{
public:
    UserMessage(MessageKind kind, const QString &text) : std::runtime_error(text.toStdString()), m_kind(kind), m_text(text) {}
    MessageKind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    MessageKind m_kind;
    QString m_text;
};

} // namespace db
