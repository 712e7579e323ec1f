#pragma once
// What a fetch document holds, as the viewer shows it: the instrument block
// with its counts, the customers with their fireplaces and measurements, the
// testers and the transmission state. Plain values, no widgets; filled by
// readFetchDocument (FetchDocumentReader.h).
//
// Texts are kept as the document has them (trimmed at both ends), codes
// included ("UNIT_DEG_C", "RES_OK", "FUEL_NAT_GAS"); turning them into German
// texts is the display's business. A missing element reads as empty text.

#include <QList>
#include <QString>

namespace fluxport::app {

struct FetchAddress
{
    bool present = false; // the owner has an "Address" element
    QString name;
    QString company;
    QString street;
    QString postcode;
    QString city;
    QString telephone;
    QString email;
};

// One measured value: its ZIV element name, its text and its attributes.
struct FetchValue
{
    QString name;
    QString value;
    QString unit;    // unit code, empty when the value carries none
    QString error;   // error code, empty when the value carries none
    QString average; // averaging code, empty when the value carries none
};

enum class MeasurementKind {
    OilGas,           // "OilGasMeasurement": flue gas, emission ordinance, annular gap, CO
    Solid,            // "SolidMeasurement"
    HeatingCheck,     // "HeatingCheck"
    VisualInspection, // "VisualInspection"
    FourPa,           // "FourPaMeasurement": the 4 Pa pressure test
};

struct FetchMeasurement
{
    MeasurementKind kind = MeasurementKind::OilGas;
    QString date; // as written: "YYYY-MM-DD" in our documents
    QString time;
    QString instrumentId;

    // Flue gas, solid fuel and heating check: every child element other than
    // Date, Time and InstrumentId, in document order.
    QList<FetchValue> values;

    // Visual inspection.
    QString condition;
    QString remarks; // line breaks kept

    // Pressure test: the duration text (seconds in our documents), the
    // rating code and the readings in Pa, one every kSecondsPerReading.
    QString duration;
    QString result;
    QList<double> readings;
};

struct FetchNamedText
{
    QString name; // ZIV element name
    QString text;
};

struct FetchFuel
{
    bool present = false;
    QString fuelId;
    QList<FetchNamedText> fields; // "Name", "B", "A2", "CO2Max", ... in document order
};

struct FetchBoiler
{
    bool present = false;
    QString dataChanged;
    QList<FetchNamedText> fields; // "BoilerManufacturer", ... in document order
};

struct FetchTester
{
    QString number;
    FetchAddress address;
};

struct FetchFireplace
{
    QString number;
    FetchAddress address;
    QString installPlace;
    FetchFuel fuel;
    FetchBoiler boiler;
    QList<FetchTester> testers;
    QList<FetchMeasurement> measurements;
};

struct FetchCustomer
{
    QString id;
    FetchAddress address;
    QList<FetchFireplace> fireplaces;

    // The customer the fetch adds for the measurements stored without one has
    // an empty CustomerId.
    bool isWithoutCustomer() const { return id.isEmpty(); }
};

struct FetchInstrument
{
    QString manufacturer;
    QString type;
    QString serialNumber;
    QString certifications;
    QString lastCheckDate;
    QString instrumentId;
    QString testCenter;
    QString properties;
    QString maxNumCustomers;
    QString maxNumTesters;
    QString maxNumFireplaces;
    QString numCustomers;
    QString numTesters;
    QString numFireplaces;
};

struct FetchDocument
{
    QString rootName; // "InstrumentToPc", or "InstrumentInfo" for a reduced fetch
    QString transmissionId;
    QString version;
    FetchInstrument instrument;
    QList<FetchCustomer> customers;
    QList<FetchTester> testers; // testers standing directly under the root
    QString transmissionState;  // "STATE_OK", "STATE_ERROR" or whatever is written
    QString errorText;

    bool isError() const;
};

// Where an item of the document stands; -1 for the levels below the item.
struct FetchNodeRef
{
    int customer = -1;
    int fireplace = -1;
    int measurement = -1;

    bool operator==(const FetchNodeRef&) const = default;
};

// The items `ref` points to, or nullptr when it points to nothing (another
// level, or an index outside the document).
const FetchCustomer* customerAt(const FetchDocument& doc, const FetchNodeRef& ref);
const FetchFireplace* fireplaceAt(const FetchDocument& doc, const FetchNodeRef& ref);
const FetchMeasurement* measurementAt(const FetchDocument& doc, const FetchNodeRef& ref);

} // namespace fluxport::app
