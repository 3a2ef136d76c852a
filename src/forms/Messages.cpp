// Message boxes through one seam.
#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace forms {

namespace {
// A function-local static, created on first use and shared by setHandler and show for the whole
// process.
Messages::Handler &currentHandler()
{
    static Messages::Handler handler;
    return handler;
}
} // namespace

Messages::Handler Messages::setHandler(Handler handler)
{
    // The stored handler is moved out and returned, so a caller can put it back when it is done.
    Handler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

void Messages::error(QWidget *parent, const std::exception &e)
{
    // A db::UserMessage keeps its own kind and text; any other exception becomes an error box with
    // its what() text.
    if (const auto *user = dynamic_cast<const db::UserMessage *>(&e)) show(parent, {user->kind(), user->text()});
    else error(parent, QString::fromUtf8(e.what()));
}

void Messages::show(QWidget *parent, const Message &message)
{
    // An installed handler takes the message instead: no box is built and nothing waits for OK.
    if (currentHandler()) {
        currentHandler()(message);
        return;
    }
    const QMessageBox::Icon icon = message.kind == MessageKind::Information ? QMessageBox::Information
                                 : message.kind == MessageKind::Warning     ? QMessageBox::Warning
                                                                            : QMessageBox::Critical;
    QMessageBox box(icon, QApplication::applicationDisplayName(), message.text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace forms
