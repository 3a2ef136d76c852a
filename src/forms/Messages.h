// The one seam through which every message box of the library is shown: information, warning and
// error boxes with a single OK button. Tests install a handler that records (and so answers) them.
#pragma once

#include "db/UserMessage.h"

#include <QString>
#include <functional>

class QWidget;

namespace forms {

using MessageKind = db::MessageKind;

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
    // The box for an error that reached a window's handler: its own for a db::UserMessage, the
    // standard error box for anything else.
    static void error(QWidget *parent, const std::exception &e);

    static void show(QWidget *parent, const Message &message);

    // Replaces the boxes (nullptr restores them); returns the previous handler.
    static Handler setHandler(Handler handler);
};

} // namespace forms
