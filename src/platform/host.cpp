#include "platform/host.h"

#include <cstdio>

namespace dv {

namespace {

intptr_t no_list_box(void*, uint32_t, uintptr_t, intptr_t) { return kListBoxError; }

void message_to_stderr(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
}

HostCallbacks& current_host() {
  static HostCallbacks host{no_list_box, message_to_stderr};
  return host;
}

}  // namespace

void register_host(const HostCallbacks& host) {
  HostCallbacks& h = current_host();
  h.send_list_message = host.send_list_message != nullptr ? host.send_list_message : no_list_box;
  h.show_message = host.show_message != nullptr ? host.show_message : message_to_stderr;
}

intptr_t send_list_message(void* list_box, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  return current_host().send_list_message(list_box, message, wparam, lparam);
}

void show_message(const char* text, const char* caption) { current_host().show_message(text, caption); }

}  // namespace dv
