#pragma once
// The shape of the ZIV exchange documents ("urn:ZIV-schema", "3.00"): opens
// a fetch, instrument-information or transmission-result document, adds the
// instrument block, counts, customers, fireplaces with their data, testers
// and measurement records, and closes the document with its transmission
// state. It knows nothing of where the content comes from: every record
// field is already text in its final form.
//
// The builder has no document of its own; it works on the document under
// construction in the XmlToolkit it was given (the one ziv_new_document or
// ziv_write_transmissionResult opened last). Builder and toolkit are held by
// reference by whoever builds documents; both must outlive the builder.
//
// Parent selection of the insert operations with `node` and `path`: the
// content goes under `node` when it is given, otherwise under the element
// xml_get_node(path) finds; when neither yields an element nothing is written
// and nothing is reported. Containers are appended as last child; values go
// through XmlToolkit::xml_create_element and are trimmed there.

#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivFileRecords.h"
#include "zivexport/document/ZivRecords.h"

#include <functional>

namespace fluxport::zivexport {

class ZivBuilder
{
public:
    // Makes the identifier of a document that got no transmission identifier
    // (production: common::GetGuid, the local date and time).
    using GuidSource = std::function<QString()>;

    explicit ZivBuilder(XmlToolkit& xml, GuidSource guid = {});

    XmlToolkit& toolkit() const { return m_xml; }

    // Starts a new document (an unwritten one is abandoned):
    // Device_to_PC: <InstrumentToPc xmlns="urn:ZIV-schema" TransmissionId=
    //   transID, or a generated identifier when transID is empty>;
    // Instrument_Info: <InstrumentInfo xmlns="urn:ZIV-schema">, transID
    //   ignored.
    // Children: <Version>3.00</Version> and an empty <Instrument>.
    void ziv_new_document(TXML_Documenttype kind, const QString& transID);

    // Appends TransmissionState ("STATE_OK" when `state`, else
    // "STATE_ERROR") and, when `txt` is not empty, ErrorText under the root,
    // then writes the file through XmlToolkit::xml_write. Returns its
    // outcome: false means the file was not written (the user has seen
    // "Kann Datei nicht schreiben: " + filename) and the job must not be
    // reported successful.
    bool ziv_write(const QString& filename, bool state, const QString& txt);

    // Opens <TransmissionResult xmlns="urn:ZIV-schema" TransmissionId=
    // f.transmissionID, or a generated identifier when it is empty>, writes
    // f's instrument block (f.geraet, field by field) into its Instrument and
    // ends with ziv_write(datei, state, error_text); returns its outcome.
    bool ziv_write_transmissionResult(const QString& datei, const TZIVFRomfile& f, bool state,
                                      const QString& error_text);

    // Under the element at `path`: Manufacturer, Type, SerialNumber,
    // Certifications (unless absent), LastCheckDate (unless absent or
    // empty), InstrumentId (unless empty), TestCenter (unless absent),
    // Properties. The three capacities are not written here.
    void ziv_insert_instrument(const QString& path, const TZIVInstrument& instr);

    // In a fetch document only, appended to /InstrumentToPc/Instrument in
    // this order: MaxNumCustomers = no_cust, MaxNumTesters = no_test,
    // MaxNumFireplaces = no_fire (plain decimal). Note the argument order.
    void ziv_insert_max_no_of_cust_test_fireplaces(qint32 no_cust, qint32 no_fire, qint32 no_test);
    // The same with NumCustomers, NumTesters, NumFireplaces.
    void ziv_insert_no_of_cust_test_fireplaces(qint32 no_cust, qint32 no_fire, qint32 no_test);

    // <Customer CustomerId=ID> under the element at `path`; no children.
    // Returns the new element or nullptr.
    XmlElement* ziv_insert_customer(const QString& path, const TZIVCustomer& cust);
    // <Fireplace FireplaceNumber=NUMBER>; no children. Returns the new
    // element or nullptr.
    XmlElement* ziv_insert_fireplace(XmlElement* node, const QString& path,
                                     const TZIVfireplace& fp);
    // <Address> with Name, Company, Street, Postcode, City, Telephone, Email,
    // each left out when absent (all absent: an empty Address).
    void ziv_insert_adresse(XmlElement* parentnode, const QString& path, const TZIVAdresse& adr);
    // <Tester TesterNumber=nr> with the address of `test.adr`.
    void ziv_insert_tester(XmlElement* node, const QString& path, const TZIVTester& test);
    // <InstallPlace>ort</InstallPlace>.
    void ziv_insert_aufstellort(XmlElement* node, const QString& path, const QString& ort);
    // <Boiler DataChanged="true"|"false"> with its nine children; see
    // TZIVBoiler for those left out when empty.
    void ziv_insert_boiler(XmlElement* node, const QString& path, const TZIVBoiler& b);
    // <Fuel FuelId=FuelID> with Name, Aggregate (unless absent), B, A2,
    // CO2Max, O2Ref, V_AirDry, V_FlueWet, Lhv, Uhv (unless absent), M_H2o
    // (unless absent).
    void ziv_insert_fuel(XmlElement* node, const QString& path, const TZIVFuel& f);

    // Measurement records: the container with Date, Time, InstrumentId and
    // one element per used list entry (name = entry name, text = value).
    // An entry whose unit_ is not absent gets Unit and Error and (not in a
    // SolidMeasurement) Average unless avg is absent; an entry whose unit_
    // is absent gets no attribute at all.
    void ziv_insert_oil_gas_measure(XmlElement* node, const QString& path,
                                    const TZIVOil_Gas_Measurement& measure);
    void ziv_insert_solid_measure(XmlElement* node, const QString& path,
                                  const TZIVOil_Gas_Measurement& measure);
    void ziv_insert_heating_check(XmlElement* node, const QString& path,
                                  const TZIVOil_Gas_Measurement& measure);

    // <VisualInspection> with Date, Time, Condition, Remarks (in this order).
    void ziv_insert_view(XmlElement* node, const QString& path, const TZIVViewCtrl& v);
    // <FourPaMeasurement> with Date, Time, InstrumentId, Duration, Values
    // (the first `card` values joined by single blanks; empty when card is 0
    // or less), Result.
    void ziv_insert_4pa(XmlElement* node, const QString& path, const TZIV4Pa& v);

private:
    struct MeasurementTags
    {
        const QString& container;
        const QString& date;
        const QString& time;
        bool withAverage; // SolidMeasurement never carries Average
    };

    XmlElement* parentFor(XmlElement* node, const QString& path) const;
    void openDocument(const QString& rootName, const QStringList& names, const QStringList& values);
    void insertMeasurement(XmlElement* node, const QString& path, const MeasurementTags& tags,
                           const TZIVOil_Gas_Measurement& measure);
    void insertCounts(const QString& customers, const QString& testers, const QString& fireplaces,
                      qint32 no_cust, qint32 no_fire, qint32 no_test);

    XmlToolkit& m_xml;
    GuidSource m_guid;
};

} // namespace fluxport::zivexport
