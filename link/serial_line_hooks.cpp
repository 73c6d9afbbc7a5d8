// RunLineIdleHook and RunLineProgressHook.
#include "serial_line_hooks.h"

#include "serial_line.h"

void RunLineIdleHook(void* line)
{
    // The cast holds because SerialLineDumpPort stores the SerialLine pointer itself as context.
    const SerialLineHooks& hooks = ((SerialLine*)line)->hooks;
    if (hooks.idle != nullptr) hooks.idle(hooks.owner);
}

void RunLineProgressHook(void* line, uint32_t done, uint32_t total)
{
    // Looked up at each report, so hooks set after SerialLineDumpPort still apply.
    const SerialLineHooks& hooks = ((SerialLine*)line)->hooks;
    if (hooks.progress != nullptr) hooks.progress(hooks.owner, done, total);
}
