// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img: pictures into and out of the ВЕЛК-3 firmware, with previews.
//
//   velk3img import IMAGE... [-n N]   risN.bin, risN.palette and risN.png
//   velk3img show SOURCE [-n N] -o OUT.png | --terminal [--tv pal|ntsc|square]
//   velk3img extract SOURCE [--force] every risN.bin and risN.palette
//   velk3img keys [FOLDER]            the keys to pipe into velk3ris
//   velk3img card NAME [-n N]         a test card as risN.bin, ...
//
// Exit status: 0 on success, 1 on a failure, 2 on a usage error.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <string_view>

#include "colour_reduction.h"
#include "command_line_errors.h"
#include "file_names.h"
#include "files/stop_guard.h"
#if defined(_WIN32)
#include "windows/console_window_windows.h"
#endif
#include "firmware/chip_pair.h"
#include "firmware/chip_pair_layout.h"
#include "firmware/picture_format.h"
#include "firmware_source.h"
#include "heap_pages.h"
#include "help_format.h"
#include "image_decode.h"
#include "key_file.h"
#include "message.h"
#include "output_files.h"
#include "palette_file.h"
#include "picture_crop.h"
#include "picture_import.h"
#include "preview.h"
#include "screen_fit.h"
#include "standard_streams.h"
#include "terminal_width.h"
#include "test_card.h"
#include "tv_preview.h"
#include "tv_shape.h"
#include "user_language.h"

namespace {

using namespace velk;
using namespace velk::img;
using enum velk::img::MessageId;
namespace fs = std::filesystem;

// Messages to the user, said in the user's language here and nowhere else.
struct Speaker {
  Language language;
  std::string said(const Message& message) const { return img::said(message, language); }
  // A message that needs no more than its particulars, in words.
  template <MessageId id, typename... Particulars>
  std::string text(Particulars&&... particulars) const {
    return said(message<id>(std::forward<Particulars>(particulars)...));
  }
  int fail(const Message& message) const { return fail_as_said(said(message)); }
  // A warning: the command goes on.
  void warn(const Message& message) const { std::cerr << "velk3img: " << said(message) << "\n"; }
  // What a library or the system said, as it said it.
  int fail_as_said(const std::string& text) const {
    std::cerr << "velk3img: " << text << "\n";
    return 1;
  }
  int usage(const Message& message) const {
    std::cerr << "velk3img: " << said(message) << "\n" << text<run_with_help>() << "\n";
    return 2;
  }
  // The words in the user's language for a name that messages.h holds.
  std::string name(MessageId id) const { return said(Message{id, {}, {}}); }
};

std::string in_folder(const std::string& folder, const std::string& name) {
  return name_of(path_of(folder) / name);
}

// A picture file's bytes as the files written hold them.
std::string as_text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The folder that -o names, which must be there.
bool folder_exists(const std::string& folder, std::optional<Message>* error) {
  std::error_code ec;
  if (fs::is_directory(path_of(folder), ec)) return true;
  *error = about(folder, message<no_such_output_folder>());
  return false;
}

// The 16 words of a palette file's text as velk3ris's dialogue asks for
// them, in its own words: "Группа 1 = 0000", one a line.
std::string dialogue_groups(const std::string& palette) {
  std::string groups;
  for (int g = 0; g < 16; ++g) {
    groups += "Группа " + std::to_string(g + 1) + " = " +
              palette.substr(static_cast<std::size_t>(g) * 5, 4) + "\n";
  }
  return groups;
}

int run_import(const Speaker& say, const std::vector<std::string>& images, int first,
               const ImportSettings& settings, const std::optional<Crop>& crop,
               bool background_given, const std::string& folder) {
  std::optional<Message> error;
  if (!folder_exists(folder, &error)) return say.fail(*error);
  // Every picture is imported before any file is written, and all the files
  // take their names together.
  std::vector<std::pair<std::string, std::string>> files;
  std::string report;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string& path = images[i];
    const int n = first + static_cast<int>(i);
    const auto bytes = read_picture_file(path, &error);
    if (!bytes) return say.fail(about(path, *error));
    const auto imported = import_picture(*bytes, settings, crop, &error);
    if (!imported) return say.fail(about(path, *error));
    const std::string bin = ris_file_name(n, ".bin"), palette_file = ris_file_name(n, ".palette"),
                      png = ris_file_name(n, ".png");
    const std::string palette = format_palette(imported->palette);
    files.emplace_back(in_folder(folder, bin), imported->picture);
    files.emplace_back(in_folder(folder, palette_file), palette);
    files.emplace_back(in_folder(folder, png), imported->preview);
    if (images.size() > 1) report.append(path).append(": ");
    report += say.text<wrote_picture_files>(bin, palette_file, png);
    if (imported->transparent && !background_given) {
      report.append(" ").append(say.text<transparent_parts_black>());
    }
    report.append(" ").append(say.text<palette_groups_follow>()).append("\n");
    report += dialogue_groups(palette);
  }
  if (!write_files(files, &error)) return say.fail(*error);
  std::cout << report;
  return 0;
}

int run_keys(const Speaker& say, const std::string& folder, const std::string& output) {
  std::optional<Message> error;
  std::vector<Message> warnings;
  const auto keys = key_file(folder, &error, &warnings);
  if (!keys) return say.fail(*error);
  for (const Message& warning : warnings) say.warn(warning);
  if (output.empty()) {
    std::cout << *keys << std::flush;
    return std::cout ? 0 : say.fail(message<keys_not_written>());
  }
  if (!write_files({{output, *keys}}, &error)) return say.fail(*error);
  return 0;
}

// The picture and palette that `source` names: a picture file with its
// palette file, or picture n of a chip pair or velk3.bin.
// A palette file's words with bits the console ignores are noted in
// *warnings.
bool load_picture(const std::string& source, int n, const std::string& palette_path,
                  TileOrder order, Indices* indices, PaletteWords* palette,
                  std::vector<Message>* warnings, std::optional<Message>* error) {
  auto bytes = read_firmware_file(source, error);
  if (!bytes) return false;
  if (bytes->size() != velk::picture_file_length && !may_be_firmware(source, bytes->size())) {
    *error = about(source, message<neither_picture_file_nor_firmware>(
                               bytes_count(bytes->size()), bytes_count(velk::picture_file_length)));
    return false;
  }
  if (bytes->size() == velk::picture_file_length) {
    const std::string palette_file = !palette_path.empty()
                                         ? palette_path
                                         : name_of(path_of(source).replace_extension(".palette"));
    auto text = read_palette_file(palette_file, error);
    if (!text) return false;
    auto parsed = parse_palette(*text, error);
    if (!parsed) {
      *error = about(palette_file, message<not_a_palette_file>(**error));
      return false;
    }
    const std::vector<Message> ignored = ignored_bits(*parsed);
    std::transform(ignored.begin(), ignored.end(), std::back_inserter(*warnings),
                   [&](const Message& warning) { return about(palette_file, warning); });
    *indices = unpack_picture(*bytes, order);
    *palette = *parsed;
    return true;
  }
  const auto pair = read_firmware(source, error);
  if (!pair) return false;
  const BoardVariant& board = *pair->variant;
  if (n < 1 || n > board.pictures) {
    *error = board.pictures == 1 ? message<board_has_only_picture_1>(n, board.chips)
                                 : message<board_has_pictures>(n, board.chips, board.pictures);
    return false;
  }
  *indices = unpack_picture(as_text(picture_in(*pair, n)), order);
  *palette = palette_in(*pair, n);
  return true;
}

int run_show(const Speaker& say, const std::string& source, int n, const std::string& output,
             bool terminal, int columns, const std::string& palette_path, TileOrder order,
             Levels levels, std::optional<TvShape> tv) {
  constexpr int kUsualColumns = 80;
  if (columns == 0) columns = std::min(terminal_columns(kUsualColumns), velk::screen_width);
  Indices indices;
  PaletteWords palette{};
  std::optional<Message> error;
  std::vector<Message> warnings;
  if (!load_picture(source, n, palette_path, order, &indices, &palette, &warnings, &error))
    return say.fail(*error);
  // The console shows such a word by the bits it reads, and so does the
  // drawing (md_colour.h).
  for (const Message& warning : warnings) say.warn(warning);
  if (terminal) {
    std::cout << preview_terminal(indices, palette, columns, levels, tv.value_or(TvShape::pal));
    return 0;
  }
  // Without --tv, the picture as it is, element for element.
  const std::string png =
      tv ? tv_preview_png(indices, palette, levels, *tv) : preview_png(indices, palette, levels);
  if (!write_files({{output, png}}, &error)) return say.fail(*error);
  return 0;
}

// The text with its Latin capitals in small letters.
std::string lower_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

// Whether `name` is one of the picture files risN.* (N 1 to 5, any
// ending), in any letter case; with *n its number.
bool is_picture_file_name(const std::string& name, int* n) {
  if (name.size() < 5 || name[4] != '.' || name[3] < '1' || name[3] > '5') return false;
  *n = name[3] - '0';
  return lower_case(name.substr(0, 3)) == "ris";
}

// The picture files risN.* in the folder, by their names there, in order.
std::vector<std::string> picture_files_in(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_of(folder), ec)) {
    const std::string name = name_of(entry.path().filename());
    int n = 0;
    if (is_picture_file_name(name, &n)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Extract never replaces picture files the user did not name: into a
// folder that holds any, it lists them and changes nothing, unless
// `force`; then it replaces them, and the preview risN.png of a picture it
// writes goes, for it would show another picture.
int run_extract(const Speaker& say, const std::string& source, TileOrder order,
                const std::string& folder, bool force) {
  std::optional<Message> error;
  if (!folder_exists(folder, &error)) return say.fail(*error);
  const auto pair = read_firmware(source, &error);
  if (!pair) return say.fail(*error);
  const BoardVariant& board = *pair->variant;
  const std::vector<std::string> there = picture_files_in(folder);
  if (!there.empty() && !force) {
    std::string listed;
    for (const std::string& name : there) listed += "\n  " + name;
    return say.fail_as_said(say.said(about(folder, message<picture_files_there>(Count{
                                                       static_cast<std::int64_t>(there.size()),
                                                       NounId::picture_file}))) +
                            listed);
  }
  std::vector<std::string> previews;
  for (const std::string& name : there) {
    int n = 0;
    if (is_picture_file_name(name, &n) && n <= board.pictures &&
        lower_case(name.substr(4)) == ".png") {
      previews.push_back(in_folder(folder, name));
    }
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (int k = 1; k <= board.pictures; ++k) {
    const std::string picture = as_text(picture_in(*pair, k));
    files.emplace_back(in_folder(folder, ris_file_name(k, ".bin")),
                       order == TileOrder::rows
                           ? picture
                           : pack_picture(unpack_picture(picture, TileOrder::rows), order));
    files.emplace_back(in_folder(folder, ris_file_name(k, ".palette")),
                       format_palette(palette_in(*pair, k)));
  }
  if (!write_files(files, &error, previews)) return say.fail(*error);
  std::cout << say.text<wrote_pictures_of_board>(Count{board.pictures, NounId::picture},
                                                 board.chips)
            << "\n";
  return 0;
}

// A test card as picture n's files, written as import writes its own and
// reported as it reports them.
int run_card(const Speaker& say, const std::string& name, int n, TvShape shape, Levels levels,
             const std::string& folder) {
  const auto card = test_card_named(name);
  if (!card) return say.usage(message<no_such_test_card>(name, test_card_names()));
  std::optional<Message> error;
  if (!folder_exists(folder, &error)) return say.fail(*error);
  const DrawnCard drawn = draw_test_card(*card, shape, levels);
  const std::string bin = ris_file_name(n, ".bin"), palette_file = ris_file_name(n, ".palette"),
                    png = ris_file_name(n, ".png");
  const std::string palette = format_palette(drawn.palette);
  if (!write_files({{in_folder(folder, bin), pack_picture(drawn.indices, TileOrder::rows)},
                    {in_folder(folder, palette_file), palette},
                    {in_folder(folder, png), preview_png(drawn.indices, drawn.palette, levels)}},
                   &error)) {
    return say.fail(*error);
  }
  std::cout << say.text<wrote_picture_files>(bin, palette_file, png) << " "
            << say.text<palette_groups_follow>() << "\n"
            << dialogue_groups(palette);
  return 0;
}

// A colour as six hexadecimal digits, RRGGBB (a # before them is allowed);
// false with *error when `text` is none.
bool parse_colour(const std::string& text, Rgb* colour, std::optional<Message>* error) {
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (digits.size() != 6 ||
      digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    *error = message<colour_not_hexadecimal>("--background", text);
    return false;
  }
  const unsigned long value = std::stoul(digits, nullptr, 16);
  *colour = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value)};
  return true;
}

// A whole number, with a minus sign or none; one beyond a crop's reach
// comes out just beyond it.
std::optional<int> whole_number(std::string_view word) {
  const bool negative = !word.empty() && word[0] == '-';
  if (negative) word.remove_prefix(1);
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const long long value =
      std::accumulate(word.begin(), word.end(), 0LL, [](long long sum, char digit) {
        return std::min(sum * 10 + (digit - '0'), crop_reach + 1LL);
      });
  return static_cast<int>(negative ? -value : value);
}

// A crop as four whole numbers separated by commas, X,Y,W,H; false with
// *error when `text` is none or the crop is out of bounds.
bool parse_crop(const std::string& text, Crop* crop, std::optional<Message>* error) {
  std::vector<std::optional<int>> numbers;
  for (std::string_view rest = text;;) {
    const std::size_t comma = rest.find(',');
    numbers.push_back(whole_number(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (numbers.size() != 4 || !std::ranges::all_of(numbers, [](auto n) { return n.has_value(); })) {
    *error = message<crop_not_four_numbers>(text);
    return false;
  }
  *crop = {*numbers[0], *numbers[1], *numbers[2], *numbers[3]};
  if (!crop_in_bounds(*crop)) {
    *error = message<crop_out_of_bounds>(crop_reach, crop_reach, text);
    return false;
  }
  return true;
}

// The labels of CLI11's help, texts without particulars.
constexpr MessageId kHelpLabels[] = {
    usage_label,       options_caps_label, subcommand_caps_label, subcommands_caps_label,
    positionals_label, subcommands_label,  required_label,        excludes_label,
    options_label};
static_assert(std::ranges::all_of(kHelpLabels,
                                  [](MessageId id) { return particulars_of(id) == 0; }));

// The choices of --fit and --tv, by their names on the command line.
const std::map<std::string, Fit> kFits = {
    {"fit", Fit::fit}, {"fill", Fit::fill}, {"stretch", Fit::stretch}};
const std::map<std::string, TvShape> kTvs = {
    {"pal", TvShape::pal}, {"ntsc", TvShape::ntsc}, {"square", TvShape::square}};

// What --tv says of a set it does not know; of a SECAM set, that it is a
// 625-line one: pal.
Message tv_refusal(const std::string& value) {
  if (lower_case(value).find("secam") != std::string::npos) {
    return message<tv_not_a_choice>(message<tv_choices>(), value);
  }
  return message<value_not_a_choice>("--tv", message<tv_choices>(), value);
}

Message fit_refusal(const std::string& value) {
  return message<value_not_a_choice>("--fit", message<fit_choices>(), value);
}

// Each test card's name and what it shows, as card's help lists them.
std::string test_cards_described(const Speaker& say) {
  std::string cards;
  for (const TestCard card : kTestCards) {
    if (!cards.empty()) cards += ", ";
    cards.append(test_card_name(card))
        .append(" (")
        .append(say.name(test_card_description(card)))
        .append(")");
  }
  return cards;
}

int run(const Speaker& say, const std::vector<std::string>& arguments) {
  // Named as the user knows it, not by the path it was started from
  // (Z:\...\velk3img.exe on Windows).
  CLI::App app{say.text<program_description>(), "velk3img"};
  // The layout first: the commands take it from the program when made.
  app.formatter(std::make_shared<HelpFormatter>());
  // CLI11's labels, by their English names.
  const auto labels = app.get_formatter();
  for (const MessageId label : kHelpLabels) {
    labels->label(std::string(text_of(label).english), say.name(label));
  }
  app.option_defaults()->group(say.text<options_label>());
  app.set_help_flag("-h,--help", say.text<help_flag>());
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("velk3img ") + VELK_VERSION,
                       say.text<version_flag>());
  std::string tv_name = "pal", fit_name = "fit";
  // What a check of the command line's values found wrong.
  std::optional<Message> fault;

  std::vector<std::string> images;
  std::string source, output, folder = ".", palette_path, background = "000000", crop_text;
  int n = 1, columns = 0;
  bool no_dither = false, columns_order = false, terminal = false, even_levels = false,
       force = false;
  const std::string even_help = say.text<even_levels_option>();
  const std::string column_help = say.text<column_order_option>();
  const std::string folder_help = say.text<output_folder_option>();
  const std::string number = say.name(number_value), folder_name = say.name(folder_argument);
  const std::string tv_choices_shown = "pal|ntsc|square";
  auto tv_option = [&](CLI::App* command, const std::string& help) {
    auto* option = command->add_option("--tv", tv_name, help)->type_name(tv_choices_shown);
    check_choice(option, kTvs, tv_refusal, &fault);
    return option;
  };

  CLI::App* import = app.add_subcommand("import", say.text<import_command>());
  import->add_option(say.name(image_argument), images, say.text<import_images>())->required();
  check_range(import->add_option("-n", n, say.text<import_number>())->type_name(number), 1, 5,
              &fault);
  check_choice(
      import->add_option("--fit", fit_name, say.text<import_fit>())->type_name("fit|fill|stretch"),
      kFits, fit_refusal, &fault);
  tv_option(import, say.text<import_tv>());
  import->add_flag("--no-dither", no_dither, say.text<import_no_dither>());
  auto* background_option =
      import->add_option("--background", background, say.text<import_background>())
          ->type_name("RRGGBB");
  auto* crop_option =
      import->add_option("--crop", crop_text, say.text<import_crop>())->type_name("X,Y,W,H");
  import->add_flag("--even-levels", even_levels, even_help);
  import->add_flag("--column-order", columns_order, column_help);
  import->add_option("-o,--output", folder, folder_help)->type_name(folder_name);

  CLI::App* show = app.add_subcommand("show", say.text<show_command>());
  show->add_option(say.name(source_argument), source, say.text<show_source>())->required();
  check_range(show->add_option("-n", n, say.text<show_number>())->type_name(number), 1, 5, &fault);
  auto* out = show->add_option("-o,--output", output, say.text<show_output>())
                  ->type_name(say.name(png_file_value));
  auto* term = show->add_flag("--terminal", terminal, say.text<show_terminal>());
  out->excludes(term);
  check_range(show->add_option("--width", columns, say.text<show_width>())
                  ->type_name(say.name(columns_value)),
              1, 320, &fault);
  show->add_option("--palette", palette_path, say.text<show_palette>())
      ->type_name(say.name(file_value));
  show->add_flag("--column-order", columns_order, column_help);
  show->add_flag("--even-levels", even_levels, even_help);
  auto* show_tv_option = tv_option(show, say.text<show_tv>());

  CLI::App* extract = app.add_subcommand("extract", say.text<extract_command>());
  extract->add_option(say.name(source_argument), source, say.text<extract_source>())->required();
  extract->add_option("-o,--output", folder, folder_help)->type_name(folder_name);
  extract->add_flag("--force", force, say.text<extract_force>());
  extract->add_flag("--column-order", columns_order, column_help);

  std::string keys_folder = ".";
  CLI::App* keys = app.add_subcommand("keys", say.text<keys_command>());
  keys->add_option(folder_name, keys_folder, say.text<keys_folder_option>());
  keys->add_option("-o,--output", output, say.text<keys_output>())->type_name(say.name(file_value));

  // The test cards, drawn for the set they are shown on.
  std::string card_wanted;
  CLI::App* card = app.add_subcommand("card", say.text<card_command>());
  card->add_option(say.name(card_argument), card_wanted,
                   say.text<card_name>(test_cards_described(say)))
      ->required();
  check_range(card->add_option("-n", n, say.text<card_number>())->type_name(number), 1, 5, &fault);
  tv_option(card, say.text<card_tv>());
  card->add_flag("--even-levels", even_levels, even_help);
  card->add_option("-o,--output", folder, folder_help)->type_name(folder_name);

  // Each command's help flag and group, in the user's language.
  for (CLI::App* command : {import, show, extract, keys, card}) {
    command->group(say.text<subcommands_label>());
    command->set_help_flag("-h,--help", say.text<help_flag>());
  }
  // Without a command, the commands.
  if (arguments.size() <= 1) {
    std::cerr << app.help();
    return 2;
  }
  try {
    std::vector<const char*> argv(arguments.size());
    std::transform(arguments.begin(), arguments.end(), argv.begin(),
                   [](const std::string& argument) { return argument.c_str(); });
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Always in velk3img's words: never the parser's.
    return say.usage(
        parse_error_message(e, app, arguments, fault).value_or(message<command_line_not_taken>()));
  }
  if (show->parsed() && !terminal && output.empty()) {
    return say.usage(message<show_needs_an_output>());
  }
  if (import->parsed() && n + static_cast<int>(images.size()) - 1 > 5) {
    return say.usage(message<pictures_do_not_fit>(
        Count{static_cast<std::int64_t>(images.size()), NounId::picture}, n));
  }
  ImportSettings settings;
  std::optional<Message> colour_error;
  if (!parse_colour(background, &settings.background, &colour_error)) {
    return say.usage(*colour_error);
  }
  const TileOrder order = columns_order ? TileOrder::columns : TileOrder::rows;
  const Levels levels = even_levels ? Levels::even : Levels::measured;
  const TvShape tv = kTvs.at(tv_name);
  settings.fit = kFits.at(fit_name);
  settings.tv = tv;
  settings.reduction = {!no_dither, levels};
  settings.order = order;
  if (import->parsed()) {
    std::optional<Crop> crop;
    if (crop_option->count() > 0) {
      std::optional<Message> crop_error;
      if (!parse_crop(crop_text, &crop.emplace(), &crop_error)) {
        return say.usage(*crop_error);
      }
    }
    return run_import(say, images, n, settings, crop, background_option->count() > 0, folder);
  }
  if (show->parsed()) {
    return run_show(say, source, n, output, terminal, columns, palette_path, order, levels,
                    show_tv_option->count() > 0 ? std::optional<TvShape>(tv) : std::nullopt);
  }
  if (keys->parsed()) return run_keys(say, keys_folder, output);
  if (card->parsed()) return run_card(say, card_wanted, n, tv, levels, folder);
  return run_extract(say, source, order, folder, force);
}

}  // namespace

#if defined(_WIN32)
static_assert(text_of(press_a_key_to_close).russian == velk::console::kCloseWindowPrompt,
              "the window's prompt in velk3ris's words");
#endif

int main(int argc, char** argv) {
  // A stop from outside while the outputs are written leaves no temporary.
  velk::remove_temporaries_on_stops();
  velk::img::keep_one_heap_in_large_pages();
  const StandardStreams streams;
  const Speaker say{user_language()};
  int status = 0;
  try {
    status = run(say, StandardStreams::arguments(argc, argv));
  } catch (const std::exception& e) {
    status = say.fail_as_said(e.what());
  }
  // What the command printed (a picture on the terminal, a report, the
  // help) must have reached its place: a full disk or a closed pipe behind
  // standard output is a failure, not a success.
  std::cout.flush();
  if (!std::cout && status == 0) status = say.fail(message<output_not_written>());
#if defined(_WIN32)
  // Started by a double-click, the window stays until the user has read it.
  std::cout.flush();
  std::cerr.flush();
  velk::console::keep_window_until_a_key(say.text<press_a_key_to_close>());
#endif
  return status;
}
