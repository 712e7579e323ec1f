#pragma once
// What the archive's index keeps of a fetch document: the instrument, the
// state and the keys and dates of what it holds (customer numbers and
// names, fireplace numbers, measurement dates), never the measured values.
//
// The document is outside input (an archive folder may hold anything): it
// is read as a stream, a document with a document type definition is
// refused (so no entity is ever expanded), and only "InstrumentToPc" and
// "InstrumentInfo" roots in the "urn:ZIV-schema" namespace count as fetch
// documents. Element and attribute names are compared without prefix.

#include <QByteArray>
#include <QList>
#include <QString>

namespace fluxport::app::archive {

struct SummaryCustomer
{
    QString id; // empty: the measurements stored without a customer
    QString name;
};

struct SummaryFireplace
{
    QString customerId;
    QString number;
};

struct SummaryMeasurement
{
    QString customerId;
    QString fireplace;
    QString kind; // element name: "OilGasMeasurement", "HeatingCheck", ...
    QString date; // as written, "YYYY-MM-DD" in our documents
    QString time;
};

struct FetchSummary
{
    QString rootName;
    QString transmissionId;
    QString serialNumber;
    QString instrumentType;
    QString state; // "STATE_OK", "STATE_ERROR" or whatever is written
    QString errorText;
    QList<SummaryCustomer> customers;
    QList<SummaryFireplace> fireplaces;
    QList<SummaryMeasurement> measurements;
};

// True with `summary` filled for a fetch document; false with `error` set
// to an English reason (not XML, has a DTD, another root).
bool summarizeFetchDocument(const QByteArray& bytes, FetchSummary& summary, QString& error);

} // namespace fluxport::app::archive
