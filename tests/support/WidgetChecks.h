// Helpers for tests that drive real windows: modal scripts that always close their window, and what
// a user can read on a widget.
#pragma once

#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <functional>

// Runs `script` once `window` is shown (not at all when it is not shown by the time control comes
// back to an event loop), then closes the window if it is still open. A failed check
// returns from the script, so the window closes and the test fails at once instead of waiting in the
// window's event loop. The close comes a moment later, from the window's own loop: a script can run
// before that loop starts (inside a box the window shows while it is being shown).
inline void whenShown(QWidget *window, const std::function<void()> &script)
{
    QTimer::singleShot(0, window, [window, script] {
        if (!window->isVisible()) return;
        script();
        if (!window->isVisible()) return;
        QTimer::singleShot(20, window, [window] {
            if (!window->isVisible()) return;
            if (auto *dialog = qobject_cast<QDialog *>(window)) dialog->reject();
            else window->close();
        });
    });
}

// With PHREG_SCREENSHOTS naming a folder, saves a picture of the window there as NAME.png, for a
// person to look at; otherwise does nothing.
inline void saveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("PHREG_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + ".png"));
}

// The widest item of a combo box in pixels, and the width its closed box shows text in.
inline int widestItem(const QComboBox *combo)
{
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    return widest;
}
inline int textRoom(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
}
