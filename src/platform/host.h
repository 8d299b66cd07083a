// The host layer of the dialog library: the list boxes and message boxes of
// the interactive host are reached through a small table of callbacks that
// the host registers. Without a registered host, messages go to standard
// error and list box messages are answered with kListBoxError.
#pragma once

#include <cstdint>

namespace dv {

// The standard list box message numbers.
inline constexpr uint32_t LB_ADDSTRING = 0x0180;
inline constexpr uint32_t LB_INSERTSTRING = 0x0181;
inline constexpr uint32_t LB_DELETESTRING = 0x0182;
inline constexpr uint32_t LB_RESETCONTENT = 0x0184;
inline constexpr uint32_t LB_SETSEL = 0x0185;
inline constexpr uint32_t LB_SETCURSEL = 0x0186;
inline constexpr uint32_t LB_GETSEL = 0x0187;
inline constexpr uint32_t LB_GETCURSEL = 0x0188;
inline constexpr uint32_t LB_GETTEXT = 0x0189;
inline constexpr uint32_t LB_GETTEXTLEN = 0x018A;
inline constexpr uint32_t LB_GETCOUNT = 0x018B;
inline constexpr uint32_t LB_FINDSTRING = 0x018F;
inline constexpr uint32_t LB_GETSELCOUNT = 0x0190;
inline constexpr uint32_t LB_GETSELITEMS = 0x0191;
// What a list box answers to a message it cannot carry out.
inline constexpr intptr_t kListBoxError = -1;

struct HostCallbacks {
  // Sends list box message `message` to the list box `list_box` with the two
  // message parameters; returns the list box's answer.
  intptr_t (*send_list_message)(void* list_box, uint32_t message, uintptr_t wparam, intptr_t lparam) = nullptr;
  // Shows `text` under `caption` and waits for the user to close it.
  void (*show_message)(const char* text, const char* caption) = nullptr;
};

// Registers the host's callbacks (a null entry keeps the default); a
// default-made HostCallbacks restores the defaults.
void register_host(const HostCallbacks& host);

intptr_t send_list_message(void* list_box, uint32_t message, uintptr_t wparam, intptr_t lparam);
void show_message(const char* text, const char* caption);

}  // namespace dv
