#pragma once
// The one error of the table store. Every store operation that cannot do its
// job (folder or file cannot be created, disk full, SQL error, a table used
// while closed, a value its field cannot hold) throws StoreError; nothing
// fails silently. The fetch and send jobs catch it at job level and end as
// failed with message() as the reason.

#include <QString>

#include <stdexcept>

namespace fluxport::acquisition::store {

class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}

    // German text for the user, naming the table or file concerned.
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace fluxport::acquisition::store
