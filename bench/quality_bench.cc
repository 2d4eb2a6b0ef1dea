// SPDX-License-Identifier: GPL-3.0-or-later
// How close what the generator shows comes to the picture, for velk3img and
// for ImageMagick, pngquant, ffmpeg, gifsicle and GIMP under the same limit of
// 16 console colours; and how long an import takes.
//
//   quality_bench --fit WORK_FOLDER PICTURE...    writes WORK/NAME-fitted.png
//                                                 of each picture velk3img reads
//   quality_bench --palette PEER_OUTPUT OUT...    a peer's palette, snapped
//   quality_bench WORK_FOLDER PICTURE...          the table
//   quality_bench --speed PICTURE...              the import's time, best of 5
//   quality_bench --ours WORK_FOLDER PICTURE...   velk3img's figures alone, no peers
//   (VELK3IMG=another velk3img is measured in place of this build's import;
//   VELK3IMG_BEFORE=an earlier velk3img adds its figures as "before" columns)
//
// Each picture fitted to 320 x 240 (velk3img's fit) is the reference. What
// the console shows is drawn on its measured levels. velk3img reduces the
// reference as `import` does, dithered (the default) and with --no-dither.
// bench/peers.sh has each peer reduce the same fitted picture to 16 colours
// in every setting it has, into WORK/peers/NAME/FAMILY-SETTING.png (or .gif):
// its own palette and ditherer, and its ditherer mapping the picture onto
// its palette snapped to the console's levels (--palette writes that
// palette). Here every output is snapped channel by channel to the nearest
// measured level and must then hold at most 16 colours. A peer's figure is
// its best over its settings on that picture, taken for each figure
// separately. The figures (lower is better) are "seen" and "exact" of
// seen_difference.h. A picture given as x:PATH or y:PATH is a gradient
// along x or y, and the table gives the widest flat run (elements of one
// colour one after the other in that direction while the source changes) of
// velk3img's import and of the peer output with the best seen figure.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ciede2000.h"
#include "colour_reduction.h"
#include "firmware/chip_pair_layout.h"
#include "firmware/picture_format.h"
#include "image_decode.h"
#include "md_colour.h"
#include "message.h"
#include "palette_file.h"
#include "preview.h"
#include "screen_fit.h"
#include "seen_difference.h"

namespace {

using namespace velk;
using namespace velk::img;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> load_rgb(const std::string& path) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (data == nullptr || w != screen_width || h != screen_height) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  std::vector<std::uint8_t> rgb(data, data + static_cast<std::size_t>(w) * h * 3);
  stbi_image_free(data);
  return rgb;
}

std::string read_all(const fs::path& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return out;
}

// What the console shows of a picture and palette, as RGB on the measured levels.
std::vector<std::uint8_t> shown(const Indices& indices, const PaletteWords& palette) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(indices.size() * 3);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      const Rgb c = word_to_rgb(palette[indices[element_index(x, y)]], Levels::measured);
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  return rgb;
}

void write_png(const fs::path& path, const std::vector<std::uint8_t>& rgb) {
  stbi_write_png(path.c_str(), screen_width, screen_height, 3, rgb.data(), screen_width * 3);
}

double milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A picture file read as velk3img import reads it for --fit fit.
std::optional<Image> load_picture(const std::string& path, std::optional<Message>* error) {
  const auto bytes = read_picture_file(path, error);
  if (!bytes) return std::nullopt;
  return decode_picture(*bytes, shrink_limit(Fit::fit, TvShape::pal), error);
}

// The whole import as velk3img does it, but for the files: load, fit, reduce, pack.
double import_ms(const std::string& path) {
  const auto start = Clock::now();
  std::optional<Message> error;
  auto image = load_picture(path, &error);
  const Converted converted = reduce_colours(fit_to_screen(*image, Fit::fit, TvShape::pal), {});
  const std::string bin = pack_picture(converted.indices, TileOrder::rows);
  const std::string png = preview_png(converted.indices, converted.palette, Levels::measured);
  const std::string palette = format_palette(converted.palette);
  const auto took = Clock::now() - start;
  return bin.size() + png.size() + palette.size() > 0 ? milliseconds(took) : 0;
}

int run(const std::string& command) { return std::system(command.c_str()); }

struct Figures {
  double seen, exact;
};

// The fitted picture, and how it looks, worked out once for all compared with it.
struct Reference {
  const std::vector<std::uint8_t>& rgba;
  std::vector<velk::img::Lab> seen;
};

Figures figures(const Reference& reference, const std::vector<std::uint8_t>& rgb) {
  return {velk::bench::seen_difference(reference.seen, rgb, 3),
          velk::bench::exact_difference(reference.rgba, 4, rgb, 3)};
}

// Runs job(0) .. job(n - 1) on up to four threads.
template <typename Job>
void on_threads(std::size_t n, const Job& job) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  for (unsigned t = 0; t < count; ++t) {
    threads.emplace_back([&] {
      for (std::size_t i = next++; i < n; i = next++) job(i);
    });
  }
  for (std::thread& t : threads) t.join();
}

// An earlier velk3img's import of the fitted picture, as the console shows it.
std::vector<std::uint8_t> before(const std::string& program, const fs::path& fitted,
                                 const fs::path& folder, bool dither) {
  fs::create_directories(folder);
  if (run("'" + program + "' import '" + fitted.string() + "' -o '" + folder.string() + "'" +
          (dither ? "" : " --no-dither") + " >/dev/null") != 0) {
    std::fprintf(stderr, "%s failed on %s\n", program.c_str(), fitted.c_str());
    std::exit(1);
  }
  std::optional<Message> error;
  const auto palette = parse_palette(read_all(folder / ris_file_name(1, ".palette")), &error);
  const std::string bin = read_all(folder / ris_file_name(1, ".bin"));
  if (!palette || bin.size() != picture_file_length) {
    std::fprintf(stderr, "no picture from %s\n", program.c_str());
    std::exit(1);
  }
  return shown(unpack_picture(bin, TileOrder::rows), *palette);
}

// Each channel moved to the nearest of the console's measured levels.
void snap(std::vector<std::uint8_t>& rgb) {
  for (std::uint8_t& v : rgb) v = level_value(nearest_level(v, Levels::measured), Levels::measured);
}

std::vector<std::uint32_t> colours_of(const std::vector<std::uint8_t>& rgb) {
  std::set<std::uint32_t> seen;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    seen.insert(static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
  }
  return {seen.begin(), seen.end()};
}

// A peer's output snapped to the console's levels; a bench error when it
// then holds more than 16 colours, as no peer may use more than the screen.
std::vector<std::uint8_t> snapped_output(const fs::path& path) {
  std::vector<std::uint8_t> rgb = load_rgb(path.string());
  snap(rgb);
  if (const std::size_t n = colours_of(rgb).size(); n > 16) {
    std::fprintf(stderr, "%s holds %zu colours on the console's levels\n", path.c_str(), n);
    std::exit(1);
  }
  return rgb;
}

// Writes the snapped colours of a peer's output as a palette: a 16 x 16 PNG
// (the colours in order, the last repeated, as ffmpeg's paletteuse wants 256
// entries), a text list of "R G B" lines (gifsicle) or a GIMP palette.
int write_palette(const fs::path& output, const std::vector<fs::path>& files) {
  const std::vector<std::uint32_t> colours = colours_of(snapped_output(output));
  for (const fs::path& file : files) {
    std::string text;
    char line[64];
    if (file.extension() == ".png") {
      std::vector<std::uint8_t> rgb;
      for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t c = colours[std::min(i, colours.size() - 1)];
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c >> 16),
                               static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
      }
      if (stbi_write_png(file.c_str(), 16, 16, 3, rgb.data(), 16 * 3) == 0) return 1;
      continue;
    }
    if (file.extension() == ".gpl") {
      text = "GIMP Palette\nName: " + file.stem().string() + "\nColumns: 16\n#\n";
    }
    for (const std::uint32_t c : colours) {
      (void)std::snprintf(line, sizeof line, "%u %u %u\n", c >> 16, c >> 8 & 255, c & 255);
      text += line;
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size()) return 1;
    std::fclose(f);
  }
  return 0;
}

// The widest flat run along rows (x) or columns (y) of a picture shown
// (RGB) of its fitted source (RGBA): the most elements of one colour one
// after the other while the source changes, by more than 2 of 255 in a
// channel from the run's first element to its last (a run over a flat
// part of the source is no band), as tests/reduction_gradient_test.cc
// counts it.
int widest_flat_run(const std::vector<std::uint8_t>& source, const std::vector<std::uint8_t>& rgb,
                    char along) {
  constexpr int kChanged = 2;
  const auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * screen_width + x) * 3;
    return static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  };
  const auto changed = [&](int x0, int y0, int x1, int y1) {
    const std::uint8_t* a = &source[(static_cast<std::size_t>(y0) * screen_width + x0) * 4];
    const std::uint8_t* b = &source[(static_cast<std::size_t>(y1) * screen_width + x1) * 4];
    for (int c = 0; c < 3; ++c) {
      if (std::abs(a[c] - b[c]) > kChanged) return true;
    }
    return false;
  };
  const bool rows = along == 'x';
  const int lines = rows ? screen_height : screen_width,
            length = rows ? screen_width : screen_height;
  int widest = 0;
  for (int l = 0; l < lines; ++l) {
    int start = 0;
    for (int k = 1; k <= length; ++k) {
      if (k < length && (rows ? at(k, l) == at(start, l) : at(l, k) == at(l, start))) continue;
      const bool band = rows ? changed(start, l, k - 1, l) : changed(l, start, l, k - 1);
      if (band) widest = std::max(widest, k - start);
      start = k;
    }
  }
  return widest;
}

// A picture argument: PATH, or x:PATH / y:PATH for a gradient along x or y.
struct Picture {
  std::string path;
  char along = 0;
};

Picture picture_argument(const std::string& argument) {
  if (argument.size() > 2 && argument[1] == ':' && (argument[0] == 'x' || argument[0] == 'y')) {
    return {argument.substr(2), argument[0]};
  }
  return {argument, 0};
}

std::optional<std::vector<std::uint8_t>> fitted_picture(const Picture& picture, int* width,
                                                        int* height) {
  std::optional<Message> error;
  const auto image = load_picture(picture.path, &error);
  if (!image) {
    std::fprintf(stderr, "%s\n", said(about(picture.path, *error), Language::english).c_str());
    return std::nullopt;
  }
  *width = image->width, *height = image->height;
  return fit_to_screen(*image, Fit::fit, TvShape::pal);
}

std::string picture_name(const Picture& picture) { return fs::path(picture.path).stem().string(); }

struct Row {
  std::string name;
  double ratio;
};

// velk3img's figures on each picture (seen dithered, exact with
// --no-dither, the widest flat run of a gradient), without the peers: to
// compare two builds quickly (VELK3IMG=another velk3img).
int ours_alone(const fs::path& work, const std::vector<std::string>& arguments) {
  const char* other = std::getenv("VELK3IMG");
  fs::create_directories(work);
  std::printf("| picture | seen | exact --no-dither | colours used | flat run |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const std::string& argument : arguments) {
    const Picture picture = picture_argument(argument);
    const std::string name = picture_name(picture);
    int width = 0, height = 0;
    const auto fitted = fitted_picture(picture, &width, &height);
    if (!fitted) return 1;
    const fs::path fitted_png = work / (name + "-fitted.png");
    if (stbi_write_png(fitted_png.c_str(), screen_width, screen_height, 4, fitted->data(),
                       screen_width * 4) == 0) {
      return 1;
    }
    const Reference reference{*fitted, velk::bench::seen_lab(*fitted, 4)};
    std::vector<std::uint8_t> ours_rgb, plain_rgb;
    if (other != nullptr) {
      ours_rgb = before(other, fitted_png, work / "other" / name, true);
      plain_rgb = before(other, fitted_png, work / "other" / name, false);
    } else {
      const Converted ours = reduce_colours(*fitted, {.dither = true, .levels = Levels::measured});
      const Converted plain =
          reduce_colours(*fitted, {.dither = false, .levels = Levels::measured});
      ours_rgb = shown(ours.indices, ours.palette);
      plain_rgb = shown(plain.indices, plain.palette);
    }
    const Figures f_ours = figures(reference, ours_rgb), f_plain = figures(reference, plain_rgb);
    const std::string run = picture.along != 0
                                ? std::to_string(widest_flat_run(*fitted, ours_rgb, picture.along))
                                : "-";
    std::printf("| %s (%dx%d) | %.3f | %.3f | %zu, %zu | %s |\n", name.c_str(), width, height,
                f_ours.seen, f_plain.exact, colours_of(ours_rgb).size(),
                colours_of(plain_rgb).size(), run.c_str());
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: quality_bench [--fit] WORK_FOLDER PICTURE...\n"
                 "       quality_bench --palette PEER_OUTPUT OUT.png|OUT.txt|OUT.gpl...\n"
                 "       quality_bench --speed PICTURE...\n");
    return 2;
  }
  const std::string mode = argv[1];
  if (mode == "--speed") {
    for (int i = 2; i < argc; ++i) {
      double best = 1e9;
      for (int r = 0; r < 5; ++r) best = std::min(best, import_ms(argv[i]));
      std::printf("import of %s: %.1f ms (best of 5)\n", fs::path(argv[i]).filename().c_str(),
                  best);
    }
    return 0;
  }
  if (mode == "--ours") {
    if (argc < 4) return 2;
    return ours_alone(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  }
  if (mode == "--palette") {
    return write_palette(argv[2], std::vector<fs::path>(argv + 3, argv + argc));
  }
  if (mode == "--fit") {
    if (argc < 4) return 2;
    const fs::path work = argv[2];
    fs::create_directories(work);
    for (int i = 3; i < argc; ++i) {
      const Picture picture = picture_argument(argv[i]);
      int width = 0, height = 0;
      const auto fitted = fitted_picture(picture, &width, &height);
      // One velk3img refuses is said (above) and left out of the set.
      if (!fitted) continue;
      const fs::path out = work / (picture_name(picture) + "-fitted.png");
      if (stbi_write_png(out.c_str(), screen_width, screen_height, 4, fitted->data(),
                         screen_width * 4) == 0) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
      }
    }
    return 0;
  }
  if (!velk::bench::ciede2000_self_check()) {
    std::fprintf(stderr, "CIEDE2000 disagrees with its published test data\n");
    return 1;
  }
  const char* other = std::getenv("VELK3IMG");
  const char* earlier = std::getenv("VELK3IMG_BEFORE");
  const fs::path work = argv[1];
  fs::create_directories(work);
  std::printf(
      "| picture | seen: velk3img | best peer | ratio |%s exact: velk3img --no-dither | "
      "best peer | ratio |%s colours used | flat run: velk3img, best peer |\n",
      earlier ? " before |" : "", earlier ? " before |" : "");
  std::printf("|---|---|---|---|%s---|---|---|%s---|---|\n", earlier ? "---|" : "",
              earlier ? "---|" : "");
  std::vector<Row> seen_rows;
  std::map<std::string, int> best_family;
  double sum_exact_ratio = 0, worst_exact_ratio = 0;
  int below = 0, within = 0, exact_below = 0, remap_won = 0, family_figures = 0;
  // Each family's best seen figure on each picture, and its setting.
  std::FILE* families = nullptr;
  for (int i = 2; i < argc; ++i) {
    const Picture picture = picture_argument(argv[i]);
    const std::string name = picture_name(picture);
    int width = 0, height = 0;
    const auto fitted_or = fitted_picture(picture, &width, &height);
    if (!fitted_or) return 1;
    const std::vector<std::uint8_t>& fitted = *fitted_or;
    const fs::path fitted_png = work / (name + "-fitted.png");
    const Reference reference{fitted, velk::bench::seen_lab(fitted, 4)};

    std::vector<std::uint8_t> ours_rgb, plain_rgb;
    if (other != nullptr) {
      ours_rgb = before(other, fitted_png, work / "other" / name, true);
      plain_rgb = before(other, fitted_png, work / "other" / name, false);
    } else {
      const Converted ours = reduce_colours(fitted, {.dither = true, .levels = Levels::measured});
      const Converted plain = reduce_colours(fitted, {.dither = false, .levels = Levels::measured});
      ours_rgb = shown(ours.indices, ours.palette);
      plain_rgb = shown(plain.indices, plain.palette);
    }
    write_png(work / (name + "-velk3img.png"), ours_rgb);
    write_png(work / (name + "-velk3img-no-dither.png"), plain_rgb);
    const Figures f_ours = figures(reference, ours_rgb), f_plain = figures(reference, plain_rgb);

    const fs::path peers = work / "peers" / name;
    std::vector<fs::path> outputs;
    if (fs::is_directory(peers)) {
      for (const auto& entry : fs::directory_iterator(peers)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".png" || ext == ".gif")) {
          outputs.push_back(entry.path());
        }
      }
    }
    std::sort(outputs.begin(), outputs.end());
    if (outputs.empty()) {
      std::fprintf(stderr, "no peer output in %s: run bench/peers.sh first\n", peers.c_str());
      return 1;
    }
    Figures best{1e9, 1e9};
    std::string best_seen_peer, best_exact_peer;
    std::vector<std::uint8_t> best_seen_rgb;
    std::vector<std::vector<std::uint8_t>> rgbs(outputs.size());
    std::vector<Figures> found(outputs.size());
    on_threads(outputs.size(), [&](std::size_t k) {
      rgbs[k] = snapped_output(outputs[k]);
      found[k] = figures(reference, rgbs[k]);
    });
    std::map<std::string, std::pair<double, std::string>> family_best;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
      const Figures f = found[k];
      const std::string peer = outputs[k].stem().string();
      auto& [family_seen, family_peer] = family_best[peer.substr(0, peer.find('-'))];
      if (family_peer.empty() || f.seen < family_seen) family_seen = f.seen, family_peer = peer;
      if (f.seen < best.seen) best.seen = f.seen, best_seen_peer = peer, best_seen_rgb = rgbs[k];
      if (f.exact < best.exact) best.exact = f.exact, best_exact_peer = peer;
    }
    best_family[best_seen_peer.substr(0, best_seen_peer.find('-'))]++;
    if (families == nullptr) {
      families = std::fopen((work / "families.md").c_str(), "w");
      if (families == nullptr) return 1;
      std::fprintf(families, "| picture | velk3img |");
      for (const auto& [family, best_of] : family_best)
        std::fprintf(families, " %s |", family.c_str());
      std::fprintf(families, "\n|---|---|");
      for (std::size_t k = 0; k < family_best.size(); ++k) std::fprintf(families, "---|");
      std::fprintf(families, "\n");
    }
    std::fprintf(families, "| %s | %.2f |", name.c_str(), f_ours.seen);
    for (const auto& [family, best_of] : family_best) {
      const std::string setting = best_of.second.substr(family.size() + 1);
      std::fprintf(families, " %.2f %s |", best_of.first, setting.c_str());
      remap_won += setting.rfind("remap", 0) == 0, family_figures++;
    }
    std::fprintf(families, "\n");
    std::string before_seen, before_exact;
    if (earlier != nullptr) {
      char text[32];
      const Figures b =
          figures(reference, before(earlier, fitted_png, work / "before" / name, true));
      const Figures p =
          figures(reference, before(earlier, fitted_png, work / "before" / name, false));
      (void)std::snprintf(text, sizeof text, " %.2f |", b.seen);
      before_seen = text;
      (void)std::snprintf(text, sizeof text, " %.2f |", p.exact);
      before_exact = text;
    }
    // A picture every program shows exactly (one already on the console's
    // grid) has no ratio and does not count in the summary.
    const bool exact_everywhere = best.seen <= 0 || best.exact <= 0;
    std::string ratios[2] = {"-", "-"};
    if (!exact_everywhere) {
      const double seen_ratio = f_ours.seen / best.seen, exact_ratio = f_plain.exact / best.exact;
      seen_rows.push_back({name, seen_ratio});
      below += f_ours.seen < best.seen, within += seen_ratio <= 0.7;
      exact_below += f_plain.exact < best.exact;
      sum_exact_ratio += exact_ratio;
      worst_exact_ratio = std::max(worst_exact_ratio, exact_ratio);
      char text[16];
      (void)std::snprintf(text, sizeof text, "%.2f", seen_ratio);
      ratios[0] = text;
      (void)std::snprintf(text, sizeof text, "%.2f", exact_ratio);
      ratios[1] = text;
    }
    std::string runs = "-";
    if (picture.along != 0) {
      runs = std::to_string(widest_flat_run(fitted, ours_rgb, picture.along)) + ", " +
             std::to_string(widest_flat_run(fitted, best_seen_rgb, picture.along)) + " (along " +
             picture.along + ")";
    }
    std::printf("| %s (%dx%d) | %.2f | %.2f %s | %s |%s %.2f | %.2f %s | %s |%s %zu, %zu | %s |\n",
                name.c_str(), width, height, f_ours.seen, best.seen, best_seen_peer.c_str(),
                ratios[0].c_str(), before_seen.c_str(), f_plain.exact, best.exact,
                best_exact_peer.c_str(), ratios[1].c_str(), before_exact.c_str(),
                colours_of(ours_rgb).size(), colours_of(plain_rgb).size(), runs.c_str());
    std::fflush(stdout);
  }
  if (families != nullptr) std::fclose(families);
  const int count = static_cast<int>(seen_rows.size());
  if (count == 0) return 0;
  const double sum_seen_ratio =
      std::accumulate(seen_rows.begin(), seen_rows.end(), 0.0,
                      [](double sum, const Row& row) { return sum + row.ratio; });
  std::sort(seen_rows.begin(), seen_rows.end(),
            [](const Row& a, const Row& b) { return a.ratio > b.ratio; });
  std::printf(
      "\nOf %d pictures with a ratio: velk3img's seen figure is below the best peer's on %d, "
      "at most 0.7x of it on %d (mean ratio %.2f); --no-dither's exact figure is below on %d "
      "(mean ratio %.2f, worst %.2f).\nWorst by seen ratio:",
      count, below, within, sum_seen_ratio / count, exact_below, sum_exact_ratio / count,
      worst_exact_ratio);
  for (int i = 0; i < std::min(count, 8); ++i) {
    std::printf(" %s %.2f%s", seen_rows[i].name.c_str(), seen_rows[i].ratio,
                i + 1 < std::min(count, 8) ? "," : ".\n");
  }
  std::printf("Best peer by seen figure:");
  for (const auto& [family, n] : best_family) std::printf(" %s %d", family.c_str(), n);
  std::printf(
      ".\nEach family's best seen figure (%s/families.md) came from the remap workflow in %d "
      "of %d.\n",
      work.c_str(), remap_won, family_figures);
  return 0;
}
