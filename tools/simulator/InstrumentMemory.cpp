/*
 * Encodes every tester, fuel, customer installation and measurement of a profile into Latin-1
 * record bytes once at construction, collecting encoding problems in m_errors, and serves the
 * records by index. A customer record keeps its four part texts and, when written in the short
 * form, the short record too; reads rebuild whichever form is asked for. Part writes go through
 * openRecord and m_recordOpen, so one record spans several writeCustomerPart calls until part 4 or
 * a new part 1 closes it. clear() erases customers, measurements and extensions only; testers,
 * fuels and m_errors remain.
 */
#include "simulator/InstrumentMemory.h"

#include "common/Funcs.h"
#include "simulator/records/FuelRecord.h"
#include "simulator/records/MeasurementEncoder.h"
#include "simulator/records/TesterRecord.h"

namespace fluxport::sim {

namespace {

// Returns the element, or nullopt for a negative or too-large index, so callers never index past
// the list.
template <typename T> std::optional<QByteArray> at(const QList<T>& list, int index)
{
    if (index < 0 || index >= list.size())
        return std::nullopt;
    return list.at(index);
}

// Brings bytes to exactly width: "AB" at width 4 becomes "AB  ", and "ABCDEF" becomes "ABCD".
QByteArray fit(const QByteArray& bytes, int width)
{
    return bytes.size() >= width ? bytes.left(width)
                                 : bytes + QByteArray(width - bytes.size(), ' ');
}

} // namespace

InstrumentMemory::InstrumentMemory(const Profile& profile)
    : m_generation(profile.generation)
{
    for (int i = 0; i < profile.testers.size(); ++i) {
        EncodeErrors errors(m_errors, QStringLiteral("tester %1").arg(i + 1));
        m_testers.append(latin1(encodeTester(profile.testers.at(i), errors),
                                QStringLiteral("tester %1").arg(i + 1)));
    }
    for (int i = 0; i < profile.fuels.size(); ++i) {
        EncodeErrors errors(m_errors, QStringLiteral("fuel %1").arg(i + 1));
        m_fuels.append(latin1(encodeFuel(i + 1, profile.fuels.at(i), errors),
                              QStringLiteral("fuel %1").arg(i + 1)));
    }
    for (int c = 0; c < profile.customers.size(); ++c) {
        const Customer& customer = profile.customers.at(c);
        const QString where = QStringLiteral("customer %1").arg(c + 1);
        EncodeErrors errors(m_errors, where);
        // A customer without installations still gets one record, encoded with a null
        // installation; otherwise there is one record per installation, all reported under the
        // same customer label.
        auto add = [&](const Installation* installation) {
            StoredCustomer stored;
            const CustomerParts parts = encodeCustomerParts(customer, installation, errors);
            for (int p = 0; p < kCustomerParts; ++p)
                stored.parts[p] = latin1(parts[p], where);
            m_customers.append(stored);
        };
        if (customer.installations.isEmpty())
            add(nullptr);
        for (const Installation& installation : customer.installations)
            add(&installation);
    }
    // All customer records exist before any measurement is encoded, so references are checked
    // against the final count. extensionCount() grows as each measurement appends its extensions,
    // giving the next measurement its first extension number.
    const int customerRecords = customerCount();
    for (int i = 0; i < profile.measurements.size(); ++i) {
        const QString where = QStringLiteral("measurement %1").arg(i + 1);
        EncodeErrors errors(m_errors, where);
        const EncodedMeasurement encoded = encodeMeasurement(
            profile, customerRecords, profile.measurements.at(i), extensionCount(), errors);
        m_measurements.append(latin1(encoded.record, where));
        for (const QString& extension : encoded.extensions)
            m_extensions.append(latin1(extension, where));
    }
}

// Only the first character above 0xFF is reported per text, and the text is still converted.
QByteArray InstrumentMemory::latin1(const QString& text, const QString& where)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF) {
            m_errors.append(where + QStringLiteral(": character %1 cannot go on the line").arg(c));
            break;
        }
    return text.toLatin1();
}

std::optional<QByteArray> InstrumentMemory::measurement(int index) const
{
    return at(m_measurements, index);
}

std::optional<QByteArray> InstrumentMemory::extension(int index) const
{
    return at(m_extensions, index);
}

std::optional<QByteArray> InstrumentMemory::tester(int index) const
{
    return at(m_testers, index);
}

std::optional<QByteArray> InstrumentMemory::fuel(int number) const
{
    // Fuel numbers start at 1: number 1 reads index 0, and number 0 gives nullopt.
    return at(m_fuels, number - 1);
}

std::optional<QByteArray> InstrumentMemory::customerPart(int index, int part) const
{
    if (index < 0 || index >= m_customers.size() || part < 1 || part > kCustomerParts)
        return std::nullopt;
    // The prefix depends on the part and the generation and is added on every read; stored parts
    // hold only the fields.
    return customerPartPrefix(part, m_generation).toLatin1() +
           m_customers.at(index).parts[part - 1];
}

std::optional<QByteArray> InstrumentMemory::shortCustomer(int index) const
{
    if (index < 0 || index >= m_customers.size())
        return std::nullopt;
    const StoredCustomer& stored = m_customers.at(index);
    // A record written in the short form is answered as written (fitted to length); other records
    // derive it from their four parts on each read.
    if (!stored.shortRecord.isEmpty())
        return stored.shortRecord;
    CustomerParts parts;
    for (int p = 0; p < kCustomerParts; ++p)
        parts[p] = QString::fromLatin1(stored.parts[p]);
    return shortCustomerRecord(parts).toLatin1();
}

InstrumentMemory::StoredCustomer& InstrumentMemory::openRecord()
{
    // The blank record is appended as soon as a part arrives with none open, so it counts in
    // customerCount() even if part 4 never comes.
    if (!m_recordOpen) {
        StoredCustomer blank;
        for (int p = 0; p < kCustomerParts; ++p)
            blank.parts[p] = QByteArray(kPartWidths[p], ' ');
        m_customers.append(blank);
        m_recordOpen = true;
    }
    return m_customers.last();
}

void InstrumentMemory::writeCustomerPart(int part, const QByteArray& fields)
{
    if (part < 1 || part > kCustomerParts)
        return;
    // Part 1 always starts a new record, even when the open one still lacks parts.
    if (part == 1)
        m_recordOpen = false;
    StoredCustomer& record = openRecord();
    record.parts[part - 1] = fit(fields, kPartWidths[part - 1]);
    record.shortRecord.clear();
    if (part == kCustomerParts)
        m_recordOpen = false;
}

void InstrumentMemory::writeShortCustomer(const QByteArray& record)
{
    // A short write closes any record left open by part writes, so a later part 2 or 3 opens a
    // fresh blank record.
    m_recordOpen = false;
    StoredCustomer stored;
    stored.shortRecord = fit(record, kShortRecordLength);
    // The four parts are derived from the fitted short record, so customerPart answers for this
    // record too.
    const CustomerParts parts = partsFromShortRecord(QString::fromLatin1(stored.shortRecord));
    for (int p = 0; p < kCustomerParts; ++p)
        stored.parts[p] = parts[p].toLatin1();
    m_customers.append(stored);
}

void InstrumentMemory::clear()
{
    m_customers.clear();
    m_measurements.clear();
    m_extensions.clear();
    // Closing the open record makes the next part write open a new record instead of addressing
    // one that clear() removed.
    m_recordOpen = false;
}

} // namespace fluxport::sim
