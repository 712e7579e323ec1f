/*
 * Adapts an InstrumentLink to the Transaction callable the record readers take, one Tda per
 * command.
 */
#include "acquisition/LinkTransaction.h"

#include "link/InstrumentLink.h"

namespace fluxport::acquisition {

Transaction linkTransaction(link::InstrumentLink& link)
{
    // The link is captured by reference, so it must outlive every copy of the returned
    // Transaction.
    return [&link](const QString& command) {
        link.Tda(command);
        return TransactionResult{link.Answer(), !link.TdaError()};
    };
}

} // namespace fluxport::acquisition
