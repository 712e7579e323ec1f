#pragma once
// The plain records the ZIV document builder writes. Every field is text in
// its final form (numbers already formatted with a decimal point); the builder
// converts nothing. A field documented as "absent marker" that holds exactly
// ">" makes the builder leave its element out; an empty text is not absent.

#include <QList>
#include <QString>
#include <QStringList>

namespace fluxport::zivexport {

// The document kinds ZivBuilder::ziv_new_document opens.
enum class TXML_Documenttype { Device_to_PC = 0, Instrument_Info = 1 };

// The text a field holds to leave its element out.
inline const QString ZivAbsent = QStringLiteral(">");

struct TZIVInstrument
{
    QString Manufacturer;
    QString Typ;
    QString SerialNumber;
    QString Certifications;   // absent marker
    QString LastCheckDate;    // absent marker; also left out when empty
    QString TestCenter;       // absent marker
    QString Properties;       // blank-separated property keywords
    QString MaxNumCustomers;  // carried only, not written with the block
    QString MaxNumTesters;    // carried only
    QString MaxNumFireplaces; // carried only
    QString InstrumentID;     // left out when empty
};

// One measured value: an element `name` with the text `value`.
struct TZIVMeasuretype
{
    QString name;
    QString unit_; // absent marker: then no attributes at all
    QString error;
    QString value;
    QString avg; // absent marker
};

// Flue-gas, CO, solid-fuel and heating-check measurements. The builder writes
// the first countOfMeasures entries of MeasureList, never more than the list
// holds; the list grows as needed, there is no fixed capacity.
struct TZIVOil_Gas_Measurement
{
    QString Date;
    QString Time;
    QString deviceID;
    qint32 countOfMeasures = 0;
    QList<TZIVMeasuretype> MeasureList;
};

struct TZIVViewCtrl
{
    QString Date;
    QString Time;
    QString remarks;
    QString condition;
};

// A 4 Pa pressure test. The builder joins the first `card` entries of
// `values` (never more than the list holds) with single blanks.
struct TZIV4Pa
{
    QString Date;
    QString Time;
    QString deviceID;
    QString messdauer;
    QStringList values;
    qint32 card = 0;
    QString result;
};

// Every field: absent marker.
struct TZIVAdresse
{
    QString Name;
    QString comp;
    QString street;
    QString postcode;
    QString city;
    QString telefone;
    QString email;
};

struct TZIVTester
{
    QString nr;
    TZIVAdresse adr;
};

// Empty BoilerYear, BoilerPower, BurnerType and BurnerYear leave their
// elements out; the absent marker plays no part here.
struct TZIVBoiler
{
    bool DataChanged = false;
    QString BoilerManufacturer;
    QString BoilerType;
    QString BoilerYear;
    QString BoilerPower;
    QString BurnerMaufacturer;
    QString BurnerType;
    QString BurnerYear;
    QString BurnerDesign;
    QString InstallationType;
};

struct TZIVFuel
{
    QString FuelID; // e.g. "FUEL_NAT_GAS"
    QString Name;
    QString Aggregrat; // absent marker
    QString B;
    QString A2;
    QString CO2MAX;
    QString O2REF;
    QString V_AirDry;
    QString V_FlueWet;
    QString Lhv;
    QString Uhv;   // absent marker
    QString M_H2o; // absent marker
};

struct TZIVfireplace
{
    QString NUMBER;
};

struct TZIVCustomer
{
    QString ID;
};

} // namespace fluxport::zivexport
