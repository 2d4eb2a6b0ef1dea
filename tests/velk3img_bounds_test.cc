// SPDX-License-Identifier: GPL-3.0-or-later
// velk3img within its bounds on any input: small crafted files that once
// took minutes of CPU, hundreds of megabytes or blocked for ever, each run
// through the built program under the resource limits the README states
// (256 MiB of address space, 10 s of CPU), and each must end as it should:
// refused with its message, or imported. Linux only: /dev/zero, FIFOs and
// setrlimit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "firmware/board_detection.h"
#include "firmware/chip_pair_layout.h"
#include "support/picture_files.h"
#include "support/program_run.h"

namespace velk::test {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kAddressSpace = rlim_t{256} << 20;
#ifdef VELK_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
constexpr rlim_t kCpuSeconds = 10;
constexpr int kWallSeconds = 30;  // a FIFO that blocks takes no CPU

struct Limits {
  rlim_t file_size = RLIM_INFINITY;  // RLIMIT_FSIZE, with SIGXFSZ ignored
};

struct Ending {
  int status = -1;  // 128 + signal when killed (SIGXCPU at the CPU limit)
  std::string error_output;
  long peak_kib = 0;
  double cpu_seconds = 0;
};

// Runs velk3img with `arguments` in `folder` under the bounds, standard
// error kept in a file of its own outside the folder.
Ending run_bounded(const fs::path& folder, const std::vector<std::string>& arguments,
                   Limits limits = {}) {
  const std::vector<std::string> command = velk3img_command(VELK3IMG_PATH, arguments);
  const std::vector<std::string> environment = child_environment({});
  const fs::path errors = folder.parent_path() / (folder.filename().string() + ".stderr");
  std::vector<char*> argv, envp;
  for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int none = open("/dev/null", O_RDWR);
    if (err < 0 || none < 0 || chdir(folder.c_str()) != 0) _exit(125);
    dup2(none, 0);
    dup2(none, 1);
    dup2(err, 2);
    // A program built with AddressSanitizer reserves terabytes of address
    // space for its shadow memory and cannot start under the limit: there
    // the memory bound is left to the other builds (plain and valgrind).
    const rlim_t address_space = kSanitized ? RLIM_INFINITY : kAddressSpace;
    const rlimit as{address_space, address_space}, cpu{kCpuSeconds, kCpuSeconds};
    const rlimit fsize{limits.file_size, limits.file_size};
    if (limits.file_size != RLIM_INFINITY) signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_AS, &as) != 0 || setrlimit(RLIMIT_CPU, &cpu) != 0 ||
        setrlimit(RLIMIT_FSIZE, &fsize) != 0) {
      _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  Ending ending;
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return ending;
  }
  int status = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWallSeconds);
  pid_t waited = 0;
  while ((waited = wait4(pid, &status, WNOHANG, &usage)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waited = wait4(pid, &status, 0, &usage);
      ADD_FAILURE() << "velk3img was still running after " << kWallSeconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (waited != pid) ADD_FAILURE() << "velk3img could not be waited for";
  ending.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ending.peak_kib = usage.ru_maxrss;
  ending.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::ifstream in(errors, std::ios::binary);
  if (!in) ADD_FAILURE() << "the standard error of velk3img cannot be read";
  std::stringstream text;
  text << in.rdbuf();
  ending.error_output = text.str();
  std::error_code ec;
  fs::remove(errors, ec);
  return ending;
}

Bytes be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

Bytes png_chunk(const std::string& type, const Bytes& data) {
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(png_crc(type + data));
}

Bytes png_file(std::uint32_t width, std::uint32_t height, int depth, int colour, bool interlaced,
               const Bytes& before_data, const Bytes& zlib_data) {
  const Bytes header = be32(width) + be32(height) + static_cast<char>(depth) +
                       static_cast<char>(colour) + '\0' + '\0' +
                       static_cast<char>(interlaced ? 1 : 0);
  Bytes png = Bytes("\x89PNG\r\n\x1A\n", 8) + png_chunk("IHDR", header) + before_data;
  constexpr std::size_t kIdat = 1 << 16;
  for (std::size_t at = 0; at < zlib_data.size(); at += kIdat) {
    png += png_chunk("IDAT", zlib_data.substr(at, kIdat));
  }
  return png + png_chunk("IEND", "");
}

Bytes zlib_compressed(const Bytes& data) {
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  Bytes out(length, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &length,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                9) != Z_OK) {
    ADD_FAILURE() << "zlib failed";
    return {};
  }
  out.resize(length);
  return out;
}

// A 1 x 1 grey PNG whose compressed data goes on after its one row: zeros,
// a gigabyte of them to every megabyte of the file (a piece of deflate
// data that makes a mebibyte of zeros out of the zeros before it, over and
// over), then a proper end.
Bytes png_with_data_after_its_row(int mebibytes_of_file) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  const Bytes zeros(1 << 20, '\0');
  auto piece = [&](const Bytes& in, int flush) {
    Bytes out(deflateBound(&z, static_cast<uLong>(in.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    (void)deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  const Bytes first = piece(zeros, Z_SYNC_FLUSH);  // the row (filter 0, pixel 0) and more zeros
  const Bytes again = piece(zeros, Z_SYNC_FLUSH);  // refers to zeros only
  const Bytes end = piece("", Z_FINISH);
  deflateEnd(&z);
  Bytes raw = first;
  std::size_t repeats = 0;
  while (raw.size() < static_cast<std::size_t>(mebibytes_of_file) << 20) raw += again, ++repeats;
  uLong adler = adler32(0, nullptr, 0);
  const uLong adler_mib =
      adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.data()),
              static_cast<uInt>(zeros.size()));
  for (std::size_t i = 0; i < repeats + 2; ++i) adler = adler32_combine(adler, adler_mib, 1 << 20);
  return png_file(1, 1, 8, 0, false, "",
                  Bytes("\x78\xDA", 2) + raw + end + be32(static_cast<std::uint32_t>(adler)));
}

// An interlaced 1-bit grey PNG of width x height, all black: a few
// kilobytes that hold the whole picture as four bytes a pixel.
Bytes interlaced_bilevel_png(std::uint32_t width, std::uint32_t height) {
  static constexpr int kStartX[] = {0, 4, 0, 2, 0, 1, 0}, kStartY[] = {0, 0, 4, 0, 2, 0, 1};
  static constexpr int kStepX[] = {8, 8, 4, 4, 2, 2, 1}, kStepY[] = {8, 8, 8, 4, 4, 2, 2};
  std::size_t raw = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const std::size_t w = (width - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass];
    const std::size_t h = (height - kStartY[pass] + kStepY[pass] - 1) / kStepY[pass];
    if (w > 0) raw += h * (1 + (w + 7) / 8);
  }
  return png_file(width, height, 1, 0, true, "", zlib_compressed(Bytes(raw, '\0')));
}

// A 1 x 1 PNG with an iCCP chunk whose profile says it is `length` bytes
// (the profile's header alone is there).
Bytes png_with_profile_of(std::uint32_t length) {
  const Bytes profile = be32(length) + Bytes(128, '\0');
  const Bytes iccp = Bytes("p\0\0", 3) + zlib_compressed(profile);
  return png_file(1, 1, 8, 0, false, png_chunk("iCCP", iccp), zlib_compressed(Bytes(2, '\0')));
}

Pixels grey_pixels(int width, int height) {
  Pixels p{width, height, {}};
  p.rgba.assign(static_cast<std::size_t>(width) * height * 4, 128);
  return p;
}

// WebP of a 1 x 1 picture through libwebpmux: as an animation frame on a
// canvas of width x height, or as a still with a chunk added.
Bytes webp_muxed(int canvas_width, int canvas_height, const char* fourcc, const Bytes& chunk) {
  const Bytes frame = encode_webp(grey_pixels(1, 1));
  WebPMux* mux = WebPMuxNew();
  const WebPData frame_data{reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()};
  bool good = mux != nullptr;
  if (canvas_width > 0) {
    WebPMuxFrameInfo info{};
    info.bitstream = frame_data;
    info.duration = 100;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = WEBP_MUX_NO_BLEND;
    const WebPMuxAnimParams params{0, 0};
    good = good && WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK &&
           WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK &&
           WebPMuxSetCanvasSize(mux, canvas_width, canvas_height) == WEBP_MUX_OK;
  } else {
    const WebPData data{reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()};
    good = good && WebPMuxSetImage(mux, &frame_data, 1) == WEBP_MUX_OK &&
           WebPMuxSetChunk(mux, fourcc, &data, 1) == WEBP_MUX_OK;
  }
  WebPData out{};
  good = good && WebPMuxAssemble(mux, &out) == WEBP_MUX_OK;
  Bytes bytes = good ? Bytes(reinterpret_cast<const char*>(out.bytes), out.size) : Bytes();
  WebPDataClear(&out);
  WebPMuxDelete(mux);
  if (!good) ADD_FAILURE() << "libwebpmux failed";
  return bytes;
}

// Entropy-coded bits of a JPEG scan, 0xFF bytes stuffed, the last byte
// padded with ones.
class ScanBits {
 public:
  void put(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      byte_ = static_cast<unsigned char>(byte_ << 1 | ((value >> i) & 1));
      if (++count_ == 8) flush_byte();
    }
  }
  Bytes finish() {
    while (count_ != 0) put(1, 1);
    return std::move(out_);
  }

 private:
  void flush_byte() {
    out_ += static_cast<char>(byte_);
    if (byte_ == 0xFF) out_ += '\0';
    byte_ = 0;
    count_ = 0;
  }
  Bytes out_;
  unsigned char byte_ = 0;
  int count_ = 0;
};

Bytes be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// A progressive grey JPEG of width x height (multiples of 8, blocks a
// multiple of 16384) holding `scans` valid scans of nothing but zeros: the
// DC, then coefficient after coefficient its first scan and ten
// refinements. Each scan is a pass over every block, and a few bytes
// long: a run of 16384 empty blocks is one code.
Bytes progressive_jpeg_of_scans(unsigned width, unsigned height, int scans) {
  const std::size_t blocks = std::size_t{width / 8} * (height / 8);
  Bytes jpeg("\xFF\xD8", 2);
  jpeg += Bytes("\xFF\xDB", 2) + be16(67) + '\0' + Bytes(64, '\x01');
  jpeg += Bytes("\xFF\xC2", 2) + be16(11) + '\x08' + be16(height) + be16(width) + '\x01' + '\x01' +
          '\x11' + '\0';
  // One code each, "0": the DC difference 0, and a run of 2^14 empty blocks.
  const Bytes one_code_of_length_1 = Bytes(1, '\x01') + Bytes(15, '\0');
  jpeg += Bytes("\xFF\xC4", 2) + be16(2 + 2 * 18) + '\x00' + one_code_of_length_1 + '\x00' +
          '\x10' + one_code_of_length_1 + '\xE0';
  auto scan = [&](int ss, int se, int ah, int al, const Bytes& data) {
    jpeg += Bytes("\xFF\xDA", 2) + be16(8) + '\x01' + '\x01' + '\x00' + static_cast<char>(ss) +
            static_cast<char>(se) + static_cast<char>(ah << 4 | al) + data;
  };
  ScanBits dc;
  for (std::size_t b = 0; b < blocks; ++b) dc.put(0, 1);
  scan(0, 0, 0, 0, dc.finish());
  ScanBits runs;
  for (std::size_t b = 0; b < blocks; b += 16384) runs.put(0, 15);
  const Bytes empty = runs.finish();
  for (int n = 1, k = 1; n < scans && k < 64; ++k) {
    for (int al = 10; al >= 0 && n < scans; --al, ++n) scan(k, k, al == 10 ? 0 : al + 1, al, empty);
  }
  return jpeg + Bytes("\xFF\xD9", 2);
}

// The first source DS1 chip image of the boards' table, and its partner.
const ChipImageName& first_ds1() { return chip_image_names()[0]; }
const ChipImageName& first_ds2() { return chip_image_names()[1]; }

std::uintmax_t longest_firmware() {
  std::uintmax_t longest = picture_file_length;
  for (const BoardVariant* board : boards()) {
    longest = std::max<std::uintmax_t>(longest, board->emulator_image_length());
  }
  return longest;
}

void make_fifo(const ScratchFolder& folder, const std::string& name) {
  if (mkfifo((folder / name).c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << name;
}

void link_to_dev_zero(const ScratchFolder& folder, const std::string& name) {
  std::error_code ec;
  fs::create_symlink("/dev/zero", folder / name, ec);
  if (ec) ADD_FAILURE() << "symlink " << name << ": " << ec.message();
}

const Bytes kPictureFile(picture_file_length, '\0');
const Bytes kPalette = [] {
  Bytes p;
  for (int i = 0; i < 16; ++i) p += "0000\n";
  return p;
}();

struct Crafted {
  const char* title;
  std::function<void(const ScratchFolder&)> make;  // the files, in the folder
  std::vector<std::string> arguments;
  int status;
  std::string said;  // in standard error (English)
  Limits limits = {};
};

void PrintTo(const Crafted& c, std::ostream* out) { *out << c.title; }

class CraftedInput : public ::testing::TestWithParam<Crafted> {};

TEST_P(CraftedInput, EndsAsItShouldWithinTheBounds) {
  const Crafted& c = GetParam();
  ScratchFolder folder;
  c.make(folder);
  fs::create_directory(folder / "out");
  const Ending e = run_bounded(folder.path(), c.arguments, c.limits);
  std::cout << "[ figures  ] " << c.title << ": status " << e.status << ", peak " << e.peak_kib
            << " KiB, CPU " << e.cpu_seconds << " s\n";
  EXPECT_EQ(e.status, c.status) << e.error_output;
  EXPECT_NE(e.error_output.find(c.said), std::string::npos) << e.error_output;
  if (c.status == 0) {
    EXPECT_TRUE(fs::exists(folder / "out" / "ris1.bin"));
  } else {
    EXPECT_TRUE(fs::is_empty(folder / "out"));
  }
}

auto file(const std::string& name, std::function<Bytes()> bytes) {
  return [name, bytes](const ScratchFolder& folder) { folder.write(name, bytes()); };
}

const std::vector<std::string> kImport = {"import", "picture", "-o", "out"};

INSTANTIATE_TEST_SUITE_P(
    Velk3img, CraftedInput,
    ::testing::Values(
        // A gigabyte of compressed zeros after the picture's one row (4 MB
        // of file): never inflated, the picture is imported.
        Crafted{"PngWithDataAfterItsLastRow",
                file("picture", [] { return png_with_data_after_its_row(4); }), kImport, 0, ""},
        Crafted{"AnimatedWebpOnA10000x10000Canvas",
                file("picture", [] { return webp_muxed(10000, 10000, nullptr, ""); }), kImport, 1,
                "picture: the WebP animation's canvas is 10000 x 10000 pixels; velk3img takes "
                "animations of 5 megapixels at most"},
        Crafted{"WebpWithA5MibColourProfile",
                file("picture", [] { return webp_muxed(0, 0, "ICCP", Bytes(5 << 20, 'p')); }),
                kImport, 1,
                "picture: the picture's colour profile is 5120 KiB; velk3img takes profiles of "
                "4096 KiB at most"},
        Crafted{"WebpWith2MibOfExif",
                file("picture", [] { return webp_muxed(0, 0, "EXIF", Bytes(2 << 20, 'e')); }),
                kImport, 1, "picture: the picture's EXIF data is 2048 KiB, more than the 1024 KiB"},
        Crafted{"PngWhoseProfileSays5Mib",
                file("picture", [] { return png_with_profile_of(5 << 20); }), kImport, 1,
                "picture: the picture's colour profile is 5120 KiB"},
        // 442368 blocks, whose coefficients fit the memory bound, in 694
        // scans: refused at the 101st, after the worst a file can take.
        Crafted{"ProgressiveJpegOf694Scans",
                file("picture", [] { return progressive_jpeg_of_scans(4096, 6912, 694); }), kImport,
                1, "picture: the JPEG data is damaged: more than 100 scans"},
        Crafted{"InterlacedBilevelPngOf100Megapixels",
                file("picture", [] { return interlaced_bilevel_png(10000, 10000); }), kImport, 1,
                "picture: the PNG picture is 10000 x 10000 pixels and has to be decoded whole"},
        Crafted{"ImportOfAFifo", [](const ScratchFolder& f) { make_fifo(f, "picture"); }, kImport,
                1, "picture: not a file but a device, a pipe or a socket"},
        Crafted{"ImportOfDevZero", [](const ScratchFolder& f) { link_to_dev_zero(f, "picture"); },
                kImport, 1, "picture: not a file but a device, a pipe or a socket"},
        Crafted{"ShowWithAPaletteThatIsDevZero",
                [](const ScratchFolder& f) {
                  f.write("ris1.bin", kPictureFile);
                  link_to_dev_zero(f, "ris1.palette");
                },
                {"show", "ris1.bin", "-o", "out/p.png"},
                1,
                "ris1.palette: not a file but a device, a pipe or a socket"},
        Crafted{"ShowWithAPaletteThatIsAFifo",
                [](const ScratchFolder& f) {
                  f.write("ris1.bin", kPictureFile);
                  make_fifo(f, "ris1.palette");
                },
                {"show", "ris1.bin", "-o", "out/p.png"},
                1,
                "ris1.palette: not a file but a device, a pipe or a socket"},
        Crafted{"ShowWithAPaletteFileTooLong",
                [](const ScratchFolder& f) {
                  f.write("ris1.bin", kPictureFile);
                  f.write("ris1.palette", kPalette + kPalette);
                },
                {"show", "ris1.bin", "-o", "out/p.png"},
                1,
                "ris1.palette: 160 bytes, longer than a palette file can be (96 bytes at most)"},
        Crafted{"ExtractWithAPartnerThatIsAFifo",
                [](const ScratchFolder& f) {
                  f.write(first_ds1().name, Bytes(first_ds1().board->chip_image_length, '\0'));
                  make_fifo(f, first_ds2().name);
                },
                {"extract", first_ds1().name, "-o", "out"},
                1,
                std::string(first_ds2().name) + ": not a file but a device, a pipe or a socket"},
        Crafted{"ExtractOfAFifo",
                [](const ScratchFolder& f) { make_fifo(f, "velk3.bin"); },
                {"extract", "velk3.bin", "-o", "out"},
                1,
                "velk3.bin: not a file but a device, a pipe or a socket"},
        Crafted{"ExtractOfAChipImageLongerThanAnyFirmware",
                [](const ScratchFolder& f) {
                  f.write(first_ds1().name, Bytes(longest_firmware() + 1, '\0'));
                },
                {"extract", first_ds1().name, "-o", "out"},
                1,
                std::string(first_ds1().name) + ": " + std::to_string(longest_firmware() + 1) +
                    " bytes, longer than any chip image or velk3.bin (" +
                    std::to_string(longest_firmware()) + " bytes at most)"},
        Crafted{"KeysWithAPaletteThatIsDevZero",
                [](const ScratchFolder& f) {
                  f.write(first_ds1().name, "");
                  f.write("ris1.bin", kPictureFile);
                  link_to_dev_zero(f, "ris1.palette");
                },
                {"keys", ".", "-o", "out/keys"},
                1,
                "ris1.palette: not a file but a device, a pipe or a socket"},
        // A full disk as the system says it to a program over its file size
        // limit: the write fails, and velk3img says so with status 1.
        Crafted{"ImportOntoAFullDisk",
                file("picture", [] { return encode_png(grey_pixels(64, 48)); }), kImport, 1,
                "cannot be written: File too large", Limits{.file_size = 4096}}),
    [](const auto& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace velk::test
