/*
 * Defines every fixed text of the exchange format as an inline const QString, so all translation
 * units that include the header share one object per name and each spelling lives in exactly one
 * place. Lookups elsewhere compare element names exactly, so a text here must match the file byte
 * for byte, case included. Several constants carry the same text ("Date", "Time", "Name"). They
 * are interchangeable, and only the parent element tells which one a match belongs to.
 */
#pragma once
// Every element name, attribute name and fixed value of the ZIV exchange
// format ("urn:ZIV-schema", "3.00"), in the order the format lists them.
// Builder and reader use these and no other texts (the builder's own
// "InstrumentId" aside).
//
// Where a name and its text disagree, the text is what the office software
// expects and must stay as it is: XML_FUEL_ID_TYPE_BROWN_OIL holds
// "FUEL_BROWN_COAL", XML_BOILER_BURNER_MAN holds "BurnerMaufacturer".
// XML_VERSION names an element, not an attribute.

#include <QString>

namespace fluxport::zivexport {

// This is the root of a fetch or failure document; ResultDocuments joins it into the path
// "/InstrumentToPc/Instrument" to place the Instrument block under the root just created.
inline const QString XML_DEVICE_TO_PC = QStringLiteral("InstrumentToPc");
inline const QString XML_TRANS_RESULT = QStringLiteral("TransmissionResult");
// This root is chosen instead when ony_info is set, and that document gets no TransmissionId
// attribute.
inline const QString XML_INSTR_INFO = QStringLiteral("InstrumentInfo");
// The namespace is written as this ordinary attribute on the root and nowhere else, since the
// serializer emits no namespace declarations of its own.
inline const QString XML_NS_ATTRIBUT = QStringLiteral("xmlns");
inline const QString XML_NS_ATTRIBUT_VALUE = QStringLiteral("urn:ZIV-schema");
inline const QString XML_VERSION = QStringLiteral("Version");
// The version is kept as text and written as it stands; converting it to a number would drop the
// trailing zeros.
inline const QString XML_VERSION_VALUE = QStringLiteral("3.00");
inline const QString XML_TRANSMISSION_ID = QStringLiteral("TransmissionId");
inline const QString XML_INSTRUMENT = QStringLiteral("Instrument");
inline const QString XML_TRANSMISSION_STATE = QStringLiteral("TransmissionState");
// STATE_OK closes a successful fetch document, and STATE_ERROR marks the failure document, where
// ErrorText may follow when a reason is given.
inline const QString XML_TRANSMISSION_VALUE_STATE_OK = QStringLiteral("STATE_OK");
inline const QString XML_TRANSMISSION_VALUE_STATE_ERROR = QStringLiteral("STATE_ERROR");
inline const QString XML_ERROR_TEXT = QStringLiteral("ErrorText");
// Of the instrument children from here to Properties, the failure document writes all but
// LastCheckDate, each with an empty text.
inline const QString XML_INSTR_MANUFACTURER = QStringLiteral("Manufacturer");
inline const QString XML_INSTR_TYPE = QStringLiteral("Type");
inline const QString XML_INSTR_SN = QStringLiteral("SerialNumber");
inline const QString XML_INSTR_ZERT = QStringLiteral("Certifications");
inline const QString XML_INSTR_LASTCHECK = QStringLiteral("LastCheckDate");
inline const QString XML_INSTR_TESTCENTER = QStringLiteral("TestCenter");
inline const QString XML_INSTR_PROP = QStringLiteral("Properties");
// Limits and current counts pair up by suffix: MaxNumCustomers with NumCustomers, MaxNumTesters
// with NumTesters, and MaxNumFireplaces with NumFireplaces.
inline const QString XML_INSTR_MAXCUST = QStringLiteral("MaxNumCustomers");
inline const QString XML_INSTR_MAXTTESTER = QStringLiteral("MaxNumTesters");
inline const QString XML_INSTR_MAX_FIRE = QStringLiteral("MaxNumFireplaces");
inline const QString XML_INSTR_NOCUST = QStringLiteral("NumCustomers");
inline const QString XML_INSTR_NOTESTER = QStringLiteral("NumTesters");
inline const QString XML_INSTR_NOFIRE = QStringLiteral("NumFireplaces");
inline const QString XML_MEASURE_TYPE_UNIT = QStringLiteral("Unit");
inline const QString XML_MEASURE_TYPE_ERROR = QStringLiteral("Error");
// This is the one Error value defined in this table.
inline const QString XML_MEASURE_TYPE_ERROR_NO_ERROR = QStringLiteral("ERR_NONE");
inline const QString XML_OIL_GAS_MEASURE = QStringLiteral("OilGasMeasurement");
// Each block's Date and Time constants hold identical texts, so any of them finds the date of
// whatever element the lookup starts from; the block element must be chosen first.
inline const QString XML_OIL_GAS_MEASURE_DATE = QStringLiteral("Date");
inline const QString XML_OIL_GAS_MEASURE_TIME = QStringLiteral("Time");
inline const QString XML_SOLID_MEASURE = QStringLiteral("SolidMeasurement");
inline const QString XML_SOLID_MEASURE_DATE = QStringLiteral("Date");
inline const QString XML_SOLID_MEASURE_TIME = QStringLiteral("Time");
inline const QString XML_VIEW_CTRL = QStringLiteral("VisualInspection");
inline const QString XML_VIEW_CTRL_DATE = QStringLiteral("Date");
inline const QString XML_VIEW_CTRL_TIME = QStringLiteral("Time");
inline const QString XML_VIEW_REMARK = QStringLiteral("Remarks");
inline const QString XML_VIEW_CONDITION = QStringLiteral("Condition");
// The text spells "FourPa" where the constant names use "4PA", so searching the sources for one
// form finds only one side.
inline const QString XML_4PA_MEASURE = QStringLiteral("FourPaMeasurement");
inline const QString XML_4PA_MEASURE_DATE = QStringLiteral("Date");
inline const QString XML_4PA_MEASURE_TIME = QStringLiteral("Time");
inline const QString XML_4PA_MEASURE_VALUES = QStringLiteral("Values");
inline const QString XML_4PA_MEASURE_DURATION = QStringLiteral("Duration");
inline const QString XML_4PA_MEASURE_RESULT = QStringLiteral("Result");
inline const QString XML_TESTER = QStringLiteral("Tester");
inline const QString XML_TESTER_NO_ATTR = QStringLiteral("TesterNumber");
inline const QString XML_ADR_ADDRESS = QStringLiteral("Address");
// This has the same text as XML_FUEL_NAME; the Address or Fuel parent decides which one is meant.
inline const QString XML_ADR_NAME = QStringLiteral("Name");
inline const QString XML_ADR_COMP = QStringLiteral("Company");
inline const QString XML_ADR_STREET = QStringLiteral("Street");
inline const QString XML_ADR_POST = QStringLiteral("Postcode");
inline const QString XML_ADR_CITY = QStringLiteral("City");
inline const QString XML_ADR_TELEPHONE = QStringLiteral("Telephone");
inline const QString XML_ADR_EMAIL = QStringLiteral("Email");
inline const QString XML_ANL_AUFSTELLORT = QStringLiteral("InstallPlace");
inline const QString XML_BOILER = QStringLiteral("Boiler");
inline const QString XML_BOILER_DATA_CHANGED_ATTR = QStringLiteral("DataChanged");
inline const QString XML_BOILER_MANUFACT = QStringLiteral("BoilerManufacturer");
inline const QString XML_BOILER_TYPE = QStringLiteral("BoilerType");
inline const QString XML_BOILER_YEAR = QStringLiteral("BoilerYear");
inline const QString XML_BOILERPOWER = QStringLiteral("BoilerPower");
inline const QString XML_BOILER_BURNER_MAN = QStringLiteral("BurnerMaufacturer");
inline const QString XML_BOILER_BURNER_TYPE = QStringLiteral("BurnerType");
inline const QString XML_BOILER_BURNER_YEAR = QStringLiteral("BurnerYear");
inline const QString XML_BOILER_BURNER_DESIGN = QStringLiteral("BurnerDesign");
inline const QString XML_BOILER_INSTALLATION_TYPE = QStringLiteral("InstallationType");
inline const QString XML_FUEL = QStringLiteral("Fuel");
inline const QString XML_FUEL_ID = QStringLiteral("FuelId");
// Fifteen fuel texts run from here to FUEL_OTHER. The last four constants lack "_TYPE" in their
// names, so a search for XML_FUEL_ID_TYPE_ finds only eleven.
inline const QString XML_FUEL_ID_TYPE_LIGHT_OIL = QStringLiteral("FUEL_LIGHT_OIL");
inline const QString XML_FUEL_ID_TYPE_NAT_GAS = QStringLiteral("FUEL_NAT_GAS");
inline const QString XML_FUEL_ID_TYPE_CITY_GAS = QStringLiteral("FUEL_CITY_GAS");
inline const QString XML_FUEL_ID_TYPE_COKE_GAS = QStringLiteral("FUEL_COKE_GAS");
inline const QString XML_FUEL_ID_TYPE_PROPANE = QStringLiteral("FUEL_PROPANE");
inline const QString XML_FUEL_ID_TYPE_BUTANE = QStringLiteral("FUEL_BUTANE");
inline const QString XML_FUEL_ID_TYPE_HEAVY_OIL = QStringLiteral("FUEL_HEAVY_OIL");
inline const QString XML_FUEL_ID_TYPE_BROWN_OIL = QStringLiteral("FUEL_BROWN_COAL");
inline const QString XML_FUEL_ID_TYPE_HARD_COAL = QStringLiteral("FUEL_HARD_COAL");
inline const QString XML_FUEL_ID_TYPE_PELLETS = QStringLiteral("FUEL_PELLETS");
inline const QString XML_FUEL_ID_TYPE_RAPE_OIL = QStringLiteral("FUEL_RAPE_OIL");
inline const QString XML_FUEL_ID_LEAN_COAL = QStringLiteral("FUEL_LEAN_COAL");
inline const QString XML_FUEL_ID_WOOD = QStringLiteral("FUEL_WOOD");
inline const QString XML_FUEL_ID_BRIQUETTES = QStringLiteral("FUEL_BRIQUETTES");
inline const QString XML_FUEL_ID_OTHER = QStringLiteral("FUEL_OTHER");
// This has the same "Name" text as XML_ADR_NAME.
inline const QString XML_FUEL_NAME = QStringLiteral("Name");
inline const QString XML_FUEL_AGGREGAT = QStringLiteral("Aggregate");
inline const QString XML_FUEL_B_KONSTANTE = QStringLiteral("B");
inline const QString XML_FUEL_A2_KONSTANTE = QStringLiteral("A2");
// Mixed case such as "CO2Max", "Lhv" and "M_H2o" is part of the name, and exact matching fails on
// any other spelling.
inline const QString XML_FUEL_CO2MAX = QStringLiteral("CO2Max");
inline const QString XML_FUEL_O2REF = QStringLiteral("O2Ref");
inline const QString XML_FUEL_V_AIR_DRY = QStringLiteral("V_AirDry");
inline const QString XML_FUEL_V_FLUEWET = QStringLiteral("V_FlueWet");
inline const QString XML_FUEL_LHV = QStringLiteral("Lhv");
inline const QString XML_FUEL_UHV = QStringLiteral("Uhv");
inline const QString XML_FUEL_M_H2O = QStringLiteral("M_H2o");
inline const QString XML_FIREPLACE = QStringLiteral("Fireplace");
inline const QString XML_FIREPLACE_NO = QStringLiteral("FireplaceNumber");
inline const QString XML_CUSTOMER = QStringLiteral("Customer");
inline const QString XML_CUSTOMER_ID = QStringLiteral("CustomerId");
inline const QString XML_ATTR_AVERAGE = QStringLiteral("Average");
// This is defined beside the Average attribute name and is the only averaging text in the table.
inline const QString XML_AVG_30 = QStringLiteral("AVG_30");
inline const QString XML_HEATING_CHECK = QStringLiteral("HeatingCheck");
// This is another Date/Time pair with the same texts as those of the measurement blocks.
inline const QString XML_HEATING_CHECK_DATE = QStringLiteral("Date");
inline const QString XML_HEATING_CHECK_TIME = QStringLiteral("Time");
// These six PROP_ texts are in upper case, written like the FUEL_ and STATE_ values rather than
// like the mixed-case element names.
inline const QString XML_PROP_CUST_NUMBER = QStringLiteral("PROP_CUST_NUMBER");
inline const QString XML_PROP_CUST_NAME = QStringLiteral("PROP_CUST_NAME");
inline const QString XML_PROP_INST_NUMBER = QStringLiteral("PROP_INST_NUMBER");
inline const QString XML_PROP_EDITABLE = QStringLiteral("PROP_EDITABLE");
inline const QString XML_PROP_SINGLE = QStringLiteral("PROP_SINGLE");
inline const QString XML_PROP_CUST_DB = QStringLiteral("PROP_CUST_DB");

} // namespace fluxport::zivexport
