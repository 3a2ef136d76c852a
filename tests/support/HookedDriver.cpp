// Round trips through a hook.
#include "HookedDriver.h"

namespace {

class HookedSession : public db::Session
{
public:
    // Each session keeps its own copy of the hook, so state the hook holds by value is copied for
    // each session; a counter meant to span connects must be captured by reference.
    HookedSession(std::unique_ptr<db::Session> inner, std::function<void(const QString &)> hook) : m_inner(std::move(inner)), m_hook(std::move(hook)) {}

    db::Result execute(const QString &sql, const db::ParamMap &params) override
    {
        // The hook runs first, so an exception it throws stops the round trip before the wrapped
        // session sees the statement.
        m_hook(sql);
        return m_inner->execute(sql, params);
    }
    qint64 executeBatch(const QString &sql, const QVector<db::ParamMap> &rows) override
    {
        m_hook(sql);
        return m_inner->executeBatch(sql, rows);
    }

private:
    std::unique_ptr<db::Session> m_inner;
    std::function<void(const QString &)> m_hook;
};

} // namespace

HookedDriver::HookedDriver(std::shared_ptr<db::Driver> inner, std::function<void(const QString &)> beforeRoundTrip)
    : m_inner(std::move(inner)), m_hook(std::move(beforeRoundTrip))
{
}

std::unique_ptr<db::Session> HookedDriver::connect(const db::ConnectParams &params)
{
    // An empty statement marks the connect; if the hook throws, no session is made.
    m_hook(QString());
    return std::make_unique<HookedSession>(m_inner->connect(params), m_hook);
}
