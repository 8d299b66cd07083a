// Registration of the host that owns the list boxes and message boxes.
#include "dvops.h"
#include "platform/host.h"

extern "C" void dvops_set_host(void* host,
                               intptr_t (*send)(void* host, intptr_t listbox, uint32_t msg, uintptr_t wparam,
                                                intptr_t lparam),
                               int32_t (*message)(void* host, const char* text, const char* caption)) {
  dv::register_host(host, send, message);
}
