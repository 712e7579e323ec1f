// The document model: what a fetch document holds, read from ours and from
// another writer's documents, and the clear refusal of broken ones.

#include "ViewerTestData.h"
#include "app/viewer/FetchDocumentReader.h"
#include "support/TestMain.h"
#include "zivimport/reader/ZivReader.h"

#include <QTemporaryDir>
#include <QTest>

using namespace fluxport::app;
using namespace fluxport::app::test;

class TestViewerModel : public QObject
{
    Q_OBJECT

private:
    // Reads the small sample that most slots check, anew on each call, so each slot works on its
    // own copy. A read failure ends the whole run with the reader's message, since no slot could
    // go on.
    static FetchDocument small()
    {
        FetchDocument doc;
        QString error;
        if (!readFetchDocument(viewerData("fetch_small.xml"), doc, error))
            qFatal("fetch_small.xml: %s", qPrintable(error));
        return doc;
    }

private slots:
    void instrumentBlockAndCounts()
    {
        const FetchDocument doc = small();
        // Root element name, transmission id and version are taken from the document as text.
        QCOMPARE(doc.rootName, QStringLiteral("InstrumentToPc"));
        QCOMPARE(doc.transmissionId, QStringLiteral("T-VIEW-1"));
        QCOMPARE(doc.version, QStringLiteral("3.00"));
        const FetchInstrument& in = doc.instrument;
        QCOMPARE(in.manufacturer, QStringLiteral("Corvana"));
        QCOMPARE(in.type, QStringLiteral("NX43"));
        QCOMPARE(in.serialNumber, QStringLiteral("12345"));
        QCOMPARE(in.certifications, QStringLiteral("T\u00dcV 2021")); // ISO-8859-1 byte DC
        QCOMPARE(in.lastCheckDate, QStringLiteral("2023-05-01"));
        QCOMPARE(in.instrumentId, QStringLiteral("ZIV0815"));
        QCOMPARE(in.testCenter, QStringLiteral("Pr\u00fcfstelle S\u00fcd"));
        // The properties keep their space-separated form as one string.
        QCOMPARE(in.properties, QStringLiteral("PROP_CUST_NUMBER PROP_EDITABLE"));
        // Counts stay text as written, not numbers. An absent count is therefore an empty string
        // rather than 0, as anotherWritersDocument shows.
        QCOMPARE(in.maxNumCustomers, QStringLiteral("4096"));
        QCOMPARE(in.maxNumTesters, QStringLiteral("8"));
        QCOMPARE(in.maxNumFireplaces, QStringLiteral("512"));
        QCOMPARE(in.numCustomers, QStringLiteral("3"));
        QCOMPARE(in.numTesters, QStringLiteral("1"));
        QCOMPARE(in.numFireplaces, QStringLiteral("3"));
        QCOMPARE(doc.transmissionState, QStringLiteral("STATE_OK"));
        // STATE_OK makes isError false and leaves errorText empty.
        QVERIFY(!doc.isError());
        QVERIFY(doc.errorText.isEmpty());
    }

    void customersFireplacesAndMeasurements()
    {
        const FetchDocument doc = small();
        // Customers keep document order: 2001, 2002, then a third without a number.
        QCOMPARE(doc.customers.size(), 3);
        QCOMPARE(doc.customers[0].id, QStringLiteral("2001"));
        QCOMPARE(doc.customers[1].id, QStringLiteral("2002"));
        QVERIFY(!doc.customers[0].isWithoutCustomer());

        const FetchCustomer& huber = doc.customers[0];
        // address.present tells a written Address block from an absent one. When it is absent, all
        // address fields stay empty, as for the third customer.
        QVERIFY(huber.address.present);
        QCOMPARE(huber.address.name, QStringLiteral("Huber"));
        QCOMPARE(huber.address.street, QStringLiteral("Weg 1"));
        QCOMPARE(huber.address.postcode, QStringLiteral("80331"));
        QCOMPARE(huber.address.city, QStringLiteral("M\u00fcnchen"));
        QCOMPARE(huber.address.telephone, QStringLiteral("089 123"));
        QCOMPARE(huber.fireplaces.size(), 2);

        const FetchFireplace& keller = huber.fireplaces[0];
        QCOMPARE(keller.number, QStringLiteral("01"));
        QCOMPARE(keller.address.name, QStringLiteral("Huber Heizraum"));
        QCOMPARE(keller.installPlace, QStringLiteral("Keller"));
        QVERIFY(keller.fuel.present);
        QCOMPARE(keller.fuel.fuelId, QStringLiteral("FUEL_NAT_GAS"));
        // Fuel fields are a list of name/text pairs in document order, so index 3 is CO2Max.
        // Another field earlier in the file would shift the indices checked here.
        QCOMPARE(keller.fuel.fields.size(), 8);
        QCOMPARE(keller.fuel.fields[0].name, QStringLiteral("Name"));
        QCOMPARE(keller.fuel.fields[0].text, QStringLiteral("Erdgas E"));
        QCOMPARE(keller.fuel.fields[3].name, QStringLiteral("CO2Max"));
        QCOMPARE(keller.fuel.fields[3].text, QStringLiteral("11.9"));
        QVERIFY(keller.boiler.present);
        // dataChanged keeps the attribute's text "true" rather than a bool.
        QCOMPARE(keller.boiler.dataChanged, QStringLiteral("true"));
        QCOMPARE(keller.boiler.fields.size(), 6);
        QCOMPARE(keller.boiler.fields[0].name, QStringLiteral("BoilerManufacturer"));
        QCOMPARE(keller.boiler.fields[0].text, QStringLiteral("Kesselbau Nord"));
        QCOMPARE(keller.boiler.fields[5].text, QStringLiteral("raumluftabh\u00e4ngig"));
        QCOMPARE(keller.testers.size(), 1);
        QCOMPARE(keller.testers[0].number, QStringLiteral("1"));
        QCOMPARE(keller.testers[0].address.name, QStringLiteral("Anna Schmidt"));
        QCOMPARE(keller.testers[0].address.email, QStringLiteral("a@b.de"));

        QCOMPARE(keller.measurements.size(), 3);
        // Measurements of one fireplace keep document order, each tagged with its kind.
        QCOMPARE(keller.measurements[0].kind, MeasurementKind::OilGas);
        QCOMPARE(keller.measurements[1].kind, MeasurementKind::HeatingCheck);
        QCOMPARE(keller.measurements[2].kind, MeasurementKind::FourPa);
        QCOMPARE(keller.measurements[0].date, QStringLiteral("2024-03-01"));
        QCOMPARE(keller.measurements[0].time, QStringLiteral("09:15:00"));
        // This measurement names its instrument; the one checked at the end of
        // customerWithoutNumber does not.
        QCOMPARE(keller.measurements[0].instrumentId, QStringLiteral("ZIV0815"));

        const FetchFireplace& dach = huber.fireplaces[1];
        QCOMPARE(dach.number, QStringLiteral("02"));
        // A fireplace without Fuel or Boiler blocks reads with present false instead of failing.
        QVERIFY(!dach.fuel.present);
        QVERIFY(!dach.boiler.present);
        QCOMPARE(dach.measurements.size(), 1);
        QCOMPARE(dach.measurements[0].kind, MeasurementKind::VisualInspection);

        // A customer with no city and no fireplaces still reads; the missing parts are empty.
        QVERIFY(!doc.customers[1].address.city.size());
        QVERIFY(doc.customers[1].fireplaces.isEmpty());
    }

    void customerWithoutNumber()
    {
        const FetchDocument doc = small();
        const FetchCustomer& extra = doc.customers[2];
        // The third customer has no customer number, which isWithoutCustomer reports. It still
        // carries one fireplace with two measurements.
        QVERIFY(extra.isWithoutCustomer());
        QVERIFY(!extra.address.present);
        QCOMPARE(extra.fireplaces.size(), 1);
        QCOMPARE(extra.fireplaces[0].number, QStringLiteral("1"));
        QCOMPARE(extra.fireplaces[0].measurements.size(), 2);
        QCOMPARE(extra.fireplaces[0].measurements[0].kind, MeasurementKind::Solid);
        QCOMPARE(extra.fireplaces[0].measurements[1].kind, MeasurementKind::OilGas);
        // With no instrument named in the measurement, the field stays empty here. The protocol
        // fills in the instrument block's id only when printing.
        QVERIFY(extra.fireplaces[0].measurements[1].instrumentId.isEmpty());
    }

    void valuesWithTheirAttributes()
    {
        const FetchDocument doc = small();
        // measurementAt returns null for a reference outside the document (see
        // referencesOutsideTheDocument), so the pointer is checked before use.
        const FetchMeasurement* m = measurementAt(doc, kFlueGas);
        QVERIFY(m);
        // Values keep document order, and each keeps its value, unit, error and average attributes
        // as text.
        QCOMPARE(m->values.size(), 12);
        const FetchValue& flue = m->values[1];
        QCOMPARE(flue.name, QStringLiteral("T_Flue"));
        QCOMPARE(flue.value, QStringLiteral("123.4"));
        QCOMPARE(flue.unit, QStringLiteral("UNIT_DEG_C"));
        QCOMPARE(flue.error, QStringLiteral("ERR_NONE"));
        QCOMPARE(flue.average, QStringLiteral("AVG_30"));
        const FetchValue& loss = m->values[6];
        QCOMPARE(loss.name, QStringLiteral("Q_Flue"));
        QCOMPARE(loss.unit, QStringLiteral("UNIT_PERCENT"));
        // An absent attribute reads as an empty string, as with average on Q_Flue and unit and
        // error on OilDeriv.
        QVERIFY(loss.average.isEmpty());
        const FetchValue& deriv = m->values[9];
        QCOMPARE(deriv.name, QStringLiteral("OilDeriv"));
        QCOMPARE(deriv.value, QStringLiteral("true"));
        QVERIFY(deriv.unit.isEmpty());
        QVERIFY(deriv.error.isEmpty());
        QCOMPARE(m->values[11].name, QStringLiteral("Extra_Value"));
        // The last value is kept like the others, together with its error attribute.
        QCOMPARE(m->values[11].error, QStringLiteral("ERR_SENSOR"));

        const FetchMeasurement* heating = measurementAt(doc, kHeatingCheck);
        QVERIFY(heating);
        QCOMPARE(heating->values.size(), 7);
        QCOMPARE(heating->values[5].name, QStringLiteral("BoilerThermType"));
        QCOMPARE(heating->values[5].value, QStringLiteral("THERM_OUT_TIME"));
    }

    void visualInspection()
    {
        const FetchDocument doc = small();
        const FetchMeasurement* m = measurementAt(doc, kVisualInspection);
        QVERIFY(m);
        // condition keeps the code as written; turning it into words is left to the protocol.
        QCOMPARE(m->condition, QStringLiteral("RES_NOT_OK"));
        // XML reading turns the file's CR LF into a line feed.
        QCOMPARE(m->remarks, QStringLiteral("Ru\u00df am Rohr\nT\u00fcr undicht"));
        // A visual inspection carries remarks and a condition but no values.
        QVERIFY(m->values.isEmpty());
    }

    void pressureTestReadings()
    {
        const FetchDocument doc = small();
        const FetchMeasurement* m = measurementAt(doc, kPressureTest);
        QVERIFY(m);
        QCOMPARE(m->duration, QStringLiteral("180"));
        QCOMPARE(m->result, QStringLiteral("RES_OK"));
        // Readings are parsed into doubles: 91 in all for a duration of 180, with index 90 the
        // last.
        QCOMPARE(m->readings.size(), 91);
        // QCOMPARE on doubles compares fuzzily, so 4.48 read from text matches the literal.
        QCOMPARE(m->readings[0], 4.5);
        QCOMPARE(m->readings[1], 4.48);
        QCOMPARE(m->readings[45], 3.6);
        QCOMPARE(m->readings[90], 2.7);
    }

    void anotherWritersDocument()
    {
        FetchDocument doc;
        QString error;
        QVERIFY(readFetchDocument(viewerData("fetch_other_writer.xml"), doc, error));
        QCOMPARE(doc.transmissionId, QStringLiteral("OTHER-7"));
        QCOMPARE(doc.instrument.manufacturer, QStringLiteral("Andere GmbH"));
        QCOMPARE(doc.instrument.serialNumber, QStringLiteral("42"));
        // This writer leaves out the counts; they stay empty and the read still succeeds.
        QVERIFY(doc.instrument.numCustomers.isEmpty());
        QCOMPARE(doc.customers.size(), 1);
        QCOMPARE(doc.customers[0].id, QStringLiteral("K-9"));
        // Markup inside a name is read as plain text and kept unchanged; escaping happens only in
        // the protocol.
        QCOMPARE(doc.customers[0].address.name,
                 QStringLiteral("<img src=\"secret.txt\">\u00d6zt\u00fcrk"));
        const FetchFireplace& f = doc.customers[0].fireplaces.at(0);
        QCOMPARE(f.number, QStringLiteral("3"));
        QCOMPARE(f.measurements.size(), 2);
        // Dates are kept as written, here in dotted form, without reformatting.
        QCOMPARE(f.measurements[0].date, QStringLiteral("01.03.2024"));
        QCOMPARE(f.measurements[0].values.size(), 1);
        QCOMPARE(f.measurements[0].values[0].name, QStringLiteral("CO"));
        QCOMPARE(f.measurements[0].values[0].unit, QStringLiteral("UNIT_PPM"));
        // Lenient number reading: a comma counts, an unreadable reading is 0.
        QCOMPARE(f.measurements[1].readings, (QList<double>{4.1, 4.0, 0.0}));
        // A missing result stays empty.
        QVERIFY(f.measurements[1].result.isEmpty());
    }

    void failedFetchDocument()
    {
        FetchDocument doc;
        QString error;
        // A failure document still reads successfully. The failure shows in isError, STATE_ERROR
        // and errorText, and there are no customers and no instrument data.
        QVERIFY(readFetchDocument(zivData("failure_fetch.xml"), doc, error));
        QVERIFY(doc.isError());
        QCOMPARE(doc.transmissionState, QStringLiteral("STATE_ERROR"));
        QCOMPARE(doc.errorText, QStringLiteral("Kommunikationsfehler mit dem Messgeraet!"));
        QVERIFY(doc.customers.isEmpty());
        QVERIFY(doc.instrument.manufacturer.isEmpty());
    }

    void brokenDocumentsAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        // Some reasons end with ": " because the parser's own message follows and varies, and the
        // check compares only the fixed start.
        QTest::newRow("not well-formed")
            << zivData("not_well_formed.xml")
            << QStringLiteral("Das Dokument ist kein g\u00fcltiges XML-Dokument: ");
        // Any document type definition is refused, so these three rows all expect the same reason.
        QTest::newRow("entity expansion")
            << zivData("billion_laughs.xml")
            << QStringLiteral("Das Dokument ist kein g\u00fcltiges XML-Dokument: Document type "
                              "definitions are not accepted");
        QTest::newRow("external DTD")
            << zivData("doctype_external_dtd.xml")
            << QStringLiteral("Das Dokument ist kein g\u00fcltiges XML-Dokument: Document type "
                              "definitions are not accepted");
        QTest::newRow("external entity")
            << zivData("xxe_local_file.xml")
            << QStringLiteral("Das Dokument ist kein g\u00fcltiges XML-Dokument: Document type "
                              "definitions are not accepted");
        // Well-formed XML with the wrong root is refused with the root's name in the reason.
        QTest::newRow("transmission result")
            << zivData("transmission_result.xml")
            << QStringLiteral("Das Dokument ist kein ZIV-Messdatendokument (Wurzelelement "
                              "\"TransmissionResult\").");
        // The reason stops after "(Wurzelelement ", so this row does not depend on the root's
        // name.
        QTest::newRow("customer document")
            << zivData("customers_in.xml")
            << QStringLiteral("Das Dokument ist kein ZIV-Messdatendokument (Wurzelelement ");
    }

    void brokenDocumentsAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        FetchDocument doc;
        // One customer is put in first, to show that a failed read clears earlier content instead
        // of leaving it.
        doc.customers.append(FetchCustomer{});
        QString error;
        QVERIFY(!readFetchDocument(file, doc, error));
        const QString prefix =
            QStringLiteral("Die Datei \"%1\" kann nicht angezeigt werden. ").arg(file);
        // The error starts with a prefix naming the file, then the reason.
        QVERIFY2(error.startsWith(prefix + reason), qPrintable(error));
        QVERIFY(doc.customers.isEmpty());
        QVERIFY(doc.rootName.isEmpty());
    }

    void missingAndEmptyFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        FetchDocument doc;
        QString error;
        const QString missing = dir.filePath(QStringLiteral("nirgends.xml"));
        // A missing file gets its own message, not the "kann nicht angezeigt werden" prefix.
        QVERIFY(!readFetchDocument(missing, doc, error));
        QCOMPARE(error, QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(missing));

        // A folder path gets the same message as a missing file.
        QVERIFY(!readFetchDocument(dir.path(), doc, error));
        QCOMPARE(error, QStringLiteral("Die Datei \"%1\" ist nicht vorhanden.").arg(dir.path()));

        const QString empty = dir.filePath(QStringLiteral("leer.xml"));
        QFile f(empty);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // An empty file counts as malformed XML, not as missing.
        QVERIFY(!readFetchDocument(empty, doc, error));
        QVERIFY2(error.startsWith(QStringLiteral("Die Datei \"%1\" kann nicht angezeigt werden. "
                                                 "Das Dokument ist kein g\u00fcltiges "
                                                 "XML-Dokument: ")
                                      .arg(empty)),
                 qPrintable(error));
    }

    void oversizedDocumentIsRefusedUnparsed()
    {
        // A root start tag padded with spaces to one byte over the limit. The expected text fixes
        // the limit at 67108864 bytes (64 MiB), so changing kMaxZivDocumentBytes means changing
        // that text too.
        QByteArray bytes("<InstrumentToPc>");
        bytes.resize(fluxport::zivimport::kMaxZivDocumentBytes + 1, ' ');
        FetchDocument doc;
        QString error;
        QVERIFY(!parseFetchDocument(bytes, doc, error));
        QCOMPARE(error, QStringLiteral("Das Dokument ist gr\u00f6\u00dfer als 67108864 Bytes."));
    }

    void reducedFetchDocument()
    {
        FetchDocument doc;
        QString error;
        // parseFetchDocument takes bytes directly. A reduced document with the InstrumentInfo root
        // is accepted, and with no customers the list stays empty.
        QVERIFY(parseFetchDocument(
            "<?xml version=\"1.0\"?><InstrumentInfo xmlns=\"urn:ZIV-schema\"><Version>3.00"
            "</Version><Instrument><Type>NX41</Type></Instrument>"
            "<TransmissionState>STATE_OK</TransmissionState></InstrumentInfo>",
            doc, error));
        QCOMPARE(doc.rootName, QStringLiteral("InstrumentInfo"));
        QCOMPARE(doc.instrument.type, QStringLiteral("NX41"));
        QVERIFY(doc.customers.isEmpty());
    }

    void referencesOutsideTheDocument()
    {
        const FetchDocument doc = small();
        // The three numbers are customer, fireplace and measurement indices, with -1 for an unused
        // level. There are 3 customers, so index 2 resolves, while 3 and -1 give null.
        QVERIFY(customerAt(doc, {2, -1, -1}));
        QVERIFY(!customerAt(doc, {3, -1, -1}));
        QVERIFY(!customerAt(doc, {-1, -1, -1}));
        QVERIFY(fireplaceAt(doc, {0, 1, -1}));
        // Customer 0 has 2 fireplaces, so fireplace 2 is out of range. Customer 1 has none, and a
        // fireplace index of -1 names no fireplace.
        QVERIFY(!fireplaceAt(doc, {0, 2, -1}));
        QVERIFY(!fireplaceAt(doc, {1, 0, -1}));
        QVERIFY(!fireplaceAt(doc, {0, -1, -1}));
        // Fireplace 0 of customer 0 has 3 measurements, so index 2 is the last one and 3 is past
        // the end.
        QVERIFY(measurementAt(doc, {0, 0, 2}));
        QVERIFY(!measurementAt(doc, {0, 0, 3}));
        QVERIFY(!measurementAt(doc, {0, 0, -1}));
    }
};

FLUXPORT_TEST_MAIN(TestViewerModel)
#include "tst_viewer_model.moc"
