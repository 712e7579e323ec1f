/*
 * Loads a ZIV document file within a byte limit, parses it with parseCheckedXml and walks the
 * tree. The root's Instrument and Customer children are copied into TZIVFRomfile, and each
 * customer's fireplace children become installations that carry that customer's id. The helpers
 * turn a missing element or attribute into empty text, so a sparse document gives empty fields
 * rather than a failure. Each refusal goes through reject, which shows the reason on the message
 * sink and returns false.
 */
#include "zivimport/reader/ZivReader.h"

#include "common/MessageSink.h"
#include "zivexport/document/XmlTags.h"
#include "zivimport/reader/CheckedXml.h"

#include <QFile>

namespace fluxport::zivimport {

using namespace zivexport;

namespace {

constexpr qint64 kReadPieceBytes = 64 * 1024;

// A value element's text; empty when it is missing or holds elements.
QString textOf(const XmlElement* e)
{
    // An element with child elements yields empty text even if it also holds text of its own.
    if (!e || e->childCount() > 0)
        return {};
    return e->text();
}

QString textOf(const XmlElement* parent, const QString& name)
{
    return parent ? textOf(parent->firstChild(name)) : QString();
}

QString attributeOf(const XmlElement* e, const QString& name)
{
    return e ? e->attribute(name) : QString();
}

struct AddressFields
{
    QString* name;
    QString* comp;
    QString* street;
    QString* postcode;
    QString* city;
    QString* telefone;
    QString* email;
};

// Customers and fireplaces share the address element names, so one reader fills both through
// pointers into the caller's record. All seven fields are always written, and they are empty when
// there is no address element.
void readAddress(const XmlElement* owner, const AddressFields& out)
{
    const XmlElement* a = owner ? owner->firstChild(XML_ADR_ADDRESS) : nullptr;
    *out.name = textOf(a, XML_ADR_NAME);
    *out.comp = textOf(a, XML_ADR_COMP);
    *out.street = textOf(a, XML_ADR_STREET);
    *out.postcode = textOf(a, XML_ADR_POST);
    *out.city = textOf(a, XML_ADR_CITY);
    *out.telefone = textOf(a, XML_ADR_TELEPHONE);
    *out.email = textOf(a, XML_ADR_EMAIL);
}

void readInstrument(const XmlElement* i, TZIVGeraet& g)
{
    g.Manufacturer = textOf(i, XML_INSTR_MANUFACTURER);
    g.Typ = textOf(i, XML_INSTR_TYPE);
    g.SerialNumber = textOf(i, XML_INSTR_SN);
    g.Certifications = textOf(i, XML_INSTR_ZERT);
    g.LastCheckDate = textOf(i, XML_INSTR_LASTCHECK);
    g.TestCenter = textOf(i, XML_INSTR_TESTCENTER);
    g.Properties = textOf(i, XML_INSTR_PROP);
    g.MaxNumCustomers = textOf(i, XML_INSTR_MAXCUST);
    g.MaxNumTesters = textOf(i, XML_INSTR_MAXTTESTER);
    g.MaxNumFireplaces = textOf(i, XML_INSTR_MAX_FIRE);
}

// `fp` must not be null: it is dereferenced below without a check. The callers pass a child taken
// from the tree.
TZIVAnlage readFireplace(const XmlElement* fp, const QString& customerId)
{
    TZIVAnlage a;
    a.KundenId = customerId;
    a.Anlagennummer = attributeOf(fp, XML_FIREPLACE_NO);
    readAddress(fp, {&a.Name, &a.comp, &a.street, &a.postcode, &a.city, &a.telefone, &a.email});
    a.InstallationOrt = textOf(fp, XML_ANL_AUFSTELLORT);

    // The burner fields and the installation type are read from inside the boiler element, not
    // from the fireplace. If there is no boiler element, b is null and every one of them reads as
    // empty.
    const XmlElement* b = fp->firstChild(XML_BOILER);
    a.BoilerManufacturer = textOf(b, XML_BOILER_MANUFACT);
    a.BoilerType = textOf(b, XML_BOILER_TYPE);
    a.BoilerYear = textOf(b, XML_BOILER_YEAR);
    a.BoilerPower = textOf(b, XML_BOILERPOWER);
    a.BurnerMaufacturer = textOf(b, XML_BOILER_BURNER_MAN);
    a.BurnerType = textOf(b, XML_BOILER_BURNER_TYPE);
    a.BurnerYear = textOf(b, XML_BOILER_BURNER_YEAR);
    a.BurnerDesign = textOf(b, XML_BOILER_BURNER_DESIGN);
    a.InstallationType = textOf(b, XML_BOILER_INSTALLATION_TYPE);

    const XmlElement* fuel = fp->firstChild(XML_FUEL);
    a.fuel_name = textOf(fuel, XML_FUEL_NAME);
    a.fuel_id = attributeOf(fuel, XML_FUEL_ID);
    return a;
}

// The count is set again after each append, so it always equals the list size.
void readCustomer(const XmlElement* c, TZIVFRomfile& f)
{
    TZIVKunde k;
    k.kundenid = attributeOf(c, XML_CUSTOMER_ID);
    readAddress(c, {&k.Name, &k.comp, &k.street, &k.postcode, &k.city, &k.telefone, &k.email});
    f.kunden.append(k);
    f.kunden_card = static_cast<qint32>(f.kunden.size());

    // Only direct children with the fireplace name count, in document order. An empty customer id
    // is still passed on to the installation.
    for (int i = 0; i < c->childCount(); ++i) {
        const XmlElement* child = c->child(i);
        if (child->name() != XML_FIREPLACE)
            continue;
        f.anlagen.append(readFireplace(child, k.kundenid));
        f.anlagen_card = static_cast<qint32>(f.anlagen.size());
    }
}

} // namespace

ZivReader::ZivReader(common::MessageSink& messages)
    : m_messages(messages)
{}

bool ZivReader::ziv_read_document(const QString& fileName, TZIVFRomfile& f)
{
    return xml_read_doc(fileName, f);
}

bool ZivReader::reject(const QString& reason)
{
    m_messages.ShowInfo(QStringLiteral("Invalid XML: ") + reason);
    return false;
}

bool ZivReader::xml_read_doc(const QString& fileName, TZIVFRomfile& f)
{
    f.kunden_card = 0;
    f.kunden.clear();
    f.anlagen_card = 0;
    f.anlagen.clear();
    f.rootName.clear();
    f.rootNamespace.clear();

    // A missing file fails without a message, unlike the failures below that go through reject.
    if (fileName.isEmpty() || !QFile::exists(fileName))
        return false;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return reject(file.errorString());
    // The reported size is checked before anything is read. The reading below checks again in case
    // the file grew.
    if (file.size() > kMaxZivDocumentBytes)
        return reject(QStringLiteral("The file is larger than %1 bytes").arg(kMaxZivDocumentBytes));
    // Read at most one byte more than allowed, in case the file grows: the
    // file's size and one byte first (one read of the whole limit would take
    // 64 MB for every document, however small), then pieces while it grows.
    QByteArray bytes = file.read(qMin(file.bytesAvailable(), kMaxZivDocumentBytes) + 1);
    // The loop stops once the data passes the limit or the file ends. Each piece is at most 64 KiB
    // and never takes the total beyond limit + 1, which is just enough for the check below to
    // catch a file that is too large.
    while (bytes.size() <= kMaxZivDocumentBytes && !file.atEnd()) {
        const QByteArray piece =
            file.read(qMin(kMaxZivDocumentBytes + 1 - bytes.size(), kReadPieceBytes));
        // An empty read ends the loop even if atEnd() is false, so the loop cannot spin forever.
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kMaxZivDocumentBytes)
        return reject(QStringLiteral("The file is larger than %1 bytes").arg(kMaxZivDocumentBytes));
    // A read error fails the whole document, even if some bytes were read.
    if (file.error() != QFileDevice::NoError)
        return reject(file.errorString());

    QString error;
    const std::unique_ptr<XmlDocument> doc = parseCheckedXml(bytes, error);
    if (!doc)
        return reject(error);
    const XmlElement* root = doc->root();
    if (!root)
        return reject(QStringLiteral("The document has no root element"));

    // The root is read whatever its name or namespace is. TransmissionId is taken from any root.
    f.rootName = root->name();
    f.rootNamespace = doc->rootNamespace();
    f.transmissionID = root->attribute(XML_TRANSMISSION_ID);
    for (int i = 0; i < root->childCount(); ++i) {
        const XmlElement* child = root->child(i);
        if (child->name() == XML_INSTRUMENT)
            readInstrument(child, f.geraet);
        else if (child->name() == XML_CUSTOMER)
            readCustomer(child, f);
    }
    return true;
}

} // namespace fluxport::zivimport
