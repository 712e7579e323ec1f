// Fuzz target: the document writer. Arbitrary texts (any UTF-16, controls,
// unpaired surrogates, markup characters) in every text field of a fetch
// document: instrument block, customer, fireplace with address, place,
// boiler and fuel, a flue-gas measurement, a visual check, a 4 Pa test, a
// tester and the error text.
//
// What must hold: the file is written, is well-formed, passes the checked
// reader, and every field reads back as the text that went in, changed only
// as the format documents it:
// - the toolkit trims characters up to code 32 from both ends of element
//   texts and attribute values (not of the root's attributes);
// - what XML cannot carry (C0 controls but TAB, LF and CR; U+FFFE, U+FFFF;
//   unpaired surrogates) is written as '?';
// - a reader turns CR LF and a lone CR in element text into LF (attribute
//   values carry them as character references and keep them);
// - a field holding exactly ">" (absent marker) leaves its element out.

#include "FuzzSupport.h"
#include "common/MessageSink.h"
#include "zivexport/document/XmlTags.h"
#include "zivexport/document/ZivBuilder.h"
#include "zivimport/reader/CheckedXml.h"
#include "zivimport/reader/ZivReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>

using namespace fluxport;
using namespace fluxport::zivexport;

namespace {

// Path set once in LLVMFuzzerInitialize inside a temporary folder that lives for the whole run;
// every input overwrites this same file before it is read back.
QString fileName;

// True for C0 controls other than TAB, LF and CR and for U+FFFE and U+FFFF, the units expected to
// come back as '?'; for example 0x01 gives true and 0x09 gives false. Surrogates are left to
// carried, which needs to look at the next unit.
bool uncarryable(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

// Mirrors the toolkit's trimming: units up to 0x20, space included, are dropped from both ends, so
// "\t a \n" becomes "a".
QString trimmedControl(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    // The end > begin bound keeps the two scans from crossing, so a text of only blanks yields an
    // empty string rather than a negative length.
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return s.mid(begin, end - begin);
}

// What XML can carry of `s`.
QString carried(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // Only a high surrogate directly followed by a low one is a valid pair and is copied as
        // both units, with i stepped past the low one. D83D DE00 stays as it is, while a lone
        // D800, or a low surrogate with no high one before it, becomes '?'.
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            out += c;
            out += s.at(++i);
        } else if (c.isSurrogate() || uncarryable(c.unicode())) {
            out += u'?';
        } else {
            out += c;
        }
    }
    return out;
}

QString expectedText(const QString& s)
{
    // Trimming runs on the input before the line-end folding, and CR LF is replaced before lone
    // CR. Otherwise "a\r\nb" would turn into "a\n\nb"; traced this way, "a\r\nb\rc\nd" gives
    // "a\nb\nc\nd".
    QString t = carried(trimmedControl(s));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QString expectedAttribute(const QString& s)
{
    // No line-end folding here, because attribute values carry CR as a character reference and the
    // reader keeps it.
    return carried(trimmedControl(s));
}

// The fuzz texts, handed out one per field; fields beyond the input get "".
class Texts
{
public:
    explicit Texts(QList<QString> texts)
        : m_texts(std::move(texts))
    {}
    // Hands out each text once, in order; once the list runs out, every call returns an empty
    // QString, so a short input leaves the remaining fields empty instead of failing. The order of
    // next() calls in LLVMFuzzerTestOneInput alone decides which input text lands in which field.
    QString next() { return m_next < m_texts.size() ? m_texts.at(m_next++) : QString(); }

private:
    QList<QString> m_texts;
    qsizetype m_next = 0;
};

const XmlElement* child(const XmlElement* e, const QString& name)
{
    // A null parent gives null, so lookups can be chained, such as child(child(r, a), b), with
    // nothing checked between the steps.
    return e ? e->firstChild(name) : nullptr;
}

// The element `name` under `parent` holds exactly `text` (and no children).
void checkElement(const XmlElement* parent, const QString& name, const QString& written)
{
    const XmlElement* e = child(parent, name);
    FUZZ_CHECK(e);
    // No child elements allowed, so markup in the input, such as "</Name>", must have been written
    // as text and not as elements.
    FUZZ_CHECK(e->childCount() == 0);
    FUZZ_CHECK(e->text() == expectedText(written));
}

// As checkElement, or no such element when the field held the absent
// marker.
void checkOptional(const XmlElement* parent, const QString& name, const QString& written)
{
    // Only exact equality with the marker removes the element. " > " is not the marker; it is
    // expected as an element whose trimmed text is ">".
    if (written == ZivAbsent)
        FUZZ_CHECK(!child(parent, name));
    else
        checkElement(parent, name, written);
}

void checkAddress(const XmlElement* owner, const TZIVAdresse& a)
{
    // The address element must be present even when all seven of its fields hold the absent
    // marker.
    const XmlElement* address = child(owner, XML_ADR_ADDRESS);
    FUZZ_CHECK(address);
    checkOptional(address, XML_ADR_NAME, a.Name);
    checkOptional(address, XML_ADR_COMP, a.comp);
    checkOptional(address, XML_ADR_STREET, a.street);
    checkOptional(address, XML_ADR_POST, a.postcode);
    checkOptional(address, XML_ADR_CITY, a.city);
    checkOptional(address, XML_ADR_TELEPHONE, a.telefone);
    checkOptional(address, XML_ADR_EMAIL, a.email);
}

// How the reader returns an address field: empty when left out.
QString readBack(const QString& written)
{
    return written == ZivAbsent ? QString() : expectedText(written);
}

TZIVAdresse addressFrom(Texts& t)
{
    // Fills the seven fields in the fixed order Name, comp, street, postcode, city, telefone,
    // email, consuming seven texts whatever they hold.
    TZIVAdresse a;
    for (QString* field :
         {&a.Name, &a.comp, &a.street, &a.postcode, &a.city, &a.telefone, &a.email})
        *field = t.next();
    return a;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir dir;
    // Returning nonzero from initialisation stops the run before any input is tried.
    if (!dir.isValid())
        return 1;
    fileName = dir.filePath(QStringLiteral("fetch.xml"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The seed generator writes this input as little-endian UTF-16 texts separated by the units
    // FFFF FFFE; each next() takes the following text.
    Texts t(fuzz::utf16Texts(fuzz::inputBytes(data, size)));

    const QString transID = t.next();
    TZIVInstrument instr;
    for (QString* field :
         {&instr.Manufacturer, &instr.Typ, &instr.SerialNumber, &instr.Certifications,
          &instr.LastCheckDate, &instr.TestCenter, &instr.Properties, &instr.InstrumentID})
        *field = t.next();
    const TZIVCustomer customer{t.next()};
    const TZIVAdresse customerAddress = addressFrom(t);
    const TZIVfireplace fireplace{t.next()};
    const TZIVAdresse fireplaceAddress = addressFrom(t);
    const QString place = t.next();
    TZIVBoiler boiler;
    // Taken from the parity of the input length, so both attribute values are covered without
    // using up a text: a size of 7 expects "true", a size of 8 expects "false".
    boiler.DataChanged = size % 2 == 1;
    for (QString* field : {&boiler.BoilerManufacturer, &boiler.BoilerType, &boiler.BoilerYear,
                           &boiler.BoilerPower, &boiler.BurnerMaufacturer, &boiler.BurnerType,
                           &boiler.BurnerYear, &boiler.BurnerDesign, &boiler.InstallationType})
        *field = t.next();
    TZIVFuel fuel;
    for (QString* field :
         {&fuel.FuelID, &fuel.Name, &fuel.Aggregrat, &fuel.B, &fuel.A2, &fuel.CO2MAX, &fuel.O2REF,
          &fuel.V_AirDry, &fuel.V_FlueWet, &fuel.Lhv, &fuel.Uhv, &fuel.M_H2o})
        *field = t.next();
    TZIVOil_Gas_Measurement measure;
    measure.Date = t.next();
    measure.Time = t.next();
    measure.deviceID = t.next();
    // The names O2 and CO2 are fixed so the checks can look these elements up by name; only value,
    // unit, error and average come from the input.
    for (const char* name : {"O2", "CO2"}) {
        TZIVMeasuretype v;
        v.name = QLatin1String(name);
        v.value = t.next();
        v.unit_ = t.next();
        v.error = t.next();
        v.avg = t.next();
        measure.MeasureList.append(v);
    }
    // Kept equal to the two entries appended above.
    measure.countOfMeasures = 2;
    // Braced initialisers run left to right, so the next four texts go to Date, Time, condition
    // and remarks in input order, which is the order the checks below use.
    TZIVViewCtrl view{t.next(), t.next(), t.next(), t.next()};
    TZIV4Pa pa;
    pa.Date = t.next();
    pa.Time = t.next();
    pa.deviceID = t.next();
    pa.messdauer = t.next();
    pa.values = {t.next(), t.next()};
    // Kept equal to the two values assigned above.
    pa.card = 2;
    pa.result = t.next();
    TZIVTester tester;
    tester.nr = t.next();
    tester.adr = addressFrom(t);
    const QString errorText = t.next();

    // Build and write the document as the fetch does.
    common::RecordingMessageSink messages;
    XmlToolkit xml(messages);
    xml.set_xml_tool_application(QStringLiteral("fuzz"));
    // The callback supplies the transmission ID when the given one is empty; the root check below
    // expects "generated" in exactly that case.
    ZivBuilder builder(xml, [] { return QStringLiteral("generated"); });
    builder.ziv_new_document(TXML_Documenttype::Device_to_PC, transID);
    // The instrument and the tester are placed by path under this root, while the customer,
    // fireplace and their contents are placed under the element pointers returned by the builder,
    // with an empty path.
    const QString root = u'/' + XML_DEVICE_TO_PC;
    builder.ziv_insert_instrument(root + u'/' + XML_INSTRUMENT, instr);
    XmlElement* c = builder.ziv_insert_customer(root, customer);
    FUZZ_CHECK(c);
    builder.ziv_insert_adresse(c, QString(), customerAddress);
    XmlElement* fp = builder.ziv_insert_fireplace(c, QString(), fireplace);
    FUZZ_CHECK(fp);
    builder.ziv_insert_adresse(fp, QString(), fireplaceAddress);
    builder.ziv_insert_aufstellort(fp, QString(), place);
    builder.ziv_insert_fuel(fp, QString(), fuel);
    builder.ziv_insert_boiler(fp, QString(), boiler);
    builder.ziv_insert_oil_gas_measure(fp, QString(), measure);
    builder.ziv_insert_view(fp, QString(), view);
    builder.ziv_insert_4pa(fp, QString(), pa);
    builder.ziv_insert_tester(nullptr, root, tester);
    // The error text is passed to the write call; an empty one must leave the error element out,
    // as checked near the end.
    FUZZ_CHECK(builder.ziv_write(fileName, true, errorText));
    // Any message from the toolkit or builder during the build or write fails the input.
    FUZZ_CHECK(messages.entries().isEmpty());

    // Read it back as bytes through the checked parser.
    QFile file(fileName);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QString error;
    const std::unique_ptr<XmlDocument> doc = zivimport::parseCheckedXml(bytes, error);
    // The parser's reason is printed before the check fails, so the log of a failing input shows
    // why it was refused.
    if (!doc)
        std::fprintf(stderr, "not well-formed: %s\n", qPrintable(error));
    FUZZ_CHECK(doc && doc->root());
    const XmlElement* r = doc->root();
    FUZZ_CHECK(r->name() == XML_DEVICE_TO_PC);
    // Root attributes are not trimmed, so only carried applies: a transmission ID of " " is
    // expected back as " ", and only a truly empty one is replaced by "generated".
    FUZZ_CHECK(r->attribute(XML_TRANSMISSION_ID) ==
               (transID.isEmpty() ? QStringLiteral("generated") : carried(transID)));

    const XmlElement* in = child(r, XML_INSTRUMENT);
    checkElement(in, XML_INSTR_MANUFACTURER, instr.Manufacturer);
    checkElement(in, XML_INSTR_TYPE, instr.Typ);
    checkElement(in, XML_INSTR_SN, instr.SerialNumber);
    checkOptional(in, XML_INSTR_ZERT, instr.Certifications);
    // An empty LastCheckDate leaves the element out, just as the marker does; InstrumentId, by
    // contrast, is dropped only when empty, and ">" in it is expected as plain text.
    if (instr.LastCheckDate.isEmpty())
        FUZZ_CHECK(!child(in, XML_INSTR_LASTCHECK));
    else
        checkOptional(in, XML_INSTR_LASTCHECK, instr.LastCheckDate);
    if (instr.InstrumentID.isEmpty())
        FUZZ_CHECK(!child(in, QStringLiteral("InstrumentId")));
    else
        checkElement(in, QStringLiteral("InstrumentId"), instr.InstrumentID);
    checkOptional(in, XML_INSTR_TESTCENTER, instr.TestCenter);
    checkElement(in, XML_INSTR_PROP, instr.Properties);

    const XmlElement* rc = child(r, XML_CUSTOMER);
    FUZZ_CHECK(rc && rc->attribute(XML_CUSTOMER_ID) == expectedAttribute(customer.ID));
    checkAddress(rc, customerAddress);
    const XmlElement* rf = child(rc, XML_FIREPLACE);
    FUZZ_CHECK(rf && rf->attribute(XML_FIREPLACE_NO) == expectedAttribute(fireplace.NUMBER));
    checkAddress(rf, fireplaceAddress);
    checkElement(rf, XML_ANL_AUFSTELLORT, place);

    const XmlElement* rb = child(rf, XML_BOILER);
    FUZZ_CHECK(rb && rb->attribute(XML_BOILER_DATA_CHANGED_ATTR) ==
                         (boiler.DataChanged ? QStringLiteral("true") : QStringLiteral("false")));
    checkElement(rb, XML_BOILER_MANUFACT, boiler.BoilerManufacturer);
    checkElement(rb, XML_BOILER_TYPE, boiler.BoilerType);
    // These four boiler fields are left out when empty, but ">" in them is written as text, so
    // checkElement is used rather than checkOptional.
    for (const auto& [name, value] : {std::pair{XML_BOILER_YEAR, boiler.BoilerYear},
                                      {XML_BOILERPOWER, boiler.BoilerPower},
                                      {XML_BOILER_BURNER_TYPE, boiler.BurnerType},
                                      {XML_BOILER_BURNER_YEAR, boiler.BurnerYear}}) {
        if (value.isEmpty())
            FUZZ_CHECK(!child(rb, name));
        else
            checkElement(rb, name, value);
    }
    checkElement(rb, XML_BOILER_BURNER_MAN, boiler.BurnerMaufacturer);
    checkElement(rb, XML_BOILER_BURNER_DESIGN, boiler.BurnerDesign);
    checkElement(rb, XML_BOILER_INSTALLATION_TYPE, boiler.InstallationType);

    const XmlElement* ru = child(rf, XML_FUEL);
    FUZZ_CHECK(ru && ru->attribute(XML_FUEL_ID) == expectedAttribute(fuel.FuelID));
    checkElement(ru, XML_FUEL_NAME, fuel.Name);
    checkOptional(ru, XML_FUEL_AGGREGAT, fuel.Aggregrat);
    checkElement(ru, XML_FUEL_B_KONSTANTE, fuel.B);
    checkElement(ru, XML_FUEL_A2_KONSTANTE, fuel.A2);
    checkElement(ru, XML_FUEL_CO2MAX, fuel.CO2MAX);
    checkElement(ru, XML_FUEL_O2REF, fuel.O2REF);
    checkElement(ru, XML_FUEL_V_AIR_DRY, fuel.V_AirDry);
    checkElement(ru, XML_FUEL_V_FLUEWET, fuel.V_FlueWet);
    checkElement(ru, XML_FUEL_LHV, fuel.Lhv);
    checkOptional(ru, XML_FUEL_UHV, fuel.Uhv);
    checkOptional(ru, XML_FUEL_M_H2O, fuel.M_H2o);

    const XmlElement* rm = child(rf, XML_OIL_GAS_MEASURE);
    FUZZ_CHECK(rm);
    checkElement(rm, XML_OIL_GAS_MEASURE_DATE, measure.Date);
    checkElement(rm, XML_OIL_GAS_MEASURE_TIME, measure.Time);
    checkElement(rm, QStringLiteral("InstrumentId"), measure.deviceID);
    for (const TZIVMeasuretype& v : measure.MeasureList) {
        checkElement(rm, v.name, v.value);
        const XmlElement* e = child(rm, v.name);
        // When the unit is the absent marker, the element carries no attributes at all, so error
        // and average are dropped with it. Otherwise unit and error are always written, even when
        // empty, and the average only when it is not the marker.
        if (v.unit_ == ZivAbsent) {
            FUZZ_CHECK(e->attributes().isEmpty());
            continue;
        }
        FUZZ_CHECK(e->attribute(XML_MEASURE_TYPE_UNIT) == expectedAttribute(v.unit_));
        FUZZ_CHECK(e->attribute(XML_MEASURE_TYPE_ERROR) == expectedAttribute(v.error));
        FUZZ_CHECK(e->hasAttribute(XML_ATTR_AVERAGE) == (v.avg != ZivAbsent));
        if (v.avg != ZivAbsent)
            FUZZ_CHECK(e->attribute(XML_ATTR_AVERAGE) == expectedAttribute(v.avg));
    }

    const XmlElement* rv = child(rf, XML_VIEW_CTRL);
    checkElement(rv, XML_VIEW_CTRL_DATE, view.Date);
    checkElement(rv, XML_VIEW_CTRL_TIME, view.Time);
    checkElement(rv, XML_VIEW_CONDITION, view.condition);
    checkElement(rv, XML_VIEW_REMARK, view.remarks);

    const XmlElement* rp = child(rf, XML_4PA_MEASURE);
    checkElement(rp, XML_4PA_MEASURE_DATE, pa.Date);
    checkElement(rp, XML_4PA_MEASURE_TIME, pa.Time);
    checkElement(rp, QStringLiteral("InstrumentId"), pa.deviceID);
    checkElement(rp, XML_4PA_MEASURE_DURATION, pa.messdauer);
    // Both values go into one element joined by a space, and trimming applies to the joined text:
    // " 1" and "2 " are expected as "1 2".
    checkElement(rp, XML_4PA_MEASURE_VALUES, pa.values.join(u' '));
    checkElement(rp, XML_4PA_MEASURE_RESULT, pa.result);

    const XmlElement* rt = child(r, XML_TESTER);
    FUZZ_CHECK(rt && rt->attribute(XML_TESTER_NO_ATTR) == expectedAttribute(tester.nr));
    checkAddress(rt, tester.adr);

    checkElement(r, XML_TRANSMISSION_STATE, XML_TRANSMISSION_VALUE_STATE_OK);
    if (errorText.isEmpty())
        FUZZ_CHECK(!child(r, XML_ERROR_TEXT));
    else
        checkElement(r, XML_ERROR_TEXT, errorText);

    // The reader of the send job sees the same customer and fireplace.
    zivimport::ZivReader reader(messages);
    TZIVFRomfile f;
    // The reader must accept the file and find exactly one customer and one installation, built
    // from the fireplace.
    FUZZ_CHECK(reader.ziv_read_document(fileName, f));
    FUZZ_CHECK(f.kunden_card == 1 && f.anlagen_card == 1);
    // Compared with the parsed attribute rather than the input, so both the generated ID and '?'
    // replacements are covered.
    FUZZ_CHECK(f.transmissionID == r->attribute(XML_TRANSMISSION_ID));
    FUZZ_CHECK(f.geraet.Manufacturer == expectedText(instr.Manufacturer));
    FUZZ_CHECK(f.geraet.Properties == expectedText(instr.Properties));
    const TZIVKunde& k = f.kunden.first();
    FUZZ_CHECK(k.kundenid == expectedAttribute(customer.ID));
    // Address fields that were left out come back as empty strings, which readBack expects.
    FUZZ_CHECK(k.Name == readBack(customerAddress.Name));
    FUZZ_CHECK(k.email == readBack(customerAddress.email));
    const TZIVAnlage& a = f.anlagen.first();
    // The installation's customer ID must equal the one read from the customer attribute, linking
    // the two lists.
    FUZZ_CHECK(a.KundenId == k.kundenid);
    FUZZ_CHECK(a.Anlagennummer == expectedAttribute(fireplace.NUMBER));
    FUZZ_CHECK(a.street == readBack(fireplaceAddress.street));
    FUZZ_CHECK(a.InstallationOrt == expectedText(place));
    FUZZ_CHECK(a.BurnerDesign == expectedText(boiler.BurnerDesign));
    FUZZ_CHECK(a.fuel_name == expectedText(fuel.Name));
    FUZZ_CHECK(a.fuel_id == expectedAttribute(fuel.FuelID));
    return 0;
}
