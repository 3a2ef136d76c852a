// A command started without XDG_RUNTIME_DIR (cron, a systemd service, a plain shell) gets a private
// runtime folder of its own for its run, so Qt has one and says nothing about the missing variable.
// The folder goes with the object.
#pragma once

#include <QTemporaryDir>
#include <memory>

namespace tools {

inline std::unique_ptr<QTemporaryDir> ensureRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(); // made 0700, as a runtime folder must be
    if (!folder->isValid()) return nullptr;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    return folder;
}

} // namespace tools
