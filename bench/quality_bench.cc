// SPDX-License-Identifier: GPL-3.0-or-later
// How close what the generator shows comes to the picture, for velk3img and
// for ImageMagick and pngquant under the same limit of 16 console colours;
// and how long an import takes.
//
//   quality_bench WORK_FOLDER PICTURE...
//   quality_bench --speed PICTURE...   the import's time, best of 5
//   (VELK3IMG_BEFORE=an earlier velk3img also measures that one)
//
// Each picture fitted to 320 x 240 (velk3img's fit) is the reference. What
// the console shows is drawn on its measured levels. velk3img reduces the
// reference as `import` does, dithered (the default) and with --no-dither.
// The peers, each then snapped channel by channel to the nearest measured
// level: ImageMagick `convert -colors 16` and `convert -posterize 8 -colors
// 16`; pngquant `--speed 1 16` and `--speed 1 --posterize 4 16`. Each peer
// figure is the best of the four settings on that picture, taken for each
// figure separately. The figures (lower is better) are "seen" and "exact"
// of seen_difference.h.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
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

Figures figures(const std::vector<std::uint8_t>& reference, const std::vector<std::uint8_t>& rgb) {
  return {velk::bench::seen_difference(reference, 4, rgb, 3),
          velk::bench::exact_difference(reference, 4, rgb, 3)};
}

std::size_t colours_in(const std::vector<std::uint8_t>& rgb) {
  std::set<std::uint32_t> seen;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    seen.insert(static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]));
  }
  return seen.size();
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quality_bench WORK_FOLDER PICTURE...\n");
    return 2;
  }
  if (std::string(argv[1]) == "--speed") {
    for (int i = 2; i < argc; ++i) {
      double best = 1e9;
      for (int r = 0; r < 5; ++r) best = std::min(best, import_ms(argv[i]));
      std::printf("import of %s: %.1f ms (best of 5)\n", fs::path(argv[i]).filename().c_str(),
                  best);
    }
    return 0;
  }
  if (!velk::bench::ciede2000_self_check()) {
    std::fprintf(stderr, "CIEDE2000 disagrees with its published test data\n");
    return 1;
  }
  const char* earlier = std::getenv("VELK3IMG_BEFORE");
  const fs::path work = argv[1];
  fs::create_directories(work);
  std::printf(
      "| picture | seen: velk3img | best peer | ratio |%s exact: velk3img --no-dither | "
      "best peer | ratio |%s colours used |\n",
      earlier ? " before |" : "", earlier ? " before |" : "");
  std::printf("|---|---|---|---|%s---|---|---|%s---|\n", earlier ? "---|" : "",
              earlier ? "---|" : "");
  double sum_seen_ratio = 0, worst_seen_ratio = 0, sum_exact_ratio = 0, worst_exact_ratio = 0;
  int count = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string picture = argv[i];
    const std::string name = fs::path(picture).stem().string();
    std::optional<Message> error;
    const auto image = load_picture(picture, &error);
    if (!image) {
      std::fprintf(stderr, "%s\n", said(about(picture, *error), Language::english).c_str());
      return 1;
    }
    const std::vector<std::uint8_t> fitted = fit_to_screen(*image, Fit::fit, TvShape::pal);
    const fs::path fitted_png = work / (name + "-fitted.png");
    stbi_write_png(fitted_png.c_str(), screen_width, screen_height, 4, fitted.data(),
                   screen_width * 4);

    const Converted ours = reduce_colours(fitted, {.dither = true, .levels = Levels::measured});
    const Converted plain = reduce_colours(fitted, {.dither = false, .levels = Levels::measured});
    const std::vector<std::uint8_t> ours_rgb = shown(ours.indices, ours.palette);
    const std::vector<std::uint8_t> plain_rgb = shown(plain.indices, plain.palette);
    write_png(work / (name + "-velk3img.png"), ours_rgb);
    write_png(work / (name + "-velk3img-no-dither.png"), plain_rgb);
    const Figures f_ours = figures(fitted, ours_rgb), f_plain = figures(fitted, plain_rgb);

    const std::vector<std::pair<std::string, std::string>> peers = {
        {"im", "convert '" + fitted_png.string() + "' -colors 16 'png24:%s'"},
        {"im-posterize",
         "convert '" + fitted_png.string() + "' -posterize 8 -colors 16 'png24:%s'"},
        {"pq", "pngquant --force --speed 1 --output '%s' 16 '" + fitted_png.string() + "'"},
        {"pq-posterize",
         "pngquant --force --speed 1 --posterize 4 --output '%s' 16 '" + fitted_png.string() + "'"},
    };
    Figures best{1e9, 1e9};
    std::string best_seen_peer, best_exact_peer;
    for (const auto& [peer, command] : peers) {
      const std::string out = (work / (name + "-" + peer + ".png")).string();
      std::string line = command;
      line.replace(line.find("%s"), 2, out);
      if (run(line) != 0) {
        std::fprintf(stderr, "%s failed on %s\n", peer.c_str(), picture.c_str());
        return 1;
      }
      std::vector<std::uint8_t> rgb = load_rgb(out);
      for (std::uint8_t& v : rgb)
        v = level_value(nearest_level(v, Levels::measured), Levels::measured);
      write_png(out, rgb);
      const Figures f = figures(fitted, rgb);
      if (f.seen < best.seen) best.seen = f.seen, best_seen_peer = peer;
      if (f.exact < best.exact) best.exact = f.exact, best_exact_peer = peer;
    }
    std::string before_seen, before_exact;
    if (earlier != nullptr) {
      char text[32];
      const Figures b = figures(fitted, before(earlier, fitted_png, work / "before" / name, true));
      const Figures p = figures(fitted, before(earlier, fitted_png, work / "before" / name, false));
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
      sum_seen_ratio += seen_ratio, sum_exact_ratio += exact_ratio, ++count;
      worst_seen_ratio = std::max(worst_seen_ratio, seen_ratio);
      worst_exact_ratio = std::max(worst_exact_ratio, exact_ratio);
      char text[16];
      (void)std::snprintf(text, sizeof text, "%.2f", seen_ratio);
      ratios[0] = text;
      (void)std::snprintf(text, sizeof text, "%.2f", exact_ratio);
      ratios[1] = text;
    }
    std::printf("| %s (%dx%d) | %.2f | %.2f %s | %s |%s %.2f | %.2f %s | %s |%s %zu, %zu |\n",
                name.c_str(), image->width, image->height, f_ours.seen, best.seen,
                best_seen_peer.c_str(), ratios[0].c_str(), before_seen.c_str(), f_plain.exact,
                best.exact, best_exact_peer.c_str(), ratios[1].c_str(), before_exact.c_str(),
                colours_in(ours_rgb), colours_in(plain_rgb));
    std::fflush(stdout);
  }
  if (count == 0) return 0;
  std::printf(
      "\nseen ratio: mean %.2f, worst %.2f; exact ratio: mean %.2f, worst %.2f (%d pictures)\n",
      sum_seen_ratio / count, worst_seen_ratio, sum_exact_ratio / count, worst_exact_ratio, count);
  return 0;
}
