/*
 * Registers the three record list components with the given registry; a further component needs
 * its own line in the function.
 */
#include "records/RegisterRecordsTypes.h"

#include "platform/core/Reflection.h"
#include "records/RaceLeadersItemDetails.h"
#include "records/RaceLeadersScrollList.h"
#include "records/RaceScrollList.h"

namespace tv {

void RegisterRecordsTypes(TypeRegistry& registry) {
    registry.Register<RaceLeadersItemDetails>();
    registry.Register<RaceLeadersScrollList>();
    registry.Register<RaceScrollList>();
}

} // namespace tv
