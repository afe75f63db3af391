/*
 * Unregisters an object on destruction, which turns its handles null.
 */
#include "platform/core/Object.h"

namespace tv {

Object::~Object() {
    if (registry_) registry_->Remove(id_);
}

} // namespace tv
