// A driver that runs a hook before every round trip (connects included) of the driver it wraps, with
// the statement (empty for a connect): a test fails the N-th round trip with it, a benchmark adds a
// network's latency.
#pragma once

#include "db/Driver.h"

#include <functional>
#include <memory>

class HookedDriver : public db::Driver
{
public:
    HookedDriver(std::shared_ptr<db::Driver> inner, std::function<void(const QString &statement)> beforeRoundTrip);

    QString name() const override { return m_inner->name(); }
    std::unique_ptr<db::Session> connect(const db::ConnectParams &params) override;

private:
    std::shared_ptr<db::Driver> m_inner;
    std::function<void(const QString &)> m_hook;
};
