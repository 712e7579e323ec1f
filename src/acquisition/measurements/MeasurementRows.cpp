/*
 * Cuts a text to its store field's size; a shorter text stays unchanged.
 */
#include "acquisition/measurements/MeasurementRows.h"

namespace fluxport::acquisition {

QString fitField(const QString& text, int size)
{
    return text.size() > size ? text.left(size) : text;
}

} // namespace fluxport::acquisition
