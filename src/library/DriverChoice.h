// The database driver an installation names: "embedded" (the host database file), "QOCI" or
// "QODBC" (the plant's Oracle through Qt SQL), in any letter case. Any other name gives a driver
// whose every connect fails with a message naming the setting.
#pragma once

#include "db/Driver.h"

#include <memory>

namespace library {

std::shared_ptr<db::Driver> makeDriver(const QString &name);

} // namespace library
