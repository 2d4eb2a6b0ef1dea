/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The demo firmware from ROM address 0, and nothing of it in a slot. */
SECTIONS
{
  .text 0 : { *(.text) }
  /DISCARD/ : { *(.note*) *(.comment) }
}
ASSERT(firmware_end <= LEADING_RUN_END,
       "the demo firmware does not fit before the first picture or palette slot")
