// Writes the demo folder: a chip pair of the AT29C010 variant that is
// plainly not a real firmware (it says so in its first bytes, and the rest is
// a counting pattern holding every byte value, 0x00, 0x0D, 0x0A, 0x1A and
// 0xFF among them).
//
//   make_demo FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "rewrite/chip_pair_layout.h"

namespace {

bool write_chip_image(const std::filesystem::path& path, unsigned seed, const char* label) {
  std::FILE* out = std::fopen(path.string().c_str(), "wb");
  if (out == nullptr) return false;
  const std::string text = std::string("velk3ris demo chip image ") + label +
                           ", not a firmware: do not burn it into a chip. ";
  for (std::uint32_t i = 0; i < velk::at29c010.chip_image_length; ++i) {
    const int byte = i < text.size() ? static_cast<unsigned char>(text[i])
                                     : static_cast<int>((i * 7 + seed) & 0xFF);
    std::fputc(byte, out);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!write_chip_image(folder / velk::at29c010.ds1_source, 1, "DS1") ||
      !write_chip_image(folder / velk::at29c010.ds2_source, 2, "DS2")) {
    std::fprintf(stderr, "make_demo: cannot write into %s\n", folder.string().c_str());
    return 1;
  }
  return 0;
}
