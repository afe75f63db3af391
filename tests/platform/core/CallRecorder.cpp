/*
 * Holds the component definition of CallRecorder, apart from its header.
 */
#include "CallRecorder.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv::test {
TV_DEFINE_COMPONENT(CallRecorder)
}
