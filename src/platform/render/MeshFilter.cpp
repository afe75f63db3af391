/*
 * Holds the component definition for MeshFilter, whose data is declared inline.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(MeshFilter)

} // namespace tv
