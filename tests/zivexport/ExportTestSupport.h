/*
 * Gives export tests a scratch store in a temporary folder, filled by hand, plus a ZIV document
 * and the exporter that writes into it. ExportFixture's constructor creates and clears the tables
 * and opens a new Device_to_PC document. A test then adds customer, installation, inspector and
 * measurement rows, calls runExport, and reads the result either as a tree through root() or as
 * file bytes through written(). The members depend on each other in their declaration order: xml
 * takes messages, builder takes xml, and exporter takes tables, state, builder and cancel.
 */
#pragma once
// Scratch tables filled by hand in a temporary store folder, the document
// they are exported into, and the written file's bytes.

#include "acquisition/InstrumentReading.h"
#include "acquisition/store/ScratchTables.h"
#include "common/MessageSink.h"
#include "zivexport/CustomerExport.h"
#include "zivexport/document/DocumentTestSupport.h"
#include "zivexport/document/XmlToolkit.h"
#include "zivexport/document/ZivBuilder.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

namespace fluxport::zivexport::testing {

namespace schema = acquisition::store::schema;

// addKunde writes kid into the integer KID column and each other member into the Kunden text
// column of the same meaning; an empty string is written as it is.
struct KundeRow
{
    qint32 kid = 0;
    QString nr;
    QString name;
    QString strasse;
    QString plz;
    QString ort;
    QString tel;
    QString email;
};

// addAnlage writes kid and aid into integer columns and every other member into an Anlagen text
// column, so unset members become empty text.
struct AnlageRow
{
    qint32 kid = 0;
    qint32 aid = 0;
    QString kundennr;
    QString anlagennr;
    QString name;
    QString strasse;
    QString plz;
    QString ort;
    QString tel;
    QString email;
    QString aufstellort;
    QString brennstoff;
    QString brennstoffId;
    QString ksHersteller;
    QString ksTypJahr;
    QString ksLeistung;
    QString brHersteller;
    QString brTypJahr;
    QString brBauart;
    QString anlagenArt;
};

struct PrueferRow
{
    QString nr;
    QString name;
    QString strasse;
    QString plz;
    QString ort;
    QString tel;
    QString email;
};

// One value row of a measurement; dez goes into the integer Dez column.
struct Wert
{
    QString bezeichnung;
    QString wert;
    qint32 dez = 0;
};

class ExportFixture
{
public:
    ExportFixture()
    {
        // QVERIFY returns from the constructor on failure, so an invalid temporary folder leaves
        // the tables uncreated and the document unopened.
        QVERIFY(m_dir.isValid());
        // The store folder sits inside m_dir and is deleted with it; the tables must be created
        // before xziv_cleardb can empty them.
        tables.FormCreate(m_dir.filePath(QStringLiteral("store")));
        tables.xziv_cleardb();
        xml.set_xml_tool_application(applicationText());
        builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("T-1"));
    }

    void addKunde(const KundeRow& k)
    {
        auto& t = tables.TableKunden;
        t.append();
        t.field(schema::Kunden::KID).setInteger(k.kid);
        t.field(schema::Kunden::Kundennr).setText(k.nr);
        t.field(schema::Kunden::Name1).setText(k.name);
        t.field(schema::Kunden::Strasse).setText(k.strasse);
        t.field(schema::Kunden::Plz).setText(k.plz);
        t.field(schema::Kunden::Ort).setText(k.ort);
        t.field(schema::Kunden::Tel).setText(k.tel);
        t.field(schema::Kunden::Email).setText(k.email);
        t.post();
    }

    void addAnlage(const AnlageRow& a)
    {
        auto& t = tables.TableAnlagen;
        t.append();
        t.field(schema::Anlagen::KID).setInteger(a.kid);
        t.field(schema::Anlagen::AID).setInteger(a.aid);
        t.field(schema::Anlagen::Kundennr).setText(a.kundennr);
        t.field(schema::Anlagen::Anlagennr).setText(a.anlagennr);
        t.field(schema::Anlagen::Name).setText(a.name);
        t.field(schema::Anlagen::Strasse).setText(a.strasse);
        t.field(schema::Anlagen::Plz).setText(a.plz);
        t.field(schema::Anlagen::Ort).setText(a.ort);
        t.field(schema::Anlagen::Tel).setText(a.tel);
        t.field(schema::Anlagen::Email).setText(a.email);
        t.field(schema::Anlagen::Aufstellort).setText(a.aufstellort);
        t.field(schema::Anlagen::Brennstoff).setText(a.brennstoff);
        t.field(schema::Anlagen::BrennstoffID).setText(a.brennstoffId);
        t.field(schema::Anlagen::KsHersteller).setText(a.ksHersteller);
        t.field(schema::Anlagen::KsTypJahr).setText(a.ksTypJahr);
        t.field(schema::Anlagen::KsLeistung).setText(a.ksLeistung);
        t.field(schema::Anlagen::BrHersteller).setText(a.brHersteller);
        t.field(schema::Anlagen::BrTypJahr).setText(a.brTypJahr);
        t.field(schema::Anlagen::BrBauart).setText(a.brBauart);
        t.field(schema::Anlagen::AnlagenArt).setText(a.anlagenArt);
        t.post();
    }

    void addPruefer(const PrueferRow& p)
    {
        auto& t = tables.TablePruefer;
        t.append();
        t.field(schema::Pruefer::Nr).setText(p.nr);
        t.field(schema::Pruefer::Name).setText(p.name);
        t.field(schema::Pruefer::Strasse).setText(p.strasse);
        t.field(schema::Pruefer::PLZ).setText(p.plz);
        t.field(schema::Pruefer::Ort).setText(p.ort);
        t.field(schema::Pruefer::Tel).setText(p.tel);
        t.field(schema::Pruefer::Email).setText(p.email);
        t.post();
    }

    // A measurement with its value rows; returns its MID.
    qint32 addMessung(qint32 messart, const QDateTime& zeit, const QString& kndnr,
                      const QString& anr, const QList<Wert>& werte, const QString& prnr = {})
    {
        // Pre-increments the tables' own counter and stores it back, so successive calls return
        // consecutive MIDs.
        const qint32 mid = ++tables.mid;
        auto& m = tables.TableMess;
        m.append();
        m.field(schema::Messung::MID).setInteger(mid);
        m.field(schema::Messung::Messart).setInteger(messart);
        m.field(schema::Messung::Zeit).setDateTime(zeit);
        m.field(schema::Messung::KndNr).setText(kndnr);
        m.field(schema::Messung::ANr).setText(anr);
        m.field(schema::Messung::PrNr).setText(prnr);
        m.post();
        auto& w = tables.TableMW;
        // Value rows are numbered from 1 in list order, and every row is marked for printing; an
        // empty list adds the measurement alone.
        qint32 nr = 0;
        for (const Wert& v : werte) {
            w.append();
            w.field(schema::Messwert::MID).setInteger(mid);
            w.field(schema::Messwert::Nr).setInteger(++nr);
            w.field(schema::Messwert::Bezeichnung).setText(v.bezeichnung);
            w.field(schema::Messwert::Wert).setText(v.wert);
            w.field(schema::Messwert::Dez).setInteger(v.dez);
            w.field(schema::Messwert::Drucken).setBoolean(true);
            w.post();
        }
        return mid;
    }

    // Customers are written first, then the measurements not reached through a customer; both read
    // the tables through the exporter.
    void runExport()
    {
        exporter.xziv_write_customer();
        exporter.xziv_add_measure_without_customers();
    }

    // Writes the document and returns the file's bytes.
    QByteArray written()
    {
        // Each call writes the same fetch.xml, so a second call replaces the first file.
        const QString path = m_dir.filePath(QStringLiteral("fetch.xml"));
        // A failed write returns an empty array; readBytes also returns an empty array when the
        // file cannot be opened, so an empty result covers both cases.
        if (!builder.ziv_write(path, true, QString()))
            return {};
        return readBytes(path);
    }

    XmlElement* root() const { return xml.xmlRootNode(); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    QTemporaryDir m_dir;
    acquisition::store::ScratchTables tables;
    acquisition::InstrumentReading state;
    common::RecordingMessageSink messages;
    XmlToolkit xml{messages};
    // The builder's clock always returns the same text, so nothing taken from it changes between
    // runs.
    ZivBuilder builder{xml, [] { return QStringLiteral("01.01.2024_00:00:00:00"); }};
    common::CancelRequest cancel;
    CustomerExport exporter{tables, state, builder, cancel};
};

// Seconds default to 0, and the date and time are passed to QDateTime with no time zone given.
inline QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Every child of `parent` named `name`, in order.
inline QList<XmlElement*> childrenNamed(const XmlElement* parent, const QString& name)
{
    // Looks only at direct children; a null parent yields an empty list because the loop condition
    // fails at once.
    QList<XmlElement*> found;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->name() == name)
            found.append(parent->child(i));
    return found;
}

} // namespace fluxport::zivexport::testing
