#pragma once
// The command lines of a fetch, as the instrument expects them (each sent
// without terminator through the link's transaction). Commands with an index
// get it appended zero-filled to the width given beside them.

#include <QStringView>

namespace fluxport::acquisition {

inline constexpr QStringView cmdTyp = u"R001";          // instrument type
inline constexpr QStringView cmdManufacturer = u"R007"; // manufacturer
inline constexpr QStringView cmdSerialNumber = u"R004"; // serial number
inline constexpr QStringView cmdInstrumentId = u"R212"; // ZIV instrument identifier
inline constexpr QStringView cmdCounts = u"R301";       // measurements, customers, -, testers

// Older instruments: answered exactly "OK" by those with the extended record
// forms (testers, four-answer customer records).
inline constexpr QStringView cmdTesterProbe = u"W3071";
inline constexpr QStringView testerProbeOk = u"OK";

inline constexpr QStringView cmdTester = u"R306"; // + Int0str(a, 5)
inline constexpr int testerIndexWidth = 5;

inline constexpr QStringView cmdMeasurement = u"R302"; // + Int0str(k, 5)
inline constexpr int measurementIndexWidth = 5;

inline constexpr QStringView cmdFuelCount = u"R402";
inline constexpr QStringView cmdFuel = u"R401"; // + Int0str(k, 2), k from 1
inline constexpr int fuelIndexWidth = 2;

// Four-answer customer record: customer, installation, boiler, burner.
inline constexpr QStringView cmdKundePart1 = u"R3031"; // + Int0str(i, 4)
inline constexpr QStringView cmdKundePart2 = u"R3032";
inline constexpr QStringView cmdKundePart3 = u"R3033";
inline constexpr QStringView cmdKundePart4 = u"R3034";
inline constexpr int kundeIndexWidth = 4;
// Short customer record of older instruments.
inline constexpr QStringView cmdKundeShort = u"R303"; // + Int0str(i, 5)
inline constexpr int kundeShortIndexWidth = 5;

} // namespace fluxport::acquisition
