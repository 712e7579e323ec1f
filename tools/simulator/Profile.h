#pragma once
// What a simulated instrument holds when it is switched on: identity,
// generation, testers, fuels, customers with their installations,
// measurements, its keys and its line faults. A plain value type: built-in
// profiles come from BuiltinProfiles, files are read and written by
// ProfileJson, and InstrumentMemory turns a profile into the instrument's
// fixed-column answers.
//
// Measurements are given by meaning (kind, time, references, values by name
// in their units); the record encoders scale and place them. A measurement
// may instead carry its record text raw, to serve what the encoders would
// never produce (out-of-range references, garbage, impossible dates).

#include "common/InstrumentCodes.h"
#include "simulator/Faults.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::sim {

// nx41: the newer command family (NX41 header, field start 6 of the
// four-answer customer records). legacy: the older family; with the
// tester-capable probe ("W3071" answers "OK") it uses the extended header and
// four-answer customer records, without it the basic header and short
// customer records.
enum class Generation { nx41, legacy };

struct Identity
{
    QString type;         // answer to "R001"
    QString manufacturer; // "R007"
    QString serialNumber; // "R004"
    QString zivId;        // "R212", may be empty
    bool operator==(const Identity&) const = default;
};

struct Tester
{
    QString number; // up to 3 characters
    QString name, street, postcode, city, phone;
    bool operator==(const Tester&) const = default;
};

// Texts exactly as the instrument sends them, decimal comma included.
struct Fuel
{
    QString name, co2max, a2, b, o2ref, vAirDry, vFlueWet, hu, flag;
    bool operator==(const Fuel&) const = default;
};

struct Installation
{
    QString number, name, street, postcode, city, location;
    QString boilerMaker, boilerTypeYear, boilerPower, burnerMaker;
    QString burnerTypeYear, burnerDesign, fuel, kind;
    bool operator==(const Installation&) const = default;
};

// Each installation is one customer record of the instrument (customer,
// installation, boiler and burner data); a customer without installations
// occupies one record with empty installation data.
struct Customer
{
    QString number, name, street, postcode, city, phone;
    QList<Installation> installations;
    bool operator==(const Customer&) const = default;
};

// Date and time of a measurement, to the minute; year 2000 to 2099.
struct Stamp
{
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
    bool operator==(const Stamp&) const = default;
};

// One value of a measurement. number: in the value's unit, scaled by the
// field's factor; flag: a yes/no field ("1" / "0"); text: the field's
// characters as they are (right-aligned in the field); missing: dashes.
struct FieldValue
{
    enum class Type { missing, number, flag, text };
    Type type = Type::missing;
    double number = 0.0;
    bool flag = false;
    QString text;

    static FieldValue ofNumber(double v) { return {Type::number, v, false, {}}; }
    static FieldValue ofFlag(bool v) { return {Type::flag, 0.0, v, {}}; }
    static FieldValue ofText(const QString& v) { return {Type::text, 0.0, false, v}; }
    static FieldValue missingValue() { return {}; }
    bool operator==(const FieldValue&) const = default;
};

// Values by the names the PC gives them (the kind's encoder lists the names).
using ValueMap = QMap<QString, FieldValue>;

struct VisualCheck
{
    bool rating = true; // "JA" / "NEIN"
    QString comment;    // up to 40 characters
    bool operator==(const VisualCheck&) const = default;
};

// Sub-records an NX41 flue-gas measurement keeps in its extension record.
struct Extension
{
    std::optional<ValueMap> annularGap; // "O2-Diff", "T_Ring", "P-Ring"
    std::optional<ValueMap> co;         // "CO_O2", "CO_CO", "CO_CO-0"
    std::optional<VisualCheck> visualCheck;
    bool isEmpty() const { return !annularGap && !co && !visualCheck; }
    bool operator==(const Extension&) const = default;
};

struct Measurement
{
    int kind = 0;
    Stamp time;
    int customer = 0; // customer record number, counted from 1; 0 = none
    int tester = 0;   // tester number in the tester list, counted from 1; 0 = none
    int fuel = 0;     // 0-based index into the fuel table (kinds 1, 2, 23), stored as given
    int version = 1;  // version digit of the record

    QString averaging; // "" (no mean value), "AVG_30", "AVG_180", "AVG_900", "AVG_1800", "AVG_NONE"
    QString massMode;  // "" (= "mg/Nm3"), "mg/Nm3", "mg/MJ", "mg/kWh"
    QString variant;   // kind 23: "" (= "0"), a digit or "A"
    QString pressureUnit;       // kind 23: "" (= "mbar"), "mbar", "bar", "hPa", "MPa", "Pa"
    QString solidFuel;          // kind 4: "FBRNHOLZ" ... "FBRNBRAUNKOHLE"
    QString moisture;           // kind 4: "FTROCKEN", "FMITTEL", "FFEUCHT"
    std::optional<bool> rating; // kinds 9, 14: OK / NICHTOK; kind 20: yes / no
    QStringList comments;       // kind 20: up to two comments of 40 characters
    QList<std::optional<double>> pressures; // kinds 9, 14: readings in Pa, 2 to 91
    int extensionCount = -1;                // kind 9: extension records named in the header (-1: 3)

    ValueMap values;
    Extension extension;

    // Raw forms: `raw` is the whole answer to "R302..." as it goes on the line;
    // `rawBody` is the body only, the header being made from `customer`,
    // `tester` and the extension records. `rawExtensions` are stored as this
    // measurement's extension records.
    std::optional<QString> raw;
    std::optional<QString> rawBody;
    QStringList rawExtensions;

    bool operator==(const Measurement&) const = default;
};

struct Profile
{
    QString name;
    Generation generation = Generation::nx41;
    bool testerProbe = true; // legacy only: "W3071" answers "OK"
    Identity identity;
    common::InstrumentCodes codes;
    QList<Tester> testers;
    QList<Fuel> fuels;
    QList<Customer> customers;
    QList<Measurement> measurements;
    Faults faults;

    // The instrument uses the extended forms: tester list, four-answer
    // customer records, measurement headers with tester references.
    bool extendedForms() const { return generation == Generation::nx41 || testerProbe; }
};

bool operator==(const Profile& a, const Profile& b);
inline bool operator!=(const Profile& a, const Profile& b)
{
    return !(a == b);
}

} // namespace fluxport::sim
