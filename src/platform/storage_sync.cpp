// Copying the page's files to the browser's storage after each write (the
// page's own script does the copying, one at a time; see web/storage.js).
#include "platform/storage_sync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace vtl {

void storage_changed() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.vtlStorageChanged) Module.vtlStorageChanged();
    });
#endif
}

} // namespace vtl
