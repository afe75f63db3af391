#include "records/RegisterRecordsTypes.h"

#include "platform/core/Reflection.h"
#include "records/RaceLeadersItemDetails.h"
#include "records/RaceLeadersScrollList.h"

namespace tv {

void RegisterRecordsTypes(TypeRegistry& registry) {
    registry.Register<RaceLeadersItemDetails>();
    registry.Register<RaceLeadersScrollList>();
}

} // namespace tv
