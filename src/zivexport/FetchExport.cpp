/*
 * Fills the fetch document that openFetchDocument opened, so setFetchApplication and
 * openFetchDocument run first and exportFetch must get the same only_info flag. The instrument
 * block is built from the reading and inserted first. Unless only_info is set or cancel is
 * requested, a CustomerExport walks the scratch tables and writes customers, fireplaces, testers
 * and measurements. Then, for an NX41-generation reading, the fixed capacities are written, and
 * finally the counts of what was written.
 */
#include "zivexport/FetchExport.h"

#include "acquisition/store/ScratchTables.h"
#include "common/Funcs.h"
#include "common/Version.h"
#include "zivexport/document/XmlTags.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"

#include <QStringList>
#include <QStringView>

namespace fluxport::zivexport {

namespace {

constexpr QStringView applicationText = u"Corvana VKM Fluxport: Version:";

// What an NX41-generation instrument holds at most.
constexpr qint32 nx41MaxCustomers = 4096;
constexpr qint32 nx41MaxFireplaces = 512;
constexpr qint32 nx41MaxTesters = 8;

// The six property tags joined by single spaces, in this order, into the one Properties text.
QString properties()
{
    return QStringList{XML_PROP_CUST_NUMBER, XML_PROP_CUST_NAME, XML_PROP_INST_NUMBER,
                       XML_PROP_EDITABLE,    XML_PROP_SINGLE,    XML_PROP_CUST_DB}
        .join(u' ');
}

TZIVInstrument instrumentBlock(const acquisition::InstrumentReading& reading)
{
    TZIVInstrument instr;
    instr.Typ = reading.identity.Typ;
    instr.Manufacturer = reading.identity.Manufacturer;
    instr.SerialNumber = reading.identity.SerialNumber;
    instr.InstrumentID = reading.identity.InstrumentID;
    instr.Certifications = ZivAbsent;
    instr.LastCheckDate = ZivAbsent;
    instr.TestCenter = ZivAbsent;
    instr.Properties = properties();
    // The number of customer records the reading passed over, turned into text by Intstr.
    instr.MaxNumCustomers = common::Intstr(reading.customerPasses, 0);
    return instr;
}

} // namespace

void setFetchApplication(XmlToolkit& toolkit)
{
    toolkit.set_xml_tool_application(applicationText.toString() + common::versionText());
}

void openFetchDocument(ZivBuilder& builder, bool only_info, const QString& transID)
{
    if (only_info)
        builder.ziv_new_document(TXML_Documenttype::Instrument_Info, QString());
    else
        builder.ziv_new_document(TXML_Documenttype::Device_to_PC, transID);
}

ExportCounts exportFetch(ZivBuilder& builder, const acquisition::InstrumentReading& reading,
                         acquisition::store::ScratchTables& tables, bool only_info,
                         const common::CancelRequest& cancel)
{
    // The path is built from the same flag openFetchDocument used, so it names the root of the
    // document that call opened.
    const QString root = only_info ? XML_INSTR_INFO : XML_DEVICE_TO_PC;
    builder.ziv_insert_instrument(u'/' + root + u'/' + XML_INSTRUMENT, instrumentBlock(reading));

    // Stays 0, 0, 0 when only_info is set or cancel was already requested, so the count block
    // written below then holds zeros.
    ExportCounts counts;
    if (!cancel.requested() && !only_info) {
        CustomerExport exporter(tables, reading, builder, cancel);
        exporter.xziv_write_customer();
        exporter.xziv_add_measure_without_customers();
        // Taken after both operations, so it holds what the customer walk and the measurements
        // without customer wrote together.
        counts = exporter.counts();
    }
    // Skipped once cancel is requested, while the count block below is written in every case.
    if (!cancel.requested() && reading.flag_nx41_modus)
        builder.ziv_insert_max_no_of_cust_test_fireplaces(nx41MaxCustomers, nx41MaxFireplaces,
                                                          nx41MaxTesters);
    builder.ziv_insert_no_of_cust_test_fireplaces(counts.customers, counts.fireplaces,
                                                  counts.testers);
    return counts;
}

} // namespace fluxport::zivexport
