#pragma once
// What the fetch sequence hands to the export once the instrument is read:
// the customers with their fireplaces, testers and measurements, then the
// measurements without customer, written into the open fetch document. The
// export layer implements it; the fetch sequence only calls it.

namespace fluxport::acquisition {

class FetchExport
{
public:
    virtual ~FetchExport() = default;
    // Every customer of "Kunden" with its installations, testers and
    // measurements; counts used_customer, used_fireplaces, used_tester.
    virtual void xziv_write_customer() = 0;
    // The measurements stored without customer, under one extra customer.
    virtual void xziv_add_measure_without_customers() = 0;
};

} // namespace fluxport::acquisition
