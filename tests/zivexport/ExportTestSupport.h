#pragma once
// Scratch tables filled by hand in a temporary store folder, the document
// they are exported into, and the written file's bytes.

#include "acquisition/XzivState.h"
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
        QVERIFY(m_dir.isValid());
        tables.FormCreate(m_dir.filePath(QStringLiteral("store")));
        tables.xziv_cleardb();
        xml.set_xml_tool_application(applicationText());
        builder.ziv_new_document(TXML_Documenttype::Device_to_PC, QStringLiteral("T-1"));
    }

    void addKunde(const KundeRow& k)
    {
        auto& t = tables.TableKunden;
        t.append();
        t.field("KID").setInteger(k.kid);
        t.field("Kundennr").setText(k.nr);
        t.field("Name1").setText(k.name);
        t.field("Strasse").setText(k.strasse);
        t.field("Plz").setText(k.plz);
        t.field("Ort").setText(k.ort);
        t.field("Tel").setText(k.tel);
        t.field("Email").setText(k.email);
        t.post();
    }

    void addAnlage(const AnlageRow& a)
    {
        auto& t = tables.TableAnlagen;
        t.append();
        t.field("KID").setInteger(a.kid);
        t.field("AID").setInteger(a.aid);
        t.field("Kundennr").setText(a.kundennr);
        t.field("Anlagennr").setText(a.anlagennr);
        t.field("Name").setText(a.name);
        t.field("Strasse").setText(a.strasse);
        t.field("Plz").setText(a.plz);
        t.field("Ort").setText(a.ort);
        t.field("Tel").setText(a.tel);
        t.field("Email").setText(a.email);
        t.field("Aufstellort").setText(a.aufstellort);
        t.field("Brennstoff").setText(a.brennstoff);
        t.field("BrennstoffID").setText(a.brennstoffId);
        t.field("KsHersteller").setText(a.ksHersteller);
        t.field("KsTypJahr").setText(a.ksTypJahr);
        t.field("KsLeistung").setText(a.ksLeistung);
        t.field("BrHersteller").setText(a.brHersteller);
        t.field("BrTypJahr").setText(a.brTypJahr);
        t.field("BrBauart").setText(a.brBauart);
        t.field("AnlagenArt").setText(a.anlagenArt);
        t.post();
    }

    void addPruefer(const PrueferRow& p)
    {
        auto& t = tables.TablePruefer;
        t.append();
        t.field("Nr").setText(p.nr);
        t.field("Name").setText(p.name);
        t.field("Strasse").setText(p.strasse);
        t.field("PLZ").setText(p.plz);
        t.field("Ort").setText(p.ort);
        t.field("Tel").setText(p.tel);
        t.field("Email").setText(p.email);
        t.post();
    }

    // A measurement with its value rows; returns its MID.
    qint32 addMessung(qint32 messart, const QDateTime& zeit, const QString& kndnr,
                      const QString& anr, const QList<Wert>& werte, const QString& prnr = {})
    {
        const qint32 mid = ++tables.mid;
        auto& m = tables.TableMess;
        m.append();
        m.field("MID").setInteger(mid);
        m.field("Messart").setInteger(messart);
        m.field("Zeit").setDateTime(zeit);
        m.field("KndNr").setText(kndnr);
        m.field("ANr").setText(anr);
        m.field("PrNr").setText(prnr);
        m.post();
        auto& w = tables.TableMW;
        qint32 nr = 0;
        for (const Wert& v : werte) {
            w.append();
            w.field("MID").setInteger(mid);
            w.field("Nr").setInteger(++nr);
            w.field("Bezeichnung").setText(v.bezeichnung);
            w.field("Wert").setText(v.wert);
            w.field("Dez").setInteger(v.dez);
            w.field("Drucken").setBoolean(true);
            w.post();
        }
        return mid;
    }

    void runExport()
    {
        exporter.xziv_write_customer();
        exporter.xziv_add_measure_without_customers();
    }

    // Writes the document and returns the file's bytes.
    QByteArray written()
    {
        const QString path = m_dir.filePath(QStringLiteral("fetch.xml"));
        if (!builder.ziv_write(path, true, QString()))
            return {};
        return readBytes(path);
    }

    XmlElement* root() const { return xml.xmlRootNode(); }

    QTemporaryDir m_dir;
    acquisition::store::ScratchTables tables;
    acquisition::XzivState state;
    common::RecordingMessageSink messages;
    XmlToolkit xml{messages};
    ZivBuilder builder{xml, [] { return QStringLiteral("01.01.2024_00:00:00:00"); }};
    CustomerExport exporter{tables, state, builder};
};

inline QDateTime at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// Every child of `parent` named `name`, in order.
inline QList<XmlElement*> childrenNamed(const XmlElement* parent, const QString& name)
{
    QList<XmlElement*> found;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->name() == name)
            found.append(parent->child(i));
    return found;
}

} // namespace fluxport::zivexport::testing
