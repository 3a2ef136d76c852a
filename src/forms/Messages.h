// The one seam through which every message box of the library is shown: information, warning and
// error boxes with a single OK button. Tests install a handler that records (and so answers) them.
#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace forms {

enum class MessageKind { Information, Warning, Error };

struct Message
{
    MessageKind kind;
    QString text;
};

class Messages
{
public:
    using Handler = std::function<void(const Message &)>;

    static void information(QWidget *parent, const QString &text) { show(parent, {MessageKind::Information, text}); }
    static void warning(QWidget *parent, const QString &text) { show(parent, {MessageKind::Warning, text}); }
    static void error(QWidget *parent, const QString &text) { show(parent, {MessageKind::Error, text}); }
    // The standard error box for an error that reached a window's handler.
    static void error(QWidget *parent, const std::exception &e) { error(parent, QString::fromUtf8(e.what())); }

    static void show(QWidget *parent, const Message &message);

    // Replaces the boxes (nullptr restores them); returns the previous handler.
    static Handler setHandler(Handler handler);
};

} // namespace forms
