/*
 * Keeps one process-wide host record and passes each list box or message call to its callbacks,
 * together with the host's own pointer. The record starts out with the defaults, so calls work
 * before register_host and no callback is ever null.
 */
#include "platform/host.h"

#include <cstdio>

namespace dv {

namespace {

intptr_t no_list_box(void*, intptr_t, uint32_t message, uintptr_t, intptr_t) {
  // A plain 0 would mean that the first entry has the focus.
  return message == LB_GETCURSEL ? kNoFocus : 0;
}

int32_t message_to_stderr(void*, const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
  return 0;
}

struct Host {
  void* host = nullptr;
  ListBoxSend send = no_list_box;
  MessageShow message = message_to_stderr;
};

Host& current_host() {
  static Host host;
  return host;
}

}  // namespace

void register_host(void* host, ListBoxSend send, MessageShow message) {
  Host& h = current_host();
  h.host = host;
  // Null puts the default back, even after an earlier registration.
  h.send = send != nullptr ? send : no_list_box;
  h.message = message != nullptr ? message : message_to_stderr;
}

intptr_t send_list_message(intptr_t list_box, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  Host& h = current_host();
  return h.send(h.host, list_box, message, wparam, lparam);
}

int32_t show_message(const char* text, const char* caption) {
  Host& h = current_host();
  return h.message(h.host, text, caption);
}

}  // namespace dv
