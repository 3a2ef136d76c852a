// The one seam through which every message box of the library is shown: information, warning and
// error boxes with a single OK button. Tests install a handler that records (and so answers) them.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class QWidget;

namespace forms {

enum class MessageKind { Information, Warning, Error };

struct Message
{
    MessageKind kind;
    QString text;
};

// An error meant for the user as it stands (bad input, nothing found), shown in its own kind of
// box wherever it is caught; any other error is shown in the error box.
class UserMessage : public std::runtime_error
{
public:
    UserMessage(MessageKind kind, const QString &text) : std::runtime_error(text.toStdString()), m_message{kind, text} {}
    const Message &message() const { return m_message; }

private:
    Message m_message;
};

class Messages
{
public:
    using Handler = std::function<void(const Message &)>;

    static void information(QWidget *parent, const QString &text) { show(parent, {MessageKind::Information, text}); }
    static void warning(QWidget *parent, const QString &text) { show(parent, {MessageKind::Warning, text}); }
    static void error(QWidget *parent, const QString &text) { show(parent, {MessageKind::Error, text}); }
    // The box for an error that reached a window's handler: its own for a UserMessage, the standard
    // error box for anything else.
    static void error(QWidget *parent, const std::exception &e);

    static void show(QWidget *parent, const Message &message);

    // Replaces the boxes (nullptr restores them); returns the previous handler.
    static Handler setHandler(Handler handler);
};

} // namespace forms
