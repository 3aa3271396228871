// The current user's registry: keys opened one at a time, string values read and written.
#include "platform/Registry.h"

#include "platform/Errors.h"

namespace marrowgate::platform {

TKeyCloser::~TKeyCloser() {
    try {
        Registry_.CloseKey();
    } catch (const EMarrowgateError&) {
    }
}

}  // namespace marrowgate::platform
