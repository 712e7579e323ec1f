#pragma once
// What the jobs of the fault tests read and what they must leave behind:
// the transmission-info and customer documents handed in, and the failure
// and result documents expected, written out by hand.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fluxport::faults {

using namespace Qt::StringLiterals;

// 1-based number of the first command line starting with `prefix`, 0: none.
inline int firstCommand(const QStringList& wire, const QString& prefix)
{
    for (qsizetype i = 0; i < wire.size(); ++i)
        if (wire.at(i).startsWith(prefix))
            return static_cast<int>(i) + 1;
    return 0;
}

inline const QByteArray kTransmissionInfo =
    "<?xml version=\"1.0\"?>\n<TransmissionInfo xmlns=\"urn:ZIV-schema\" "
    "TransmissionId=\"TX-FAULT-1\"><Version>3.00</Version></TransmissionInfo>\n";

inline const QByteArray kTrailer = "<!-- Corvana VKM XML Library V1.00, 22.01.2013 -->\n"
                                   "<!-- Corvana VKM Fluxport: Version:2.1,001 -->\n";

// Documents are written with CR LF line ends.
inline QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// The failure document of a fetch with TransmissionId "TX-FAULT-1".
inline QByteArray fetchFailureDocument(const QByteArray& errorText)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                     "\n"
                     "   <InstrumentToPc xmlns=\"urn:ZIV-schema\" TransmissionId=\"TX-FAULT-1\">\n"
                     "     <Version>3.00</Version>\n"
                     "     <Instrument>\n"
                     "       <Manufacturer></Manufacturer>\n"
                     "       <Type></Type>\n"
                     "       <SerialNumber></SerialNumber>\n"
                     "       <Certifications></Certifications>\n"
                     "       <TestCenter></TestCenter>\n"
                     "       <Properties></Properties>\n"
                     "     </Instrument>\n"
                     "     <TransmissionState>STATE_ERROR</TransmissionState>\n";
    if (!errorText.isEmpty())
        doc += "     <ErrorText>" + errorText + "</ErrorText>\n";
    return crlf(doc + "   </InstrumentToPc>\n\n" + kTrailer);
}

// A customer document as the office software writes it: one customer with
// two fireplaces and one with one (three installations to send).
inline const QByteArray kCustomerDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<PcToInstrument xmlns=\"urn:ZIV-schema\" TransmissionId=\"TX-4711\">\n"
    " <Version>3.00</Version>\n"
    " <Instrument><Manufacturer>VKM</Manufacturer><Type>NX41</Type>"
    "<SerialNumber>2021030042</SerialNumber></Instrument>\n"
    " <Customer CustomerId=\"K-001\">\n"
    "  <Address><Name>Anna Beispiel</Name><Street>Ringstr. 5</Street>"
    "<Postcode>70173</Postcode><City>Stuttgart</City><Telephone>0711 42</Telephone></Address>\n"
    "  <Fireplace FireplaceNumber=\"1\"><InstallPlace>Keller</InstallPlace></Fireplace>\n"
    "  <Fireplace FireplaceNumber=\"2\"><InstallPlace>Dach</InstallPlace></Fireplace>\n"
    " </Customer>\n"
    " <Customer CustomerId=\"K-002\">\n"
    "  <Address><Name>Bernd Muster</Name></Address>\n"
    "  <Fireplace FireplaceNumber=\"1\"/>\n"
    " </Customer>\n"
    "</PcToInstrument>\n";

// The send's result document; `state` and `errorText` as the job ends.
inline QByteArray sendResultDocument(const QByteArray& state, const QByteArray& errorText)
{
    QByteArray doc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                     "\n"
                     "   <TransmissionResult xmlns=\"urn:ZIV-schema\" TransmissionId=\"TX-4711\">\n"
                     "     <Version>3.00</Version>\n"
                     "     <Instrument>\n"
                     "       <Manufacturer>VKM</Manufacturer>\n"
                     "       <Type>NX41</Type>\n"
                     "       <SerialNumber>2021030042</SerialNumber>\n"
                     "       <Certifications></Certifications>\n"
                     "       <TestCenter></TestCenter>\n"
                     "       <Properties></Properties>\n"
                     "     </Instrument>\n"
                     "     <TransmissionState>" +
                     state + "</TransmissionState>\n";
    if (!errorText.isEmpty())
        doc += "     <ErrorText>" + errorText + "</ErrorText>\n";
    // The program's name and version reach the comment only through a fetch.
    return crlf(doc + "   </TransmissionResult>\n\n" +
                "<!-- Corvana VKM XML Library V1.00, 22.01.2013 -->\n<!--  -->\n");
}

inline QStringList recordsSent(const QStringList& wire)
{
    QStringList records;
    for (const QString& line : wire)
        if (line.startsWith(u"W303"_s) && line.size() > 5)
            records << line;
    return records;
}

} // namespace fluxport::faults
