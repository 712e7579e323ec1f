/*
 * Resolves a FetchNodeRef to the customer, fireplace or measurement it names by indexing down one
 * level at a time. The result is null as soon as any level's index is -1 or out of range. It also
 * tells whether the transmission state is the error state.
 */
#include "app/viewer/FetchDocument.h"

#include "zivexport/document/XmlTags.h"

namespace fluxport::app {

namespace {

template <typename T> const T* itemAt(const QList<T>& list, int index)
{
    // Both -1 and any index past the end give nullptr, so callers test for null only.
    return index >= 0 && index < list.size() ? &list.at(index) : nullptr;
}

} // namespace

bool FetchDocument::isError() const
{
    return transmissionState == zivexport::XML_TRANSMISSION_VALUE_STATE_ERROR;
}

const FetchCustomer* customerAt(const FetchDocument& doc, const FetchNodeRef& ref)
{
    return itemAt(doc.customers, ref.customer);
}

const FetchFireplace* fireplaceAt(const FetchDocument& doc, const FetchNodeRef& ref)
{
    const FetchCustomer* c = customerAt(doc, ref);
    return c ? itemAt(c->fireplaces, ref.fireplace) : nullptr;
}

const FetchMeasurement* measurementAt(const FetchDocument& doc, const FetchNodeRef& ref)
{
    const FetchFireplace* f = fireplaceAt(doc, ref);
    return f ? itemAt(f->measurements, ref.measurement) : nullptr;
}

} // namespace fluxport::app
