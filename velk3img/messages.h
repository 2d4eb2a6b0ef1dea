// SPDX-License-Identifier: GPL-3.0-or-later
// Everything velk3img says, in English and in Russian side by side: its
// errors, its reports, its help and the words of CLI11's help and parse
// errors it gives in Russian. Each text is a row of the table below, named
// by its MessageId; {1}, {2} ... stand for its particulars (a file name, a
// number, what a library or the system says, or a message of its own, said
// in the same language), which message.h fills in.
//
// A message is added as an id and its row, in the same place of each. The
// build refuses a row without both texts, a Russian text that is the
// English one, a row out of its id's place, and two texts whose
// placeholders differ (each text has {1} to {N}, every one of them).
#ifndef VELK3IMG_MESSAGES_H_
#define VELK3IMG_MESSAGES_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace velk::img {

// Holds the program's wording in two languages and proves while compiling that the tables are
// complete. An id is also the index of its row: text_of and noun_of go straight from the
// enumerator's value to the array element, so enum and table have to keep one order, with count
// last to give the size. placeholder_count reads the {N} marks of a text; the static_asserts use
// it to compare the two languages row by row, and particulars_of to tell message() how many
// arguments a message takes. The nouns said with a number have a second table built on the same
// scheme.
enum class MessageId {
  // Files and folders.
  no_such_file,
  // Two names meet in this one: the missing file comes in front, from Message::about, and {1} is
  // what needs it. About "a.bin" with {1} "b.bin" it reads "a.bin: no such file, for b.bin".
  no_such_file_for,
  // A text without a name in it, like this one, relies on Message::about to say what it speaks of:
  // "x: a folder, not a file". Made without about(), it would not tell the user which path is
  // meant.
  folder_not_file,
  // Its value is 3, so its row is kMessages[3]. An id put in above it moves this and the later ids
  // up by one, and their rows have to move with them.
  cannot_be_read,
  cannot_be_written,
  cannot_be_removed,
  no_folder_for_it,
  something_else_stands_there,
  file_this_command_reads,
  another_program_writes_there,
  // The same finding as no_such_folder with a hint about -o added, so it fits just where the
  // folder was given by that option.
  no_such_output_folder,
  no_such_folder,
  keys_not_written,
  output_not_written,
  // Pictures from outside.
  not_a_picture,
  bmp_picture,
  // Takes four numbers in a row: width, height, the bound on a side, the bound in megapixels.
  // message() checks how many arguments there are, not their order or meaning, so two of them
  // swapped would still build and give a wrong sentence.
  picture_too_large,
  file_too_large,
  // {1} stands before "data", so the name of a format fits there, and {2} is the reason: "the JPEG
  // data is damaged: the file ends too early". The Russian "данные" is a plural, and
  // feature_libwebp_lacks and cannot_be_decoded point back to it with "них" and "их"; outside this
  // sentence those two would have nothing to refer to.
  data_damaged,
  // The noun is part of the text, so {1} is a plain number. "проходов" is the form Russian wants
  // after "больше", except for numbers such as 21. A Count would not do instead: for 22 it gives
  // "22 прохода", the form of a number standing alone.
  more_scans_than,
  no_colour_table,
  file_ends_too_early,
  broken_bitstream,
  feature_libwebp_lacks,
  cannot_be_decoded,
  unknown_gif_error,
  gif_without_picture,
  jpeg_needs_more_memory,
  out_of_memory_for_webp,
  out_of_memory,
  libwebp_unusable,
  // The bounds on what velk3img reads (image_decode.h, input_file.h).
  not_a_regular_file,
  // {1} has no unit after it and {2} has one. So {1} needs a number with its noun, as bytes_count
  // gives it, while {2} is a plain number: a Count there would print "bytes" twice.
  firmware_file_too_long,
  palette_file_too_long,
  whole_picture_too_large,
  animation_too_large,
  colour_profile_too_large,
  exif_too_large,
  // Picture files, chip images and palettes.
  neither_picture_file_nor_firmware,
  // {1} has to bring its noun along, since the Russian "их" ("of them") refers back to it; a plain
  // number would leave that word hanging. The same goes for picture_file_length.
  chip_image_length,
  partner_length,
  picture_file_length,
  not_firmware,
  // Kept apart from board_has_pictures because the range there, "pictures 1 to {3}", would read "1
  // to 1" for a board with a single picture.
  board_has_only_picture_1,
  board_has_pictures,
  // {1} is the reason, and the three texts after this one are worded to stand there: "not a
  // palette file: more than 16 lines". The Russian "в нём" of palette_line_count agrees with the
  // "файл" of this sentence.
  not_a_palette_file,
  more_than_16_lines,
  // The text does not say what is counted, so {1} has to be a Count: Count{15, NounId::line} gives
  // "it has 15 lines, not 16" and "в нём 15 строк, а не 16".
  palette_line_count,
  line_not_hexadecimal,
  no_chip_pair,
  // {1} stands inside a file name, "ris{1}.bin", and so has to be the bare number of the last
  // picture; a Count would put its noun into the name.
  no_picture_file,
  // {1} is a number of files with its noun, not their names: "it holds 3 picture files already".
  // The text ends in a colon, so whatever shows it has to put something after it.
  picture_files_there,
  // The command line: velk3img's own errors, then CLI11's.
  show_needs_an_output,
  // {1} is a number of pictures with its noun, {2} the number of the first: 3 pictures from number
  // 4 would need 4, 5 and 6. The verb is a plural in both languages, so the text does not suit a
  // single picture.
  pictures_do_not_fit,
  colour_not_hexadecimal,
  run_with_help,
  no_such_command,
  // {1} is the command here, and {2} the option that was not found. In no_such_program_option, for
  // an option before the command, there is no command to name and {1} is the option itself, so the
  // two do not take the same arguments.
  no_such_option,
  no_such_program_option,
  argument_required,
  option_excludes,
  // One argument too many; arguments_not_expected is for several. They are two rows because the
  // noun is said without a number, which a Count cannot do.
  argument_not_expected,
  arguments_not_expected,
  // The placeholders are not numbered in the order they are read: the arguments are option, value,
  // lowest, highest, but the value is said last. With "X", "9", 1 and 5 it reads: X takes a number
  // from 1 to 5, not "9".
  value_out_of_range,
  // Here the arguments are option, choices, value, so the value comes third, not second as in
  // value_out_of_range. The choices can be a message of their own, such as fit_choices, which is
  // then said in the same language.
  value_not_a_choice,
  // Names its option in the text itself, so it takes two arguments, the choices and the value,
  // where value_not_a_choice takes three.
  tv_not_a_choice,
  value_missing,
  // Go by the text rather than the name: it tells that an option which takes no value was given
  // {2}. It would be wrong for an option whose value merely has the wrong form.
  not_convertible,
  option_given_twice,
  command_line_not_taken,
  // A piece of a sentence, not a sentence. It needs a row because "or" is translated; the choices
  // themselves are what the user types and have to stay the same in both languages. tv_choices is
  // made alike.
  fit_choices,
  tv_choices,
  // Warnings.
  word_has_ignored_bits,
  // Reports.
  wrote_picture_files,
  // True just while the background is the default black, since the text names that colour and has
  // no placeholder for another.
  transparent_parts_black,
  palette_groups_follow,
  // The Russian text says {2} before {1}, which the checks allow: they compare which placeholders
  // there are, not where they stand. Its impersonal "Записано" and the colon spare the verb from
  // agreeing with the number, so a Count in {1} reads well as "1 рисунок" and as "5 рисунков".
  wrote_pictures_of_board,
  press_a_key_to_close,
  // The page's advice on a picture file it cannot take.
  save_the_picture_again,
  make_the_picture_smaller,
  // The help: the program, its flags, its commands and their options.
  program_description,
  help_flag,
  version_flag,
  // Both texts quote levels from kEven and kMeasured in md_colour.cc. Nothing compares them with
  // those tables, so whoever changes a level there has to change the words here too, in both
  // languages.
  even_levels_option,
  column_order_option,
  output_folder_option,
  import_command,
  import_images,
  // The range 1 to 5 is written out in the text rather than filled in, and again in
  // pictures_do_not_fit and card_number. No check ties these together; a new highest number has to
  // be put into each of them, in both languages.
  import_number,
  import_fit,
  import_tv,
  import_no_dither,
  import_background,
  // The crop of import (--crop): its help and its refusals.
  import_crop,
  crop_not_four_numbers,
  // {1} is the largest width and height, {2} the furthest a corner may lie from 0, and {3} the
  // value as given. The text writes the "±" itself, so {2} has to come without a sign.
  crop_out_of_bounds,
  show_command,
  show_source,
  show_number,
  show_output,
  show_terminal,
  show_width,
  show_palette,
  // Not interchangeable with import_tv and card_tv, though the choices are the same: those two
  // name pal as the default, while here the default depends on the output, the picture as it is
  // for -o and pal for --terminal.
  show_tv,
  extract_command,
  extract_source,
  extract_force,
  keys_command,
  keys_folder_option,
  keys_output,
  // The test cards (card): its help, its refusal.
  card_command,
  card_name,
  card_crosshatch,
  // The English "round ones" leans on the "square cells" of card_crosshatch, so it makes sense
  // only to a reader who has just read that text. The Russian one says "круги" and stands alone.
  card_circles,
  card_overscan,
  card_greys,
  card_bars,
  card_bars75,
  card_dots,
  card_number,
  card_tv,
  no_such_test_card,
  // The names of the arguments and values in the help and the messages.
  image_argument,
  source_argument,
  folder_argument,
  card_argument,
  number_value,
  columns_value,
  file_value,
  // show_needs_an_output spells out the same word in each language, "OUT.png" and "ФАЙЛ.png"; a
  // new name here has to be put there as well, or the error and the help will call one thing by
  // two names.
  png_file_value,
  // The labels of CLI11's help, by their English names.
  usage_label,
  // Differs from options_label by its capitals alone. For these rows the English text is the
  // label's name, so its spelling and case matter and are not free to be reworded.
  options_caps_label,
  subcommand_caps_label,
  subcommands_caps_label,
  positionals_label,
  subcommands_label,
  required_label,
  excludes_label,
  options_label,
  // Has to stay last, and no id may be given a value by hand: enumerators count up from 0, so this
  // one equals the number of ids before it. An id added after it would have a value beyond the
  // checked size.
  count  // not a message: how many there are
};

// The views own nothing; they point at string literals, which last as long as the program. A row
// that leaves out its Russian text still compiles as an aggregate, with an empty view there, and
// so first_faulty_row has to look for empty texts.
struct MessageText {
  // Repeats the row's own index, so that a row in the wrong place can be found; lookups do not
  // read it.
  MessageId id;
  std::string_view english, russian;
};

// The array's length and element type are deduced from the rows, which is why each row spells out
// MessageText: bare braces would give nothing to deduce from. Literals standing side by side are
// joined with nothing in between, so a text broken over lines needs its space at the end of one
// piece or the start of the next.
inline constexpr std::array kMessages = {
    // Files and folders.
    MessageText{MessageId::no_such_file, "no such file", "нет такого файла"},
    MessageText{MessageId::no_such_file_for, "no such file, for {1}",
                "нет такого файла, а он нужен для {1}"},
    MessageText{MessageId::folder_not_file, "a folder, not a file", "это папка, а не файл"},
    MessageText{MessageId::cannot_be_read, "cannot be read: {1}", "не читается: {1}"},
    MessageText{MessageId::cannot_be_written, "cannot be written: {1}", "не записывается: {1}"},
    MessageText{MessageId::cannot_be_removed, "cannot be removed: {1}", "не удаляется: {1}"},
    MessageText{MessageId::no_folder_for_it, "there is no folder {1}", "нет папки {1}"},
    MessageText{MessageId::something_else_stands_there, "something other than a file stands there",
                "на его месте стоит не файл"},
    MessageText{MessageId::file_this_command_reads, "it is a file this command reads",
                "это файл, который команда читает"},
    MessageText{MessageId::another_program_writes_there, "another program is writing in its folder",
                "в его папке сейчас пишет другая программа"},
    MessageText{MessageId::no_such_output_folder,
                "no such folder (-o names a folder that is there)",
                "нет такой папки (-o называет папку, которая есть)"},
    MessageText{MessageId::no_such_folder, "no such folder", "нет такой папки"},
    MessageText{MessageId::keys_not_written, "the keys cannot be written to standard output",
                "клавиши не выводятся в стандартный вывод"},
    MessageText{MessageId::output_not_written,
                "what it printed cannot be written to standard output",
                "напечатанное не выводится в стандартный вывод"},
    // Pictures from outside.
    MessageText{MessageId::not_a_picture, "not a picture velk3img reads (JPEG, PNG, GIF or WebP)",
                "это не рисунок, который читает velk3img (JPEG, PNG, GIF или WebP)"},
    MessageText{
        MessageId::bmp_picture,
        "a BMP picture: velk3img reads JPEG, PNG, GIF and WebP; save it as PNG first",
        "рисунок BMP: velk3img читает JPEG, PNG, GIF и WebP; сначала сохраните его как PNG"},
    MessageText{MessageId::picture_too_large,
                "the picture says it is {1} x {2} pixels; velk3img takes at most {3} pixels a "
                "side and {4} megapixels",
                "рисунок объявляет размер {1} x {2} точек; velk3img берёт не больше {3} точек по "
                "стороне и {4} мегапикселей"},
    MessageText{MessageId::file_too_large,
                "the file is {1} MiB; velk3img reads pictures of {2} MiB at most",
                "файл занимает {1} МиБ; velk3img читает рисунки не больше {2} МиБ"},
    MessageText{MessageId::data_damaged, "the {1} data is damaged: {2}",
                "данные {1} повреждены: {2}"},
    MessageText{MessageId::more_scans_than, "more than {1} scans", "больше {1} проходов"},
    MessageText{MessageId::no_colour_table, "the picture has no colour table",
                "у рисунка нет таблицы цветов"},
    MessageText{MessageId::file_ends_too_early, "the file ends too early",
                "файл кончается раньше времени"},
    MessageText{MessageId::broken_bitstream, "a broken bitstream", "поток испорчен"},
    MessageText{MessageId::feature_libwebp_lacks, "a feature libwebp does not support",
                "в них то, чего libwebp не умеет"},
    MessageText{MessageId::cannot_be_decoded, "it cannot be decoded", "их нельзя декодировать"},
    MessageText{MessageId::unknown_gif_error, "unknown error", "неизвестная ошибка"},
    MessageText{MessageId::gif_without_picture, "the GIF file holds no picture",
                "в файле GIF нет рисунка"},
    MessageText{MessageId::jpeg_needs_more_memory,
                "the JPEG file needs more memory to decode than velk3img takes ({1} MiB)",
                "для декодирования файла JPEG нужно больше памяти, чем берёт velk3img ({1} МиБ)"},
    MessageText{MessageId::out_of_memory_for_webp, "out of memory decoding the WebP file",
                "не хватает памяти для декодирования файла WebP"},
    MessageText{MessageId::out_of_memory, "out of memory", "не хватает памяти"},
    MessageText{MessageId::libwebp_unusable, "libwebp cannot be used", "libwebp не работает"},
    // The bounds on what velk3img reads.
    MessageText{MessageId::not_a_regular_file,
                "not a file but a device, a pipe or a socket; velk3img reads only files",
                "это не файл, а устройство, канал или сокет; velk3img читает только файлы"},
    MessageText{MessageId::firmware_file_too_long,
                "{1}, longer than any chip image or velk3.bin ({2} bytes at most)",
                "{1}: это длиннее любой прошивки и velk3.bin (не больше {2} байтов)"},
    MessageText{MessageId::palette_file_too_long,
                "{1}, longer than a palette file can be ({2} bytes at most)",
                "{1}: файл палитры не бывает длиннее {2} байтов"},
    MessageText{MessageId::whole_picture_too_large,
                "the {1} picture is {2} x {3} pixels and has to be decoded whole, which takes "
                "more than the {4} MiB velk3img allows; save it as PNG without interlacing, or "
                "as JPEG",
                "рисунок {1} размером {2} x {3} точек декодируется только целиком, а на это нужно "
                "больше {4} МиБ, которые отводит velk3img; сохраните его как обычный (не "
                "чересстрочный) PNG или как JPEG"},
    MessageText{MessageId::animation_too_large,
                "the WebP animation's canvas is {1} x {2} pixels; velk3img takes animations of "
                "{3} megapixels at most: save its first frame as PNG or JPEG",
                "холст анимации WebP размером {1} x {2} точек; velk3img берёт анимации не больше "
                "{3} мегапикселей: сохраните её первый кадр как PNG или JPEG"},
    MessageText{MessageId::colour_profile_too_large,
                "the picture's colour profile is {1} KiB; velk3img takes profiles of {2} KiB at "
                "most: save the picture in sRGB as PNG or JPEG",
                "цветовой профиль рисунка занимает {1} КиБ; velk3img берёт профили не больше {2} "
                "КиБ: сохраните рисунок в sRGB как PNG или JPEG"},
    MessageText{MessageId::exif_too_large,
                "the picture's EXIF data is {1} KiB, more than the {2} KiB velk3img takes (a "
                "camera writes at most 64): save the picture as PNG or JPEG without it",
                "данные EXIF рисунка занимают {1} КиБ, больше {2} КиБ, которые берёт velk3img "
                "(камера пишет не больше 64): сохраните рисунок как PNG или JPEG без них"},
    // Picture files, chip images and palettes.
    MessageText{MessageId::neither_picture_file_nor_firmware,
                "{1}, not a picture file ({2}), nor a chip image or velk3.bin",
                "{1}: это не файл рисунка ({2}), не прошивка и не velk3.bin"},
    MessageText{MessageId::chip_image_length, "{1}, a chip image of the {2} board has {3}",
                "{1}, а в прошивке платы {2} их {3}"},
    MessageText{MessageId::partner_length, "{1}, should be {2}", "{1}, а должно быть {2}"},
    MessageText{MessageId::picture_file_length, "{1}; a picture file is {2}",
                "{1}, а в файле рисунка их {2}"},
    MessageText{MessageId::not_firmware,
                "neither a chip image (G010DS1.bin, G512DS11.bin, ...) nor velk3.bin",
                "это не прошивка (G010DS1.bin, G512DS11.bin, ...) и не velk3.bin"},
    MessageText{MessageId::board_has_only_picture_1,
                "picture {1}: the {2} board has only picture 1",
                "рисунок {1}: на плате {2} есть только рисунок 1"},
    MessageText{MessageId::board_has_pictures, "picture {1}: the {2} board has pictures 1 to {3}",
                "рисунок {1}: на плате {2} рисунки с 1 по {3}"},
    MessageText{MessageId::not_a_palette_file, "not a palette file: {1}", "не файл палитры: {1}"},
    MessageText{MessageId::more_than_16_lines, "more than 16 lines", "больше 16 строк"},
    MessageText{MessageId::palette_line_count, "it has {1}, not 16", "в нём {1}, а не 16"},
    MessageText{MessageId::line_not_hexadecimal,
                "line {1} is not four small hexadecimal characters (0-9, a-f)",
                "строка {1} — не четыре малых шестнадцатеричных знака (0-9, a-f)"},
    MessageText{MessageId::no_chip_pair,
                "no chip pair (G010DS1.bin or G512DS1.bin) for velk3ris to read",
                "нет прошивок (G010DS1.bin или G512DS1.bin), которые читает velk3ris"},
    MessageText{MessageId::no_picture_file,
                "no picture file (ris1.bin to ris{1}.bin) for the {2} board",
                "нет файлов рисунков (с ris1.bin по ris{1}.bin) для платы {2}"},
    MessageText{MessageId::picture_files_there,
                "it holds {1} already; extract replaces them only with --force:",
                "в ней уже есть {1}; extract заменяет их только с ключом --force:"},
    // The command line: velk3img's own errors, then CLI11's.
    MessageText{MessageId::show_needs_an_output, "show needs either -o OUT.png or --terminal",
                "команде show нужен либо -o ФАЙЛ.png, либо --terminal"},
    MessageText{MessageId::pictures_do_not_fit,
                "{1} from number {2} do not fit: the generator holds pictures 1 to 5",
                "{1} с номера {2} не помещаются: в генераторе рисунки с 1 по 5"},
    MessageText{MessageId::colour_not_hexadecimal,
                "{1} takes a colour as six hexadecimal digits, RRGGBB (000000 black, ffffff "
                "white), not \"{2}\"",
                "{1} принимает цвет — шесть шестнадцатеричных цифр RRGGBB (000000 — чёрный, "
                "ffffff — белый), а не \"{2}\""},
    MessageText{MessageId::run_with_help, "Run with --help for more information.",
                "Подробнее: --help."},
    MessageText{MessageId::no_such_command,
                "there is no command {1}; the commands are import, show, extract, keys and card",
                "нет команды {1}; команды такие: import, show, extract, keys и card"},
    MessageText{MessageId::no_such_option, "{1} has no option {2}; its options are {3}",
                "у команды {1} нет ключа {2}; её ключи: {3}"},
    MessageText{MessageId::no_such_program_option,
                "there is no option {1}; the options before a command are {2}",
                "нет ключа {1}; перед командой бывают ключи {2}"},
    MessageText{MessageId::argument_required, "{1} needs its argument {2}",
                "команде {1} нужен аргумент {2}"},
    MessageText{MessageId::option_excludes, "{1} cannot be given with {2}",
                "{1} нельзя вместе с {2}"},
    MessageText{MessageId::argument_not_expected, "{1}: an argument too many: {2}",
                "{1}: лишний аргумент: {2}"},
    MessageText{MessageId::arguments_not_expected, "{1}: arguments too many: {2}",
                "{1}: лишние аргументы: {2}"},
    MessageText{MessageId::value_out_of_range, "{1} takes a number from {3} to {4}, not \"{2}\"",
                "{1} принимает число от {3} до {4}, а не \"{2}\""},
    MessageText{MessageId::value_not_a_choice, "{1} takes {2}, not \"{3}\"",
                "{1} принимает {2}, а не \"{3}\""},
    MessageText{MessageId::tv_not_a_choice,
                "--tv takes {1}, not \"{2}\": a SECAM set is pal (625 lines, as a PAL set)",
                "--tv принимает {1}, а не \"{2}\": телевизор SECAM — это pal (625 строк, как "
                "у PAL)"},
    MessageText{MessageId::value_missing, "{1} needs a value: {2}",
                "после {1} нужно значение: {2}"},
    MessageText{MessageId::not_convertible, "{1} takes no value, not \"{2}\"",
                "{1} не принимает значения, а дано \"{2}\""},
    MessageText{MessageId::option_given_twice, "{1} is given more than once",
                "ключ {1} указан больше одного раза"},
    MessageText{MessageId::command_line_not_taken, "the command line is not one velk3img takes",
                "velk3img не понимает такую командную строку"},
    MessageText{MessageId::fit_choices, "fit, fill or stretch", "fit, fill или stretch"},
    MessageText{MessageId::tv_choices, "pal, ntsc or square", "pal, ntsc или square"},
    // Warnings.
    MessageText{MessageId::word_has_ignored_bits,
                "line {1}: {2} has bits the console ignores; it shows as {3}",
                "строка {1}: в {2} есть биты, которых приставка не видит; она покажет {3}"},
    // Reports.
    MessageText{MessageId::wrote_picture_files, "Wrote {1}, {2} and {3}.",
                "Записаны {1}, {2} и {3}."},
    MessageText{MessageId::transparent_parts_black,
                "Its transparent parts show black (--background RRGGBB chooses another).",
                "Прозрачные части будут чёрными (другой цвет задаёт --background RRGGBB)."},
    MessageText{MessageId::palette_groups_follow,
                "The palette groups for the dialogue:", "Группы палитры для диалога:"},
    MessageText{MessageId::wrote_pictures_of_board, "Wrote {1} of the {2} board.",
                "Записано с платы {2}: {1}."},
    MessageText{MessageId::press_a_key_to_close, "Press any key to close this window.",
                "Нажмите любую клавишу, чтобы закрыть окно."},
    // The page's advice on a picture file it cannot take.
    MessageText{MessageId::save_the_picture_again,
                "Open it in a picture editor, save it as PNG or JPEG and choose the new file.",
                "Откройте его в графическом редакторе, сохраните как PNG или JPEG и выберите "
                "новый файл."},
    MessageText{MessageId::make_the_picture_smaller,
                "Make it smaller in a picture editor, save it as PNG or JPEG and choose the new "
                "file.",
                "Уменьшите его в графическом редакторе, сохраните как PNG или JPEG и выберите "
                "новый файл."},
    // The help: the program, its flags, its commands and their options.
    MessageText{MessageId::program_description,
                "velk3img: pictures into and out of the VELK-3 firmware, with previews",
                "velk3img: рисунки в прошивку ВЕЛК-3 и из неё, с просмотром"},
    MessageText{MessageId::help_flag, "Print this help message and exit",
                "Вывести эту справку и выйти"},
    MessageText{MessageId::version_flag, "Display program version information and exit",
                "Вывести версию программы и выйти"},
    MessageText{MessageId::even_levels_option,
                "draw the console's levels as even steps (0, 36, 73 ... 255, as emulators do) "
                "instead of as the console's video output measures (0, 52, 87, 116, 144, 172, "
                "206, 255)",
                "рисовать уровни приставки равными шагами (0, 36, 73 ... 255, как эмуляторы) "
                "вместо измеренных на её видеовыходе (0, 52, 87, 116, 144, 172, 206, 255)"},
    MessageText{MessageId::column_order_option, "tiles in columns of 30 (default: rows of 40)",
                "плитки столбцами по 30 (по умолчанию: строками по 40)"},
    MessageText{MessageId::output_folder_option,
                "the folder to write into (default: the current folder)",
                "папка, куда писать (по умолчанию текущая)"},
    MessageText{MessageId::import_command, "make risN.bin, risN.palette and risN.png",
                "сделать risN.bin, risN.palette и risN.png"},
    MessageText{MessageId::import_images, "JPEG, PNG, GIF or WebP pictures, one or more",
                "рисунки JPEG, PNG, GIF или WebP, один или несколько"},
    MessageText{MessageId::import_number,
                "the number of the (first) picture, 1 to 5 (default 1); more pictures take the "
                "numbers after it",
                "номер (первого) рисунка, от 1 до 5 (по умолчанию 1); следующие рисунки получают "
                "номера за ним"},
    MessageText{MessageId::import_fit,
                "fit: the whole picture, black bars (the default); fill: the screen filled, the "
                "overhang cropped; stretch: the whole picture, distorted",
                "fit: весь рисунок, с чёрными полосами (по умолчанию); fill: экран заполнен, "
                "лишнее обрезано; stretch: весь рисунок, растянутый"},
    MessageText{MessageId::import_tv,
                "the television whose shape the picture keeps: pal, a 625-line set, PAL or SECAM, "
                "the generator's 240-line mode (the default); ntsc, a 525-line set; square, square "
                "pixels, as a computer screen shows them",
                "телевизор, на котором рисунок сохранит пропорции: pal — на 625 строк, PAL или "
                "SECAM, режим генератора на 240 строк (по умолчанию); ntsc — на 525 строк; "
                "square — квадратные точки, как на экране компьютера"},
    MessageText{MessageId::import_no_dither, "no dithering (default: dithering)",
                "без псевдосмешения (по умолчанию: с ним)"},
    MessageText{MessageId::import_background,
                "the colour that shows through transparent parts, RRGGBB (default 000000, black)",
                "цвет, видный сквозь прозрачные части, RRGGBB (по умолчанию 000000, чёрный)"},
    // The crop of import (--crop): its help and its refusals.
    MessageText{MessageId::import_crop,
                "the part of the picture to use, X,Y,W,H: its top-left corner and its size in "
                "pixels of the picture as it is seen (turned upright); it may reach past the "
                "edges, where the --background colour shows (default: the whole picture)",
                "какую часть рисунка взять, X,Y,W,H: левый верхний угол и размер в точках "
                "рисунка, повёрнутого, как велит EXIF; часть может выходить за края, там будет "
                "цвет --background (по умолчанию весь рисунок)"},
    MessageText{MessageId::crop_not_four_numbers,
                "--crop takes four whole numbers separated by commas, X,Y,W,H (such as "
                "100,50,640,480), not \"{1}\"",
                "--crop принимает четыре целых числа через запятую, X,Y,W,H (например, "
                "100,50,640,480), а не \"{1}\""},
    MessageText{MessageId::crop_out_of_bounds,
                "--crop takes a width and height W,H of 1 to {1} pixels and a corner X,Y within "
                "±{2}, not \"{3}\"",
                "--crop принимает ширину и высоту W,H от 1 до {1} точек и угол X,Y в пределах "
                "±{2}, а не \"{3}\""},
    MessageText{MessageId::show_command, "draw a picture as the generator shows it",
                "нарисовать рисунок так, как его покажет генератор"},
    MessageText{MessageId::show_source, "risN.bin, a chip image of a pair, or velk3.bin",
                "risN.bin, одна из двух прошивок или velk3.bin"},
    MessageText{MessageId::show_number,
                "the picture number in a chip pair or velk3.bin (default 1)",
                "номер рисунка в прошивках или velk3.bin (по умолчанию 1)"},
    MessageText{MessageId::show_output, "the PNG file to write", "файл PNG, который записать"},
    MessageText{MessageId::show_terminal, "draw it in the terminal instead",
                "нарисовать его в терминале"},
    MessageText{MessageId::show_width,
                "terminal columns to use (default: the terminal's width, 80 when it does not say, "
                "at most 320)",
                "сколько столбцов терминала занять (по умолчанию: ширина терминала, 80, если он "
                "её не сообщает; не больше 320)"},
    MessageText{MessageId::show_palette,
                "the palette file of a picture file (default: risN.palette beside it)",
                "файл палитры для файла рисунка (по умолчанию: risN.palette рядом)"},
    MessageText{MessageId::show_tv,
                "draw it in the shape of that television: pal, a 625-line set, PAL or SECAM; ntsc, "
                "a 525-line set; square, square pixels, as a computer screen shows them (default: "
                "-o writes the 320 x 240 picture as it is, --terminal draws it for pal)",
                "нарисовать его в пропорциях этого телевизора: pal — на 625 строк, PAL или SECAM; "
                "ntsc — на 525 строк; square — квадратные точки, как на экране компьютера (по "
                "умолчанию -o пишет рисунок 320 × 240 как есть, а --terminal рисует для pal)"},
    MessageText{MessageId::extract_command, "write every picture and palette",
                "записать все рисунки и палитры"},
    MessageText{MessageId::extract_source, "a chip image of a pair, or velk3.bin",
                "одна из двух прошивок или velk3.bin"},
    MessageText{MessageId::extract_force,
                "replace the picture files (risN.*) already in the folder, and remove the "
                "preview risN.png of each picture written (default: refuse, changing nothing)",
                "заменить файлы рисунков (risN.*), которые уже есть в папке, и удалить просмотр "
                "risN.png каждого записанного рисунка (по умолчанию: отказаться, ничего не "
                "меняя)"},
    MessageText{MessageId::keys_command,
                "the keys of a folder's pictures to pipe into velk3ris (answer and palettes)",
                "клавиши для velk3ris по рисункам папки (ответ и палитры)"},
    MessageText{MessageId::keys_folder_option,
                "the folder with the chip pair and risN.bin, risN.palette (default: the current "
                "one)",
                "папка с прошивками и risN.bin, risN.palette (по умолчанию текущая)"},
    MessageText{MessageId::keys_output, "the file to write (default: standard output)",
                "файл, который записать (по умолчанию: стандартный вывод)"},
    // The test cards (card): its help, its refusal.
    MessageText{MessageId::card_command,
                "draw a test card to adjust a television by: risN.bin, risN.palette and risN.png",
                "нарисовать испытательную таблицу для настройки телевизора: risN.bin, "
                "risN.palette и risN.png"},
    MessageText{MessageId::card_name, "the test card: {1}", "испытательная таблица: {1}"},
    MessageText{MessageId::card_crosshatch, "square cells", "сетчатое поле"},
    MessageText{MessageId::card_circles, "round ones over the crosshatch",
                "круги поверх сетчатого поля"},
    MessageText{MessageId::card_overscan, "the edges of the picture, ticked every 5 %",
                "границы растра, риски через 5 %"},
    MessageText{MessageId::card_greys, "the eight grey levels", "градации серого, восемь уровней"},
    MessageText{MessageId::card_bars, "colour bars", "цветные полосы"},
    MessageText{MessageId::card_bars75, "colour bars at 75 %", "цветные полосы 75 %"},
    MessageText{MessageId::card_dots, "a dot grid for the convergence",
                "точечное поле для сведения лучей"},
    MessageText{MessageId::card_number, "the number of the picture, 1 to 5 (default 1)",
                "номер рисунка, от 1 до 5 (по умолчанию 1)"},
    MessageText{MessageId::card_tv,
                "the television it is drawn for: pal, a 625-line set, PAL or SECAM (the "
                "default); ntsc, a 525-line set; square, square elements as on a computer",
                "для какого телевизора рисовать: pal — 625 строк, PAL или SECAM (по умолчанию); "
                "ntsc — 525 строк; square — квадратные точки, как на компьютере"},
    MessageText{MessageId::no_such_test_card, "there is no test card {1}; the cards are {2}",
                "нет испытательной таблицы {1}; есть такие: {2}"},
    // The names of the arguments and values in the help and the messages.
    MessageText{MessageId::image_argument, "IMAGE", "РИСУНОК"},
    MessageText{MessageId::source_argument, "SOURCE", "ИСТОЧНИК"},
    MessageText{MessageId::folder_argument, "FOLDER", "ПАПКА"},
    MessageText{MessageId::card_argument, "NAME", "ТАБЛИЦА"},
    MessageText{MessageId::number_value, "N", "НОМЕР"},
    MessageText{MessageId::columns_value, "COLUMNS", "СТОЛБЦЫ"},
    MessageText{MessageId::file_value, "FILE", "ФАЙЛ"},
    MessageText{MessageId::png_file_value, "OUT.png", "ФАЙЛ.png"},
    // The labels of CLI11's help, by their English names.
    MessageText{MessageId::usage_label, "Usage", "Запуск"},
    MessageText{MessageId::options_caps_label, "OPTIONS", "КЛЮЧИ"},
    MessageText{MessageId::subcommand_caps_label, "SUBCOMMAND", "КОМАНДА"},
    MessageText{MessageId::subcommands_caps_label, "SUBCOMMANDS", "КОМАНДЫ"},
    MessageText{MessageId::positionals_label, "Positionals", "Аргументы"},
    MessageText{MessageId::subcommands_label, "Subcommands", "Команды"},
    MessageText{MessageId::required_label, "REQUIRED", "ОБЯЗАТЕЛЕН"},
    MessageText{MessageId::excludes_label, "Excludes", "Нельзя вместе с"},
    MessageText{MessageId::options_label, "Options", "Ключи"},
};

// The placeholders of a text: how many ({1} to {N}, each of them there), or
// -1 when they are not so (a gap, a number beyond 9, a brace of no
// placeholder).
constexpr int placeholder_count(std::string_view text) {
  // One bit for each placeholder, bit 0 for {1} up to bit 8 for {9}. A set rather than a tally, so
  // a placeholder may be used twice and in whatever order the sentence needs.
  unsigned seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The closing brace of a good placeholder is stepped over below, so one met here has no
    // opening brace. There is no way to escape a brace: a text cannot show one. In UTF-8 the bytes
    // of a Russian letter are all above the ASCII range and are never taken for a brace or a
    // digit.
    if (text[i] == '}') return -1;
    if (text[i] != '{') continue;
    // The length is tested first, so that the two characters after the brace are read only when
    // they exist. Written as i + 2 >= size because size - 2 would wrap round for a text of one
    // character.
    if (i + 2 >= text.size() || text[i + 1] < '1' || text[i + 1] > '9' || text[i + 2] != '}')
      return -1;
    // "{3}" sets bit 2, the value 4.
    seen |= 1u << (text[i + 1] - '1');
    // Moves to the closing brace; the loop's own ++i then passes it.
    i += 2;
  }
  // Counts the set bits from the bottom up to the first gap. Bits above 8 are never set, so it
  // ends at 9 at the latest.
  int count = 0;
  while ((seen & (1u << count)) != 0) ++count;
  // The bits have to be exactly the lowest `count` ones. {1} and {2} give seen 3 and count 2, and
  // 3 == 4 - 1, so 2. {1} and {3} give seen 5 but count 1, and 5 is not 1, so -1. No placeholders
  // give 0 == 0, a valid count of 0.
  return seen == (1u << count) - 1 ? count : -1;
}

// The first row that is not as it must be, or -1.
constexpr int first_faulty_row() {
  // Walks the rows that are there, so a row left out at the very end is not noticed here; the
  // assertion on the size of kMessages catches that.
  for (std::size_t i = 0; i < kMessages.size(); ++i) {
    const MessageText& row = kMessages[i];
    const int placeholders = placeholder_count(row.english);
    // A faulty English text is ruled out by its own test, as two faulty texts would both count -1
    // and pass as equal. Equal counts are enough otherwise: N always means exactly {1} to {N}. The
    // test for equal texts means that a word spelled alike in both languages cannot have a row; it
    // has to be passed as a particular.
    if (static_cast<std::size_t>(row.id) != i || row.english.empty() || row.russian.empty() ||
        row.english == row.russian || placeholders < 0 ||
        placeholder_count(row.russian) != placeholders) {
      // The index and not just a failure, so that the build can show it. With two neighbours
      // swapped it is the first of the two.
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Needed beside the check of the rows: with the last row missing, the others would still be in
// their places, and text_of would read past the end for the last id.
static_assert(kMessages.size() == static_cast<std::size_t>(MessageId::count),
              "every MessageId has its row in kMessages");
// The build stops here naming the faulty row, counted from 0.
template <int faulty_row>
constexpr bool rows_checked() {
  // Depends on the template argument, so it is tested when rows_checked is instantiated, and the
  // compiler's report then names the instantiation: rows_checked<3> is the row of cannot_be_read.
  static_assert(faulty_row == -1,
                "a row of kMessages lacks a text, is out of place or has placeholders unlike its "
                "other text's");
  // Reached just to give the assertion below a value; a faulty row has already stopped the build
  // by then.
  return true;
}
// As a template argument first_faulty_row() has to be a constant, so the whole table is walked by
// the compiler and costs nothing when the program runs.
static_assert(rows_checked<first_faulty_row()>());

// The nouns velk3img says with a number, in the forms a number takes: in
// English for one and for any other number ("1 picture", "5 pictures"), in
// Russian for one, for a few and for many ("1 рисунок", "2 рисунка",
// "5 рисунков"); plural_form (message.h) says which form a number takes.
// The build refuses a row out of its id's place or without every form.
enum class NounId { picture, picture_file, byte, line, count };

// plural_form's result is the index into either array, so the order of the forms is part of the
// contract between the two. A form left out of the braces becomes an empty view without an error,
// and nouns_checked looks for that.
struct NounText {
  NounId id;
  std::array<std::string_view, 2> english;  // one, other
  std::array<std::string_view, 3> russian;  // one, few, many
};

// In Russian the form follows the last digits, not the size: 21 takes "байт", 22 "байта", 25
// "байтов". English uses its second form for 0 too. A new noun needs its id before count and its
// row here in the same place.
inline constexpr std::array kNouns = {
    NounText{NounId::picture, {"picture", "pictures"}, {"рисунок", "рисунка", "рисунков"}},
    NounText{NounId::picture_file,
             {"picture file", "picture files"},
             {"файл рисунка", "файла рисунков", "файлов рисунков"}},
    NounText{NounId::byte, {"byte", "bytes"}, {"байт", "байта", "байтов"}},
    NounText{NounId::line, {"line", "lines"}, {"строка", "строки", "строк"}},
};

// Guards the end of the table, as for kMessages: nouns_checked sees the rows that exist and would
// accept a table that stops short.
static_assert(kNouns.size() == static_cast<std::size_t>(NounId::count),
              "every NounId has its row in kNouns");
// Answers yes or no without telling which row is at fault, unlike first_faulty_row; in so short a
// table it is soon found.
constexpr bool nouns_checked() {
  const auto empty = [](std::string_view form) { return form.empty(); };
  for (std::size_t i = 0; i < kNouns.size(); ++i) {
    const NounText& row = kNouns[i];
    // The place is compared as for messages, since noun_of looks up by position: two rows swapped
    // would say "5 lines" for 5 bytes.
    if (static_cast<std::size_t>(row.id) != i ||
        std::any_of(row.english.begin(), row.english.end(), empty) ||
        std::any_of(row.russian.begin(), row.russian.end(), empty)) {
      return false;
    }
  }
  return true;
}
static_assert(nouns_checked(), "a row of kNouns is out of place or lacks a form");

// No bounds check: the assertions above vouch for the real ids, but NounId::count would index past
// the end. The reference is to a table that lasts as long as the program, so it may be kept.
constexpr const NounText& noun_of(NounId id) { return kNouns[static_cast<std::size_t>(id)]; }

// The same lookup and the same limit as noun_of. A MessageId that is value-initialized, as in a
// fresh Message, is 0 and gives the row of no_such_file, not an empty one.
constexpr const MessageText& text_of(MessageId id) {
  return kMessages[static_cast<std::size_t>(id)];
}

// How many particulars the message takes.
constexpr int particulars_of(MessageId id) { return placeholder_count(text_of(id).english); }

}  // namespace velk::img

#endif  // VELK3IMG_MESSAGES_H_
