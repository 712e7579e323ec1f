/*
 * Fills the XmlToolkit's current document with the elements of the ZIV exchange format.
 * openDocument gives every document the same frame: root, Version and an empty Instrument. Later
 * inserts find their parent by absolute path or take it as an element. ziv_write appends the
 * transmission state last and hands the document to the toolkit's writer. No document state is
 * kept here; every call reads and changes the toolkit's document, so calls must follow a
 * ziv_new_document or openDocument on the same toolkit.
 */
#include "zivexport/document/ZivBuilder.h"

#include "common/Funcs.h"
#include "common/TbTools.h"
#include "zivexport/document/XmlTags.h"

#include <algorithm>
#include <utility>

namespace fluxport::zivexport {

namespace {

// The one element name the format uses that the tag table does not hold.
const QString kInstrumentIdElement = QStringLiteral("InstrumentId");

// Builds "/" + fetch root + "/" + Instrument tag + "/" + element; xml_insert cuts it back at the
// last '/' to find Instrument. In a document with another root, the shortening ends at "/" + the
// fetch root tag, whose last '/' is at position 1, so nothing is inserted.
QString pathUnderFetchInstrument(const QString& element)
{
    return u'/' + XML_DEVICE_TO_PC + u'/' + XML_INSTRUMENT + u'/' + element;
}

} // namespace

// An empty GuidSource is replaced by common::GetGuid, so m_guid is always callable.
ZivBuilder::ZivBuilder(XmlToolkit& xml, GuidSource guid)
    : m_xml(xml)
    , m_guid(guid ? std::move(guid) : GuidSource(&common::GetGuid))
{}

// The given element wins and `path` is then never looked up; nullptr from both makes the following
// xml_create_element a no-op.
XmlElement* ZivBuilder::parentFor(XmlElement* node, const QString& path) const
{
    return node ? node : m_xml.xml_get_node(path);
}

// The order matters: Instrument must exist before ziv_insert_instrument or insertCounts look it up
// by path. The document starts with Version, then Instrument.
void ZivBuilder::openDocument(const QString& rootName, const QStringList& names,
                              const QStringList& values)
{
    m_xml.xml_new_document();
    XmlElement* root = m_xml.xml_create_root(rootName, QString(), names, values);
    m_xml.xml_create_element(root, XML_VERSION, XML_VERSION_VALUE);
    m_xml.xml_create_element(root, XML_INSTRUMENT, QString());
}

// Only the fetch document carries a TransmissionId; m_guid is called only when transID is empty.
void ZivBuilder::ziv_new_document(TXML_Documenttype kind, const QString& transID)
{
    if (kind == TXML_Documenttype::Instrument_Info) {
        openDocument(XML_INSTR_INFO, {XML_NS_ATTRIBUT}, {XML_NS_ATTRIBUT_VALUE});
        return;
    }
    openDocument(XML_DEVICE_TO_PC, {XML_NS_ATTRIBUT, XML_TRANSMISSION_ID},
                 {XML_NS_ATTRIBUT_VALUE, transID.isEmpty() ? m_guid() : transID});
}

// Appended under the root after everything inserted before, so TransmissionState and ErrorText
// always end the root's children. If no document is open, xml_write fails and shows its message.
bool ZivBuilder::ziv_write(const QString& filename, bool state, const QString& txt)
{
    XmlElement* root = m_xml.xmlRootNode();
    m_xml.xml_create_element(root, XML_TRANSMISSION_STATE,
                             state ? XML_TRANSMISSION_VALUE_STATE_OK
                                   : XML_TRANSMISSION_VALUE_STATE_ERROR);
    if (!txt.isEmpty())
        m_xml.xml_create_element(root, XML_ERROR_TEXT, txt);
    return m_xml.xml_write(filename);
}

// The instrument record is copied field by field from f.geraet. The three Max* values are copied
// too, but ziv_insert_instrument does not write them.
bool ZivBuilder::ziv_write_transmissionResult(const QString& datei, const TZIVFRomfile& f,
                                              bool state, const QString& error_text)
{
    openDocument(XML_TRANS_RESULT, {XML_NS_ATTRIBUT, XML_TRANSMISSION_ID},
                 {XML_NS_ATTRIBUT_VALUE, f.transmissionID.isEmpty() ? m_guid() : f.transmissionID});

    TZIVInstrument instr;
    instr.Manufacturer = f.geraet.Manufacturer;
    instr.Typ = f.geraet.Typ;
    instr.SerialNumber = f.geraet.SerialNumber;
    instr.Certifications = f.geraet.Certifications;
    instr.LastCheckDate = f.geraet.LastCheckDate;
    instr.TestCenter = f.geraet.TestCenter;
    instr.Properties = f.geraet.Properties;
    instr.MaxNumCustomers = f.geraet.MaxNumCustomers;
    instr.MaxNumTesters = f.geraet.MaxNumTesters;
    instr.MaxNumFireplaces = f.geraet.MaxNumFireplaces;
    instr.InstrumentID = f.geraet.InstrumentID;
    ziv_insert_instrument(u'/' + XML_TRANS_RESULT + u'/' + XML_INSTRUMENT, instr);

    return ziv_write(datei, state, error_text);
}

// A missing parent ends the call silently. Manufacturer, Type, SerialNumber and Properties are
// written even when empty, because xml_create_element also sets empty text. LastCheckDate is the
// only optional field that is also skipped when empty.
void ZivBuilder::ziv_insert_instrument(const QString& path, const TZIVInstrument& instr)
{
    XmlElement* parent = m_xml.xml_get_node(path);
    if (!parent)
        return;
    m_xml.xml_create_element(parent, XML_INSTR_MANUFACTURER, instr.Manufacturer);
    m_xml.xml_create_element(parent, XML_INSTR_TYPE, instr.Typ);
    m_xml.xml_create_element(parent, XML_INSTR_SN, instr.SerialNumber);
    if (instr.Certifications != ZivAbsent)
        m_xml.xml_create_element(parent, XML_INSTR_ZERT, instr.Certifications);
    if (instr.LastCheckDate != ZivAbsent && !instr.LastCheckDate.isEmpty())
        m_xml.xml_create_element(parent, XML_INSTR_LASTCHECK, instr.LastCheckDate);
    if (!instr.InstrumentID.isEmpty())
        m_xml.xml_create_element(parent, kInstrumentIdElement, instr.InstrumentID);
    if (instr.TestCenter != ZivAbsent)
        m_xml.xml_create_element(parent, XML_INSTR_TESTCENTER, instr.TestCenter);
    m_xml.xml_create_element(parent, XML_INSTR_PROP, instr.Properties);
}

// Written as customers, testers, fireplaces, whatever the parameter order; each count goes through
// common::Intstr.
void ZivBuilder::insertCounts(const QString& customers, const QString& testers,
                              const QString& fireplaces, qint32 no_cust, qint32 no_fire,
                              qint32 no_test)
{
    m_xml.xml_insert(pathUnderFetchInstrument(customers), common::Intstr(no_cust, 0));
    m_xml.xml_insert(pathUnderFetchInstrument(testers), common::Intstr(no_test, 0));
    m_xml.xml_insert(pathUnderFetchInstrument(fireplaces), common::Intstr(no_fire, 0));
}

// no_fire comes before no_test in the signature but is written last.
void ZivBuilder::ziv_insert_max_no_of_cust_test_fireplaces(qint32 no_cust, qint32 no_fire,
                                                           qint32 no_test)
{
    insertCounts(XML_INSTR_MAXCUST, XML_INSTR_MAXTTESTER, XML_INSTR_MAX_FIRE, no_cust, no_fire,
                 no_test);
}

void ZivBuilder::ziv_insert_no_of_cust_test_fireplaces(qint32 no_cust, qint32 no_fire,
                                                       qint32 no_test)
{
    insertCounts(XML_INSTR_NOCUST, XML_INSTR_NOTESTER, XML_INSTR_NOFIRE, no_cust, no_fire, no_test);
}

// Only `path` chooses the parent; when it matches nothing, the result is nullptr and nothing is
// added.
XmlElement* ZivBuilder::ziv_insert_customer(const QString& path, const TZIVCustomer& cust)
{
    return m_xml.xml_create_element(m_xml.xml_get_node(path), XML_CUSTOMER, QString(),
                                    {XML_CUSTOMER_ID}, {cust.ID});
}

XmlElement* ZivBuilder::ziv_insert_fireplace(XmlElement* node, const QString& path,
                                             const TZIVfireplace& fp)
{
    return m_xml.xml_create_element(parentFor(node, path), XML_FIREPLACE, QString(),
                                    {XML_FIREPLACE_NO}, {fp.NUMBER});
}

// The Address element is created before any field is checked, so an address with every field
// absent still yields an empty Address.
void ZivBuilder::ziv_insert_adresse(XmlElement* parentnode, const QString& path,
                                    const TZIVAdresse& adr)
{
    XmlElement* a =
        m_xml.xml_create_element(parentFor(parentnode, path), XML_ADR_ADDRESS, QString());
    if (!a)
        return;
    // Pairs of tag and field, held by reference to the tags and to `adr`, both alive for the whole
    // loop; the array order is the output order.
    const std::pair<const QString&, const QString&> fields[] = {
        {XML_ADR_NAME, adr.Name},     {XML_ADR_COMP, adr.comp}, {XML_ADR_STREET, adr.street},
        {XML_ADR_POST, adr.postcode}, {XML_ADR_CITY, adr.city}, {XML_ADR_TELEPHONE, adr.telefone},
        {XML_ADR_EMAIL, adr.email},
    };
    for (const auto& [name, value] : fields) {
        if (value != ZivAbsent)
            m_xml.xml_create_element(a, name, value);
    }
}

// The tester element is the parent of its Address, so an empty path is passed and never looked up.
void ZivBuilder::ziv_insert_tester(XmlElement* node, const QString& path, const TZIVTester& test)
{
    XmlElement* t = m_xml.xml_create_element(parentFor(node, path), XML_TESTER, QString(),
                                             {XML_TESTER_NO_ATTR}, {test.nr});
    if (t)
        ziv_insert_adresse(t, QString(), test.adr);
}

void ZivBuilder::ziv_insert_aufstellort(XmlElement* node, const QString& path, const QString& ort)
{
    m_xml.xml_create_element(parentFor(node, path), XML_ANL_AUFSTELLORT, ort);
}

// DataChanged is always written, as the literal "true" or "false".
void ZivBuilder::ziv_insert_boiler(XmlElement* node, const QString& path, const TZIVBoiler& b)
{
    XmlElement* e = m_xml.xml_create_element(
        parentFor(node, path), XML_BOILER, QString(), {XML_BOILER_DATA_CHANGED_ATTR},
        {b.DataChanged ? QStringLiteral("true") : QStringLiteral("false")});
    if (!e)
        return;
    m_xml.xml_create_element(e, XML_BOILER_MANUFACT, b.BoilerManufacturer);
    m_xml.xml_create_element(e, XML_BOILER_TYPE, b.BoilerType);
    // Year, power, burner type and burner year are skipped when empty, not by the ZivAbsent
    // sentinel. The other five children are always written.
    if (!b.BoilerYear.isEmpty())
        m_xml.xml_create_element(e, XML_BOILER_YEAR, b.BoilerYear);
    if (!b.BoilerPower.isEmpty())
        m_xml.xml_create_element(e, XML_BOILERPOWER, b.BoilerPower);
    m_xml.xml_create_element(e, XML_BOILER_BURNER_MAN, b.BurnerMaufacturer);
    if (!b.BurnerType.isEmpty())
        m_xml.xml_create_element(e, XML_BOILER_BURNER_TYPE, b.BurnerType);
    if (!b.BurnerYear.isEmpty())
        m_xml.xml_create_element(e, XML_BOILER_BURNER_YEAR, b.BurnerYear);
    m_xml.xml_create_element(e, XML_BOILER_BURNER_DESIGN, b.BurnerDesign);
    m_xml.xml_create_element(e, XML_BOILER_INSTALLATION_TYPE, b.InstallationType);
}

// Only Aggregate, Uhv and M_H2o are optional (ZivAbsent); the other seven children are always
// written, even when empty.
void ZivBuilder::ziv_insert_fuel(XmlElement* node, const QString& path, const TZIVFuel& f)
{
    XmlElement* e = m_xml.xml_create_element(parentFor(node, path), XML_FUEL, QString(),
                                             {XML_FUEL_ID}, {f.FuelID});
    if (!e)
        return;
    m_xml.xml_create_element(e, XML_FUEL_NAME, f.Name);
    if (f.Aggregrat != ZivAbsent)
        m_xml.xml_create_element(e, XML_FUEL_AGGREGAT, f.Aggregrat);
    m_xml.xml_create_element(e, XML_FUEL_B_KONSTANTE, f.B);
    m_xml.xml_create_element(e, XML_FUEL_A2_KONSTANTE, f.A2);
    m_xml.xml_create_element(e, XML_FUEL_CO2MAX, f.CO2MAX);
    m_xml.xml_create_element(e, XML_FUEL_O2REF, f.O2REF);
    m_xml.xml_create_element(e, XML_FUEL_V_AIR_DRY, f.V_AirDry);
    m_xml.xml_create_element(e, XML_FUEL_V_FLUEWET, f.V_FlueWet);
    m_xml.xml_create_element(e, XML_FUEL_LHV, f.Lhv);
    if (f.Uhv != ZivAbsent)
        m_xml.xml_create_element(e, XML_FUEL_UHV, f.Uhv);
    if (f.M_H2o != ZivAbsent)
        m_xml.xml_create_element(e, XML_FUEL_M_H2O, f.M_H2o);
}

void ZivBuilder::insertMeasurement(XmlElement* node, const QString& path,
                                   const MeasurementTags& tags,
                                   const TZIVOil_Gas_Measurement& measure)
{
    XmlElement* m = m_xml.xml_create_element(parentFor(node, path), tags.container, QString());
    if (!m)
        return;
    m_xml.xml_create_element(m, tags.date, measure.Date);
    m_xml.xml_create_element(m, tags.time, measure.Time);
    m_xml.xml_create_element(m, kInstrumentIdElement, measure.deviceID);

    // Only the first countOfMeasures entries are written, capped at the list size. Example: count
    // 5 with 3 entries writes 3; a count of 0 or less writes none.
    const qsizetype used = qMin<qsizetype>(measure.countOfMeasures, measure.MeasureList.size());
    for (qsizetype i = 0; i < used; ++i) {
        const TZIVMeasuretype& v = measure.MeasureList.at(i);
        // Without a unit the entry is a plain element with text only; error and avg are ignored.
        if (v.unit_ == ZivAbsent) {
            m_xml.xml_create_element(m, v.name, v.value);
            continue;
        }
        // Both lists grow together, so every attribute name has its value: Unit and Error always,
        // Average as a third pair only when allowed and present.
        QStringList names{XML_MEASURE_TYPE_UNIT, XML_MEASURE_TYPE_ERROR};
        QStringList values{v.unit_, v.error};
        if (tags.withAverage && v.avg != ZivAbsent) {
            names.append(XML_ATTR_AVERAGE);
            values.append(v.avg);
        }
        m_xml.xml_create_element(m, v.name, v.value, names, values);
    }
}

void ZivBuilder::ziv_insert_oil_gas_measure(XmlElement* node, const QString& path,
                                            const TZIVOil_Gas_Measurement& measure)
{
    insertMeasurement(
        node, path, {XML_OIL_GAS_MEASURE, XML_OIL_GAS_MEASURE_DATE, XML_OIL_GAS_MEASURE_TIME, true},
        measure);
}

void ZivBuilder::ziv_insert_solid_measure(XmlElement* node, const QString& path,
                                          const TZIVOil_Gas_Measurement& measure)
{
    // withAverage false is the only difference from the oil/gas and heating-check variants.
    insertMeasurement(node, path,
                      {XML_SOLID_MEASURE, XML_SOLID_MEASURE_DATE, XML_SOLID_MEASURE_TIME, false},
                      measure);
}

void ZivBuilder::ziv_insert_heating_check(XmlElement* node, const QString& path,
                                          const TZIVOil_Gas_Measurement& measure)
{
    insertMeasurement(node, path,
                      {XML_HEATING_CHECK, XML_HEATING_CHECK_DATE, XML_HEATING_CHECK_TIME, true},
                      measure);
}

void ZivBuilder::ziv_insert_view(XmlElement* node, const QString& path, const TZIVViewCtrl& v)
{
    // All four children are written even when their text is empty.
    XmlElement* e = m_xml.xml_create_element(parentFor(node, path), XML_VIEW_CTRL, QString());
    if (!e)
        return;
    m_xml.xml_create_element(e, XML_VIEW_CTRL_DATE, v.Date);
    m_xml.xml_create_element(e, XML_VIEW_CTRL_TIME, v.Time);
    m_xml.xml_create_element(e, XML_VIEW_CONDITION, v.condition);
    m_xml.xml_create_element(e, XML_VIEW_REMARK, v.remarks);
}

void ZivBuilder::ziv_insert_4pa(XmlElement* node, const QString& path, const TZIV4Pa& v)
{
    XmlElement* e = m_xml.xml_create_element(parentFor(node, path), XML_4PA_MEASURE, QString());
    if (!e)
        return;
    m_xml.xml_create_element(e, XML_4PA_MEASURE_DATE, v.Date);
    m_xml.xml_create_element(e, XML_4PA_MEASURE_TIME, v.Time);
    m_xml.xml_create_element(e, kInstrumentIdElement, v.deviceID);
    m_xml.xml_create_element(e, XML_4PA_MEASURE_DURATION, v.messdauer);
    // Clamping keeps first() within 0..size. Example: card 3 with 5 values gives "a b c"; card 9
    // with 5 values gives all five; card -1 gives 0 and an empty Values element.
    const qsizetype used = std::clamp<qsizetype>(v.card, 0, v.values.size());
    m_xml.xml_create_element(e, XML_4PA_MEASURE_VALUES, v.values.first(used).join(u' '));
    m_xml.xml_create_element(e, XML_4PA_MEASURE_RESULT, v.result);
}

} // namespace fluxport::zivexport
