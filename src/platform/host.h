// The host layer of the dialog library: the list boxes and message boxes of
// the interactive host are reached through two callbacks that the host
// registers together with a pointer of its own, which every callback gets
// back. List boxes are handles the library never interprets. Without a
// registered host, list box messages do nothing (a count is 0, no entry is
// selected or focused) and messages go to standard error.
#pragma once

#include <cstdint>

namespace dv {

// The standard list box message numbers.
inline constexpr uint32_t LB_ADDSTRING = 0x0180;
inline constexpr uint32_t LB_RESETCONTENT = 0x0184;
inline constexpr uint32_t LB_GETSEL = 0x0187;
inline constexpr uint32_t LB_GETCURSEL = 0x0188;
inline constexpr uint32_t LB_GETTEXT = 0x0189;
inline constexpr uint32_t LB_GETTEXTLEN = 0x018A;
inline constexpr uint32_t LB_GETCOUNT = 0x018B;
// What LB_GETCURSEL answers when no entry has the focus.
inline constexpr intptr_t kNoFocus = -1;

using ListBoxSend = intptr_t (*)(void* host, intptr_t list_box, uint32_t message, uintptr_t wparam,
                                 intptr_t lparam);
using MessageShow = int32_t (*)(void* host, const char* text, const char* caption);

// Registers the host; a null callback keeps that part on its default.
void register_host(void* host, ListBoxSend send, MessageShow message);

intptr_t send_list_message(intptr_t list_box, uint32_t message, uintptr_t wparam, intptr_t lparam);
int32_t show_message(const char* text, const char* caption);

}  // namespace dv
