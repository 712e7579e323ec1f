#pragma once
// Where the viewer tests find their documents, and the places in the small
// fetch document that the tests look at.

#include "app/viewer/FetchDocument.h"

#include <QString>

namespace fluxport::app::test {

inline QString viewerData(const char* name)
{
    return QStringLiteral(FLUXPORT_VIEWER_TEST_DATA "/") + QString::fromLatin1(name);
}

inline QString zivData(const char* name)
{
    return QStringLiteral(FLUXPORT_ZIV_TEST_DATA "/") + QString::fromLatin1(name);
}

// tests/data/ziv/viewer/fetch_small.xml
inline const FetchNodeRef kFlueGas{0, 0, 0};
inline const FetchNodeRef kHeatingCheck{0, 0, 1};
inline const FetchNodeRef kPressureTest{0, 0, 2};
inline const FetchNodeRef kVisualInspection{0, 1, 0};
inline const FetchNodeRef kSolidWithoutCustomer{2, 0, 0};
inline const FetchNodeRef kCoWithoutCustomer{2, 0, 1};

} // namespace fluxport::app::test
