#pragma once
// Profiles as JSON files. Reading is strict: an unknown key, a value of the
// wrong type or an impossible date is an error naming where it is (a typo in
// a profile must not silently give an emptier instrument). Writing gives one
// canonical text (keys sorted, settings at their defaults left out), so a
// profile file written from a built-in profile compares byte for byte.
//
// Format (every key optional unless said otherwise):
//   { "name": text,
//     "generation": "nx41" | "legacy"                       (required)
//     "testerProbe": bool            legacy: "W3071" answers "OK" (default true)
//     "identity": {"type", "manufacturer", "serialNumber", "zivId"}: texts
//     "codes": {"service": 3 digits, "unlock": 10 digits, "clear": 9 digits}
//     "testers": [{"number", "name", "street", "postcode", "city", "phone"}]
//     "fuels": [{"name", "co2max", "a2", "b", "o2ref", "vAirDry",
//                "vFlueWet", "hu", "flag"}]                 texts, decimal comma
//     "customers": [{"number", "name", "street", "postcode", "city", "phone",
//                    "installations": [{"number", "name", "street", "postcode",
//                       "city", "location", "boilerMaker", "boilerTypeYear",
//                       "boilerPower", "burnerMaker", "burnerTypeYear",
//                       "burnerDesign", "fuel", "kind"}]}]
//     "measurements": [{
//        "kind": n (required unless "raw"), "dateTime": "YYYY-MM-DDTHH:MM"
//        (required unless "raw"/"rawBody"), "customer": record number from 1,
//        "tester": tester number from 1, "fuel": 0-based fuel index,
//        "version": digit (default 1), "averaging", "massMode", "variant",
//        "pressureUnit", "solidFuel", "moisture": texts, "rating": bool,
//        "comments": [texts], "pressures": [Pa or null], "extensionCount": n,
//        "values": {name: number | bool | "raw field text" | null},
//        "extension": {"annularGap": {values}, "co": {values},
//                      "visualCheck": {"rating": bool, "comment": text}},
//        "raw": whole answer, "rawBody": body, "rawExtensions": [texts] }]
//     "faults": {"silent": {"on": [prefixes], "fromCommand": n},
//                "delay": {"ms": n, "on": [...]},
//                "split": {"pieceBytes": n, "pauseMs": n, "on": [...]},
//                "garble": {"seed": n, "bytes": n, "on": [...]},
//                "truncate": {"keepBytes": n, "on": [...]},
//                "hangUp": {"afterCommand": n, "returnAfterMs": ms},
//                "dropAnswer": {"atCommand": n}} }

#include "simulator/Profile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace fluxport::sim {

// The profile in `json`, or std::nullopt with the reason in `error`.
std::optional<Profile> profileFromJson(const QByteArray& json, QString* error);
// The profile in the file at `path`; errors name the file.
std::optional<Profile> loadProfile(const QString& path, QString* error);

QJsonObject profileToJsonObject(const Profile& profile);
// Indented JSON text, ending in a newline.
QByteArray profileToJson(const Profile& profile);

// The faults section alone (used for the command-line overrides too).
QJsonObject faultsToJson(const Faults& faults);

} // namespace fluxport::sim
