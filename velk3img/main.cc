// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img: pictures into and out of the ВЕЛК-3 firmware, with previews.
//
//   velk3img import IMAGE... [-n N]   risN.bin, risN.palette and risN.png
//   velk3img show SOURCE [-n N] -o OUT.png | --terminal
//   velk3img extract SOURCE           every risN.bin and risN.palette
//   velk3img keys [FOLDER]            the keys to pipe into velk3ris
//
// Exit status: 0 on success, 1 on a failure, 2 on a usage error.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "colour_reduction.h"
#include "file_names.h"
#include "files/stop_guard.h"
#if defined(_WIN32)
#include "windows/console_window_windows.h"
#endif
#include "firmware/chip_pair.h"
#include "firmware/chip_pair_layout.h"
#include "firmware/picture_format.h"
#include "firmware_source.h"
#include "image_decode.h"
#include "image_import.h"
#include "key_file.h"
#include "output_files.h"
#include "palette_file.h"
#include "picture_import.h"
#include "preview.h"
#include "russian_messages.h"
#include "standard_streams.h"
#include "terminal_width.h"
#include "user_language.h"

namespace {

using namespace velk;
using namespace velk::img;
namespace fs = std::filesystem;

// Messages to the user, in the user's language.
struct Speaker {
  Language language;
  std::string said(const std::string& english) const {
    return language == Language::russian ? in_russian(english) : english;
  }
  const char* text(const char* english, const char* russian) const {
    return in(language, english, russian);
  }
  int fail(const std::string& message) const {
    std::cerr << "velk3img: " << said(message) << "\n";
    return 1;
  }
  int usage(const std::string& message) const {
    std::cerr << "velk3img: " << said(message) << "\n"
              << said("Run with --help for more information.") << "\n";
    return 2;
  }
};

std::string in_folder(const std::string& folder, const std::string& name) {
  return name_of(path_of(folder) / name);
}

// A picture file's bytes as the files written hold them.
std::string as_text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// A message about a file: its name first.
std::string in_file(const std::string& path, const std::string& message) {
  std::string text = path;
  return text.append(": ").append(message);
}

// The folder that -o names, which must be there.
bool folder_exists(const std::string& folder, std::string* error) {
  std::error_code ec;
  if (fs::is_directory(path_of(folder), ec)) return true;
  *error = folder + ": no such folder (-o names a folder that is there)";
  return false;
}

int run_import(const Speaker& say, const std::vector<std::string>& images, int first,
               const ImportSettings& settings, bool background_given, const std::string& folder) {
  std::string error;
  if (!folder_exists(folder, &error)) return say.fail(error);
  // Every picture is imported before any file is written, and all the files
  // take their names together.
  std::vector<std::pair<std::string, std::string>> files;
  std::string report;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string& path = images[i];
    const int n = first + static_cast<int>(i);
    const auto bytes = read_picture_file(path, &error);
    if (!bytes) return say.fail(in_file(path, error));
    const auto imported = import_picture(*bytes, settings, &error);
    if (!imported) return say.fail(in_file(path, error));
    const std::string bin = ris_file_name(n, ".bin"), palette_file = ris_file_name(n, ".palette"),
                      png = ris_file_name(n, ".png");
    const std::string palette = format_palette(imported->palette);
    files.emplace_back(in_folder(folder, bin), imported->picture);
    files.emplace_back(in_folder(folder, palette_file), palette);
    files.emplace_back(in_folder(folder, png), imported->preview);
    if (images.size() > 1) report.append(path).append(": ");
    report.append(say.text("Wrote ", "Записаны ")).append(bin).append(", ").append(palette_file);
    report.append(say.text(" and ", " и ")).append(png).append(".");
    if (imported->transparent && !background_given) {
      report += say.text(" Its transparent parts show black (--background COLOUR chooses another).",
                         " Прозрачные части будут чёрными (другой цвет задаёт --background).");
    }
    report += say.text(" The palette groups for the dialogue:\n", " Группы палитры для диалога:\n");
    for (int g = 0; g < 16; ++g) {
      report += "Группа " + std::to_string(g + 1) + " = " +
                palette.substr(static_cast<std::size_t>(g) * 5, 4) + "\n";
    }
  }
  if (!write_files(files, &error)) return say.fail(error);
  std::cout << report;
  return 0;
}

int run_keys(const Speaker& say, const std::string& folder, const std::string& output) {
  std::string error;
  const auto keys = key_file(folder, &error);
  if (!keys) return say.fail(error);
  if (output.empty()) {
    std::cout << *keys << std::flush;
    return std::cout ? 0 : say.fail("the keys cannot be written to standard output");
  }
  if (!write_files({{output, *keys}}, &error)) return say.fail(error);
  return 0;
}

// The picture and palette that `source` names: a picture file with its
// palette file, or picture n of a chip pair or velk3.bin.
bool load_picture(const std::string& source, int n, const std::string& palette_path,
                  TileOrder order, Indices* indices, PaletteWords* palette, std::string* error) {
  auto bytes = read_file(source, error);
  if (!bytes) return false;
  if (bytes->size() != velk::picture_file_length && !may_be_firmware(source, bytes->size())) {
    *error = source + ": " + std::to_string(bytes->size()) + " bytes, not a picture file (" +
             std::to_string(velk::picture_file_length) + " bytes), nor a chip image or velk3.bin";
    return false;
  }
  if (bytes->size() == velk::picture_file_length) {
    const std::string palette_file = !palette_path.empty()
                                         ? palette_path
                                         : name_of(path_of(source).replace_extension(".palette"));
    auto text = read_file(palette_file, error);
    if (!text) return false;
    auto parsed = parse_palette(*text, error);
    if (!parsed) {
      *error = palette_file + ": not a palette file: " + *error;
      return false;
    }
    *indices = unpack_picture(*bytes, order);
    *palette = *parsed;
    return true;
  }
  const auto pair = read_firmware(source, error);
  if (!pair) return false;
  const BoardVariant& board = *pair->variant;
  if (n < 1 || n > board.pictures) {
    *error = "picture " + std::to_string(n) + ": the " + board.chips + " board has " +
             (board.pictures == 1 ? std::string("only picture 1")
                                  : "pictures 1 to " + std::to_string(board.pictures));
    return false;
  }
  *indices = unpack_picture(as_text(picture_in(*pair, n)), order);
  *palette = palette_in(*pair, n);
  return true;
}

int run_show(const Speaker& say, const std::string& source, int n, const std::string& output,
             bool terminal, int columns, const std::string& palette_path, TileOrder order,
             Levels levels) {
  constexpr int kUsualColumns = 80;
  if (columns == 0) columns = std::min(terminal_columns(kUsualColumns), velk::screen_width);
  Indices indices;
  PaletteWords palette{};
  std::string error;
  if (!load_picture(source, n, palette_path, order, &indices, &palette, &error))
    return say.fail(error);
  if (terminal) {
    std::cout << preview_terminal(indices, palette, columns, levels);
    return 0;
  }
  if (!write_files({{output, preview_png(indices, palette, levels)}}, &error))
    return say.fail(error);
  return 0;
}

int run_extract(const Speaker& say, const std::string& source, TileOrder order,
                const std::string& folder) {
  std::string error;
  if (!folder_exists(folder, &error)) return say.fail(error);
  const auto pair = read_firmware(source, &error);
  if (!pair) return say.fail(error);
  const BoardVariant& board = *pair->variant;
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
  if (!write_files(files, &error)) return say.fail(error);
  std::cout << say.text("Wrote ", "Записаны рисунки: ") << board.pictures
            << say.text(" picture(s) of the ", ", с платы ") << board.chips
            << say.text(" board.\n", ".\n");
  return 0;
}

// A colour as six hexadecimal digits, RRGGBB (a # before them is allowed).
std::string parse_colour(const std::string& text, Rgb* colour) {
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (digits.size() != 6 ||
      digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return "a colour is six hexadecimal digits, RRGGBB (000000 black, ffffff white): " + text;
  }
  const unsigned long value = std::stoul(digits, nullptr, 16);
  *colour = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value)};
  return {};
}

int run(const Speaker& say, const std::vector<std::string>& arguments) {
  // Named as the user knows it, not by the path it was started from
  // (Z:\...\velk3img.exe on Windows).
  CLI::App app{say.text("velk3img: pictures into and out of the VELK-3 firmware, with previews",
                        "velk3img: рисунки в прошивку ВЕЛК-3 и из неё, с просмотром"),
               "velk3img"};
  const auto labels = app.get_formatter();
  if (say.language == Language::russian) {
    for (const auto& [label, russian] :
         std::vector<std::pair<const char*, const char*>>{{"Usage", "Запуск"},
                                                          {"OPTIONS", "КЛЮЧИ"},
                                                          {"SUBCOMMAND", "КОМАНДА"},
                                                          {"SUBCOMMANDS", "КОМАНДЫ"},
                                                          {"Positionals", "Аргументы"},
                                                          {"Subcommands", "Команды"},
                                                          {"REQUIRED", "ОБЯЗАТЕЛЕН"},
                                                          {"Excludes", "Нельзя вместе с"},
                                                          {"Options", "Ключи"}}) {
      labels->label(label, russian);
    }
    app.option_defaults()->group("Ключи");
  }
  app.set_help_flag("-h,--help",
                    say.text("Print this help message and exit", "Вывести эту справку и выйти"));
  app.require_subcommand(1);
  app.set_version_flag(
      "--version", std::string("velk3img ") + VELK_VERSION,
      say.text("Display program version information and exit", "Вывести версию программы и выйти"));
  const std::map<std::string, Fit> fits = {
      {"fit", Fit::fit}, {"fill", Fit::fill}, {"stretch", Fit::stretch}};

  std::vector<std::string> images;
  std::string source, output, folder = ".", palette_path, background = "000000";
  int n = 1, columns = 0;
  Fit fit = Fit::fit;
  bool no_dither = false, columns_order = false, terminal = false, even_levels = false;
  const char* even_help = say.text(
      "draw the console's levels as even steps (0, 36, 73 ... 255, as emulators do) "
      "instead of as the console's video output measures (0, 52, 87, 116, 144, 172, "
      "206, 255)",
      "рисовать уровни приставки равными шагами (0, 36, 73 ... 255, как эмуляторы) "
      "вместо измеренных на её видеовыходе (0, 52, 87, 116, 144, 172, 206, 255)");

  const char* column_help = say.text("tiles in columns of 30 (default: rows of 40)",
                                     "плитки столбцами по 30 (по умолчанию: строками по 40)");
  const char* folder_help = say.text("the folder to write into (default: the current one)",
                                     "папка, куда писать (по умолчанию текущая)");
  CLI::App* import =
      app.add_subcommand("import", say.text("make risN.bin, risN.palette and risN.png",
                                            "сделать risN.bin, risN.palette и risN.png"));
  import
      ->add_option("IMAGE", images,
                   say.text("JPEG, PNG, GIF or WebP pictures, one or more",
                            "рисунки JPEG, PNG, GIF или WebP, один или несколько"))
      ->required();
  import
      ->add_option("-n", n,
                   say.text("the number of the (first) picture, 1 to 5 (default 1); more "
                            "pictures take the numbers after it",
                            "номер (первого) рисунка, от 1 до 5 (по умолчанию 1); следующие "
                            "рисунки получают номера за ним"))
      ->check(CLI::Range(1, 5).description(""))
      ->type_name("N");
  import
      ->add_option("--fit", fit,
                   say.text("fit: the whole picture, black bars (the default); fill: the screen "
                            "filled, the overhang cropped; stretch: the whole picture, distorted",
                            "fit: весь рисунок, с чёрными полосами (по умолчанию); fill: экран "
                            "заполнен, лишнее обрезано; stretch: весь рисунок, растянутый"))
      ->transform(CLI::CheckedTransformer(fits).description(""))
      ->type_name("fit|fill|stretch");
  import->add_flag(
      "--no-dither", no_dither,
      say.text("no dithering (default: dithering)", "без псевдосмешения (по умолчанию: с ним)"));
  auto* background_option =
      import
          ->add_option(
              "--background", background,
              say.text("the colour that shows through transparent parts, RRGGBB (default "
                       "000000, black)",
                       "цвет, видный сквозь прозрачные части, RRGGBB (по умолчанию 000000, "
                       "чёрный)"))
          ->type_name("RRGGBB");
  import->add_flag("--even-levels", even_levels, even_help);
  import->add_flag("--column-order", columns_order, column_help);
  import->add_option("-o,--output", folder, folder_help)->type_name("FOLDER");

  CLI::App* show =
      app.add_subcommand("show", say.text("draw a picture as the generator shows it",
                                          "нарисовать рисунок так, как его покажет генератор"));
  show->add_option("SOURCE", source,
                   say.text("risN.bin, a chip image of a pair, or velk3.bin",
                            "risN.bin, одна из двух прошивок или velk3.bin"))
      ->required();
  show->add_option("-n", n,
                   say.text("the picture number in a chip pair or velk3.bin (default 1)",
                            "номер рисунка в прошивках или velk3.bin (по умолчанию 1)"))
      ->check(CLI::Range(1, 5).description(""))
      ->type_name("N");
  auto* out = show->add_option("-o,--output", output,
                               say.text("the PNG file to write", "файл PNG, который записать"));
  auto* term =
      show->add_flag("--terminal", terminal,
                     say.text("draw it in the terminal instead", "нарисовать его в терминале"));
  out->excludes(term);
  show->add_option("--width", columns,
                   say.text("terminal columns to use (default: the terminal's width, 80 when "
                            "it does not say, at most 320)",
                            "сколько столбцов терминала занять (по умолчанию: ширина терминала, "
                            "80, если он её не сообщает; не больше 320)"))
      ->check(CLI::Range(1, 320).description(""))
      ->type_name("COLUMNS");
  show->add_option("--palette", palette_path,
                   say.text("the palette file of a picture file (default: risN.palette "
                            "beside it)",
                            "файл палитры для файла рисунка (по умолчанию: risN.palette рядом)"));
  show->add_flag("--column-order", columns_order, column_help);
  show->add_flag("--even-levels", even_levels, even_help);

  CLI::App* extract = app.add_subcommand(
      "extract", say.text("write every picture and palette", "записать все рисунки и палитры"));
  extract
      ->add_option(
          "SOURCE", source,
          say.text("a chip image of a pair, or velk3.bin", "одна из двух прошивок или velk3.bin"))
      ->required();
  extract->add_option("-o,--output", folder, folder_help)->type_name("FOLDER");
  extract->add_flag("--column-order", columns_order, column_help);

  std::string keys_folder = ".";
  CLI::App* keys = app.add_subcommand(
      "keys", say.text("the keys of a folder's pictures to pipe into velk3ris (answer and "
                       "palettes)",
                       "клавиши для velk3ris по рисункам папки (ответ и палитры)"));
  keys->add_option("FOLDER", keys_folder,
                   say.text("the folder with the chip pair and risN.bin, risN.palette "
                            "(default: the current one)",
                            "папка с прошивками и risN.bin, risN.palette (по умолчанию "
                            "текущая)"));
  keys->add_option("-o,--output", output,
                   say.text("the file to write (default: standard output)",
                            "файл, который записать (по умолчанию: стандартный вывод)"));

  // Each command's help flag and group, in the user's language.
  for (CLI::App* command : {import, show, extract, keys}) {
    command->group(say.text("Subcommands", "Команды"));
    command->set_help_flag(
        "-h,--help", say.text("Print this help message and exit", "Вывести эту справку и выйти"));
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
    std::cerr << say.said(e.what()) << "\n"
              << say.said("Run with --help for more information.") << "\n";
    return 2;
  }
  if (show->parsed() && !terminal && output.empty()) {
    return say.usage("show needs either -o OUT.png or --terminal");
  }
  if (import->parsed() && n + static_cast<int>(images.size()) - 1 > 5) {
    return say.usage(std::to_string(images.size()) + " pictures from number " + std::to_string(n) +
                     " do not fit: the generator holds pictures 1 to 5");
  }
  ImportSettings settings;
  const std::string colour_error = parse_colour(background, &settings.background);
  if (!colour_error.empty()) return say.usage("--background: " + colour_error);
  const TileOrder order = columns_order ? TileOrder::columns : TileOrder::rows;
  const Levels levels = even_levels ? Levels::even : Levels::measured;
  settings.fit = fit;
  settings.how = {!no_dither, levels};
  settings.order = order;
  if (import->parsed()) {
    return run_import(say, images, n, settings, background_option->count() > 0, folder);
  }
  if (show->parsed()) {
    return run_show(say, source, n, output, terminal, columns, palette_path, order, levels);
  }
  if (keys->parsed()) return run_keys(say, keys_folder, output);
  return run_extract(say, source, order, folder);
}

}  // namespace

int main(int argc, char** argv) {
  // A stop from outside while the outputs are written leaves no temporary.
  velk::remove_temporaries_on_stops();
  const StandardStreams streams;
  const Speaker say{user_language()};
  int status = 0;
  try {
    status = run(say, StandardStreams::arguments(argc, argv));
  } catch (const std::exception& e) {
    status = say.fail(e.what());
  }
#if defined(_WIN32)
  // Started by a double-click, the window stays until the user has read it.
  std::cout.flush();
  std::cerr.flush();
  velk::console::keep_window_until_a_key(
      say.text("Press any key to close this window.", velk::console::kCloseWindowPrompt.data()));
#endif
  return status;
}
