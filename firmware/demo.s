| SPDX-License-Identifier: GPL-3.0-or-later
|
| A demo firmware for the Mega Drive, to show velk3ris's chip pairs on an
| emulator. It is NOT the generator's firmware: it shows the pictures of
| the chip pair, one at a time, and nothing else.
|
| At power on: picture 1 with palette 1. A, B, C or Start: the next
| picture (1 to PICTURES, then 1 again). The screen is 320 x 240 (V30) on a
| PAL console; an NTSC console shows 224 lines (V28), and Down and Up on the
| pad scroll the 16 lines that do not fit.
|
| layout.inc (made at build time from velk3ris's layout table) says where
| the pictures and palettes are: each picture is 1200 tiles of 8 x 8
| elements, 4 bits each, 32 bytes a tile, in rows of 40 tiles from the top
| left; each palette is 16 words for the colour memory.

        .include "layout.inc"

| The video chip (VDP): its data and control ports.
        .equ VDP_DATA,    0xC00000
        .equ VDP_CONTROL, 0xC00004
| The version register (bit 6: PAL; low nibble: hardware version, not 0 on
| consoles with the TMSS lock), pad 1's data and control ports, the TMSS
| register that unlocks the VDP.
        .equ VERSION,     0xA10001
        .equ PAD1_DATA,   0xA10003
        .equ PAD1_CTRL,   0xA10009
        .equ TMSS,        0xA14000

| Video memory: the tiles of a picture from 0, one blank tile after them,
| plane A's and plane B's name tables (64 x 32 cells each), the sprites and
| the horizontal scroll table.
        .equ BLANK_TILE,  PICTURE_BYTES / 32
        .equ PLANE_A,     0xC000
        .equ PLANE_B,     0xE000
        .equ SPRITES,     0xF000
        .equ HSCROLL,     0xFC00

| Work memory.
        .equ RAM,         0xFF0000
        .equ picture,     RAM + 0     | word: the picture shown, 1 to PICTURES
        .equ scroll,      RAM + 2     | word: the first line shown
        .equ max_scroll,  RAM + 4     | word: 0 on PAL, 16 on NTSC
        .equ pad_before,  RAM + 6     | word: the buttons of the last frame

| A VDP command word pair (a long on the control port) that sets the write
| address ADDR in video memory (VRAM), colour memory (CRAM) or vertical
| scroll memory (VSRAM).
        .macro vram_write addr
        move.l  #(0x40000000 + (((\addr) & 0x3FFF) << 16) + ((\addr) >> 14)), VDP_CONTROL
        .endm
        .macro cram_write addr
        move.l  #(0xC0000000 + (((\addr) & 0x3FFF) << 16) + ((\addr) >> 14)), VDP_CONTROL
        .endm
        .macro vsram_write addr
        move.l  #(0x40000010 + (((\addr) & 0x3FFF) << 16) + ((\addr) >> 14)), VDP_CONTROL
        .endm

        .text
| The 68000's vectors: the stack, the start, and every exception and
| interrupt to a handler that returns at once (interrupts stay off).
vectors:
        .long   0x01000000              | the stack from the top of work memory
        .long   start
        .rept   62
        .long   ignore
        .endr

| The cartridge header the console and emulators read.
        .org    0x100
        .ascii  "SEGA MEGA DRIVE "      | TMSS looks for "SEGA" here
        .ascii  "(C)VELK 2026.DEC"
        .ascii  "VELK3RIS DEMO: NOT THE GENERATOR'S FIRMWARE     "
        .ascii  "VELK3RIS DEMO: NOT THE GENERATOR'S FIRMWARE     "
        .ascii  "GM 00000000-00"
checksum:
        .word   0                       | 0x18E: filled in by make_demo
        .ascii  "J               "      | a 3-button pad
        .long   0, ROM_LENGTH - 1       | ROM start and end
        .long   0xFF0000, 0xFFFFFF      | work memory start and end
        .ascii  "            "          | no backup memory
        .ascii  "            "          | no modem
        .ascii  "                                        "
        .ascii  "JUE             "      | every region

        .org    0x200
| The VDP's registers at start, the display off.
vdp_registers:
        .word   0x8004                  | 0: no line interrupt
        .word   0x8104                  | 1: mode 5, display off, V28
        .word   0x8200 + (PLANE_A >> 10) | 2: plane A's name table
        .word   0x8300 + (0xB000 >> 10)  | 3: the window's (not shown)
        .word   0x8400 + (PLANE_B >> 13) | 4: plane B's name table
        .word   0x8500 + (SPRITES >> 9)  | 5: the sprites' table
        .word   0x8600
        .word   0x8700                  | 7: backdrop: palette 0, colour 0
        .word   0x8A00
        .word   0x8B00                  | 11: whole-screen scrolling
        .word   0x8C81                  | 12: 40 cells (320 elements) a line
        .word   0x8D00 + (HSCROLL >> 10) | 13: the horizontal scroll table
        .word   0x8E00
        .word   0x8F02                  | 15: the address steps by 2
        .word   0x9001                  | 16: planes of 64 x 32 cells
        .word   0x9100                  | 17, 18: no window
        .word   0x9200
        .equ VDP_REGISTERS, (. - vdp_registers) / 2

start:
        move.w  #0x2700, %sr            | no interrupts
| TMSS: a console with a hardware version other than 0 keeps the VDP locked
| until "SEGA" is written to its register.
        move.b  VERSION, %d0
        andi.b  #0x0F, %d0
        beq.s   1f
        move.l  #0x53454741, TMSS       | "SEGA"
1:      tst.w   VDP_CONTROL             | clears a half-written command

| The VDP's registers, 0x8000 | register << 8 | value, the display off.
        lea     vdp_registers, %a0
        moveq   #VDP_REGISTERS - 1, %d1
1:      move.w  (%a0)+, VDP_CONTROL
        dbra    %d1, 1b

| All of video memory cleared: the blank tile after the picture's, the
| sprites (sprite 0 off screen, linking to none), the scroll tables.
        vram_write 0
        move.w  #0x8000 - 1, %d1
1:      move.w  #0, VDP_DATA
        dbra    %d1, 1b
| Plane A: cell (column, row) shows tile row * 40 + column, for the 40 x 30
| cells of the picture; the cells beyond stay tile 0 but are never shown.
        lea     VDP_DATA, %a1
        moveq   #0, %d0                 | the tile
        moveq   #0, %d2                 | the row
2:      move.w  %d2, %d3
        lsl.w   #7, %d3                 | 64 cells of 2 bytes a row
        addi.w  #PLANE_A, %d3
        bsr     set_vram_write
        moveq   #40 - 1, %d1
1:      move.w  %d0, (%a1)
        addq.w  #1, %d0
        dbra    %d1, 1b
        addq.w  #1, %d2
        cmpi.w  #30, %d2
        bne.s   2b
| Plane B: the blank tile in every cell, so that where the picture has
| colour 0 (see-through on plane A) the backdrop shows, colour 0 itself.
        vram_write PLANE_B
        move.w  #64 * 32 - 1, %d1
1:      move.w  #BLANK_TILE, (%a1)
        dbra    %d1, 1b

| PAL or NTSC: 240 lines (V30) or 224 (V28), and how far Down scrolls.
        clr.w   max_scroll
        btst    #6, VERSION
        bne.s   1f
        move.w  #240 - 224, max_scroll
1:
        clr.w   scroll
        clr.w   pad_before
        move.b  #0x40, PAD1_CTRL        | the pad's TH line is an output
        move.b  #0x40, PAD1_DATA        | and rests high
        move.w  #1, picture
        bsr     show_picture

| Every frame: the pad read once, in the vertical blank.
main_loop:
        bsr     wait_vblank
        bsr     read_pad                | %d0: the buttons held, 1 = held
        move.w  pad_before, %d1
        move.w  %d0, pad_before
        not.w   %d1
        and.w   %d0, %d1                | %d1: the buttons pressed since
        andi.w  #0xF0, %d1              | A, B, C or Start
        beq.s   1f
        move.w  picture, %d2
        addq.w  #1, %d2
        cmpi.w  #PICTURES, %d2
        bls.s   2f
        moveq   #1, %d2
2:      move.w  %d2, picture
        bsr     show_picture
        bra.s   main_loop
| Up and Down, a line a frame, within 0 to max_scroll.
1:      move.w  scroll, %d2
        btst    #0, %d0                 | Up
        beq.s   1f
        tst.w   %d2
        beq.s   1f
        subq.w  #1, %d2
1:      btst    #1, %d0                 | Down
        beq.s   1f
        cmp.w   max_scroll, %d2
        bcc.s   1f
        addq.w  #1, %d2
1:      move.w  %d2, scroll
        bsr     set_scroll
        bra.s   main_loop

| Shows picture number `picture`: the display off, its palette into colour
| memory, its 1200 tiles into video memory, from its top line, the display
| on. Each picture starts at line 0: on NTSC a picture shown after one
| scrolled down would otherwise keep that scroll and show from line 16, its
| top lines missing (and picture 2's diagonal, which starts at the top left
| corner, starting right of the left edge), until Up was pressed.
show_picture:
        move.w  #0x8104, %d0            | register 1: mode 5, display off
        bsr     set_mode
        move.w  picture, %d0
        subq.w  #1, %d0
        lsl.w   #3, %d0
        lea     slots, %a0
        movea.l 0(%a0, %d0.w), %a2      | the picture's tiles
        movea.l 4(%a0, %d0.w), %a3      | its palette
        cram_write 0
        moveq   #PALETTE_WORDS - 1, %d1
1:      move.w  (%a3)+, VDP_DATA
        dbra    %d1, 1b
        vram_write 0
        move.w  #PICTURE_BYTES / 4 - 1, %d1
1:      move.l  (%a2)+, VDP_DATA
        dbra    %d1, 1b
        clr.w   scroll                  | from the top line
        bsr     set_scroll
        move.w  #0x8144, %d0            | register 1: mode 5, display on
        bsr     set_mode
        rts

| Register 1 as %d0 says, with V30 added on PAL.
set_mode:
        tst.w   max_scroll
        bne.s   1f
        ori.w   #0x08, %d0              | V30
1:      move.w  %d0, VDP_CONTROL
        rts

| Planes A and B both scrolled to the line `scroll`.
set_scroll:
        vsram_write 0
        move.w  scroll, VDP_DATA
        move.w  scroll, VDP_DATA
        rts

| The VRAM write address %d3 (a word address below 0x10000).
set_vram_write:
        moveq   #0, %d4
        move.w  %d3, %d4
        andi.w  #0x3FFF, %d4
        ori.w   #0x4000, %d4
        swap    %d4
        move.w  %d3, %d5
        rol.w   #2, %d5
        andi.w  #3, %d5
        move.w  %d5, %d4
        move.l  %d4, VDP_CONTROL
        rts

| Waits for the start of the next vertical blank (status bit 3).
wait_vblank:
1:      move.w  VDP_CONTROL, %d0
        btst    #3, %d0
        bne.s   1b
1:      move.w  VDP_CONTROL, %d0
        btst    #3, %d0
        beq.s   1b
        rts

| Pad 1, a 3-button pad: with TH high it gives Up, Down, Left, Right, B, C;
| with TH low, A and Start. TH rests high between reads, so that its slow
| rise (a pull-up on some pads) is long over when the next frame reads.
| Returns in %d0, 1 = held:
| bit 0 Up, 1 Down, 2 Left, 3 Right, 4 B, 5 C, 6 A, 7 Start.
read_pad:
        move.b  PAD1_DATA, %d0          | TH high
        andi.w  #0x3F, %d0
        move.b  #0x00, PAD1_DATA        | TH low
        nop
        nop
        move.b  PAD1_DATA, %d1
        move.b  #0x40, PAD1_DATA        | TH high again
        andi.w  #0x30, %d1
        lsl.w   #2, %d1
        or.w    %d1, %d0
        not.w   %d0                     | the pad says 0 for held
        andi.w  #0xFF, %d0
        rts

ignore:
        rte


| Each picture's tiles and palette, from layout.inc.
        .balign 4
slots:
        .long   PICTURE_1, PALETTE_1
        .if PICTURES >= 2
        .long   PICTURE_2, PALETTE_2
        .endif
        .if PICTURES >= 3
        .long   PICTURE_3, PALETTE_3
        .endif
        .if PICTURES >= 4
        .long   PICTURE_4, PALETTE_4
        .endif
        .if PICTURES >= 5
        .long   PICTURE_5, PALETTE_5
        .endif
firmware_end:

| The linker script checks that the firmware ends before the first picture
| or palette slot.
        .global firmware_end, LEADING_RUN_END
