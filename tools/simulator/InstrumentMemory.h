#pragma once
// The instrument's memory as it answers: every record of a profile encoded
// once into the bytes that go on the line (Latin-1, one byte a character,
// without the CR), plus the customer-memory writes and the erase.
//
// Measurements keep the order of the profile; their extension records are
// numbered from 0 in that order (a measurement's records are consecutive).
// Customer records are numbered from 0: each installation of each customer
// in profile order, then whatever "W303" appends.
//
// Encoding problems (a value that does not fit its field, an unknown value
// name, a reference to nothing, a character outside Latin-1) are collected
// in errors(); the records are still built, with '*' in the faulty fields.

#include "simulator/Profile.h"
#include "simulator/records/CustomerRecord.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace fluxport::sim {

class InstrumentMemory
{
public:
    explicit InstrumentMemory(const Profile& profile);

    const QStringList& errors() const { return m_errors; }
    Generation generation() const { return m_generation; }

    int measurementCount() const { return static_cast<int>(m_measurements.size()); }
    int extensionCount() const { return static_cast<int>(m_extensions.size()); }
    int customerCount() const { return static_cast<int>(m_customers.size()); }
    int testerCount() const { return static_cast<int>(m_testers.size()); }
    int fuelCount() const { return static_cast<int>(m_fuels.size()); }

    // Answers, or std::nullopt for an index outside the memory. Indexes are
    // 0-based except the fuel number (1 to fuelCount()).
    std::optional<QByteArray> measurement(int index) const;
    std::optional<QByteArray> extension(int index) const;
    std::optional<QByteArray> tester(int index) const;
    std::optional<QByteArray> fuel(int number) const;
    // Part 1 to 4 with its prefix (CustomerRecord).
    std::optional<QByteArray> customerPart(int index, int part) const;
    std::optional<QByteArray> shortCustomer(int index) const;

    // "W303" in the four-answer form: `part` 1 opens a new customer record;
    // parts 2 and 3 fill the open record (opening one with a blank customer
    // part when none is open); part 4 fills it and closes it. The record
    // counts from the moment it is opened. `fields` is brought to the part's
    // width (filled with blanks or cut).
    void writeCustomerPart(int part, const QByteArray& fields);
    // "W303" in the short form: one customer record, brought to 42 characters.
    void writeShortCustomer(const QByteArray& record);
    // Erases customer records, measurements and extension records.
    void clear();

private:
    struct StoredCustomer
    {
        std::array<QByteArray, kCustomerParts> parts;
        QByteArray shortRecord;
    };
    QByteArray latin1(const QString& text, const QString& where);
    StoredCustomer& openRecord();

    Generation m_generation;
    QStringList m_errors;
    QList<QByteArray> m_measurements;
    QList<QByteArray> m_extensions;
    QList<QByteArray> m_testers;
    QList<QByteArray> m_fuels;
    QList<StoredCustomer> m_customers;
    bool m_recordOpen = false;
};

} // namespace fluxport::sim
