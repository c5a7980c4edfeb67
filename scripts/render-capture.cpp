// Renders what `tmux capture-pane -p -e` prints (text with SGR colours) to a
// PNG with a PSF1 console font, for pictures of real terminal screens.
//   render-capture FONT.psf.gz COLS ROWS OUT.png < capture.txt
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Rgb { std::uint8_t r, g, b; };

// bits holds height bytes per glyph, top row first, one byte for 8 pixels; index leads from a code
// point to its glyph number.
struct Font {
  int height = 16, glyphs = 256;
  std::vector<std::uint8_t> bits;
  std::map<char32_t, int> index;
};

// Unpacks the whole file into memory, then takes it apart: a 4-byte header, the glyph bitmaps and,
// if the mode says so, a table of code points. gzread passes plain files through, so the font need
// not be compressed.
bool LoadFont(const char* path, Font& f) {
  gzFile gz = gzopen(path, "rb");
  if (!gz) return false;
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  // The loop ends on 0 (end of file) and on a negative result (error) alike; the size check below
  // catches bitmaps that did not arrive in full.
  for (int n; (n = gzread(gz, buf, sizeof buf)) > 0;) data.insert(data.end(), buf, buf + n);
  gzclose(gz);
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04) return false;  // PSF1
  const int mode = data[2];
  f.height = data[3];
  f.glyphs = (mode & 1) ? 512 : 256;
  // The end of the bitmaps and the start of the table: 256 glyphs of 16 rows give 4 + 4096 = 4100.
  std::size_t at = 4 + std::size_t(f.glyphs * f.height);
  if (data.size() < at) return false;
  f.bits.assign(data.begin() + 4, data.begin() + long(at));
  if (mode & 2) {  // unicode table: per glyph, code points up to 0xFFFF
    for (int g = 0; g < f.glyphs && at + 1 < data.size(); ++g) {
      bool inSequence = false;
      for (; at + 1 < data.size(); at += 2) {
        unsigned u = data[at] | data[at + 1] << 8;
        if (u == 0xFFFF) { at += 2; break; }
        // After 0xFFFE come sequences of several code points for one glyph, which a map of single
        // characters cannot hold, so they are skipped up to the glyph's 0xFFFF. emplace keeps the
        // first glyph when a code point occurs twice.
        if (u == 0xFFFE) inSequence = true;
        else if (!inSequence) f.index.emplace(char32_t(u), g);
      }
    }
  } else {
    // Without a table the glyph number is the code point, and only the first 256 can be reached.
    for (int g = 0; g < 256; ++g) f.index.emplace(char32_t(g), g);
  }
  return true;
}

// Takes 0 to 255: 16 base colours, a 6x6x6 cube, then 24 greys. For 208, n becomes 192, which
// gives the levels 5, 2, 0 and the colour 255, 135, 0.
Rgb Palette(int n) {
  static const Rgb base[16] = {{0, 0, 0},       {170, 0, 0},     {0, 170, 0},     {170, 85, 0},
                               {0, 0, 170},     {170, 0, 170},   {0, 170, 170},   {170, 170, 170},
                               {85, 85, 85},    {255, 85, 85},   {85, 255, 85},   {255, 255, 85},
                               {85, 85, 255},   {255, 85, 255},  {85, 255, 255},  {255, 255, 255}};
  if (n < 16) return base[n];
  if (n < 232) {
    n -= 16;
    auto level = [](int v) { return std::uint8_t(v ? 55 + v * 40 : 0); };
    return {level(n / 36), level(n / 6 % 6), level(n % 6)};
  }
  std::uint8_t grey = std::uint8_t(8 + (n - 232) * 10);
  return {grey, grey, grey};
}

struct Pen {
  Rgb fg{170, 170, 170}, bg{0, 0, 0};
  bool bold = false, reverse = false, fgSet = false;
  // Palette number of the foreground, which lets bold pick the bright variant; -1 after a 38
  // colour.
  int fgIndex = 7;
};

void ApplySgr(const std::vector<int>& p, Pen& pen) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) pen = Pen{};
    else if (v == 1) pen.bold = true;
    else if (v == 22) pen.bold = false;
    else if (v == 7) pen.reverse = true;
    else if (v == 27) pen.reverse = false;
    else if (v >= 30 && v <= 37) pen.fg = Palette(pen.fgIndex = v - 30);
    else if (v >= 90 && v <= 97) pen.fg = Palette(pen.fgIndex = v - 90 + 8);
    else if (v == 39) pen.fg = Palette(pen.fgIndex = 7);
    else if (v >= 40 && v <= 47) pen.bg = Palette(v - 40);
    else if (v >= 100 && v <= 107) pen.bg = Palette(v - 100 + 8);
    else if (v == 49) pen.bg = {0, 0, 0};
    else if ((v == 38 || v == 48) && i + 1 < p.size()) {
      Rgb c{};
      // The mask keeps the index within Palette's range. i stops on the last parameter used, as
      // the loop's own ++i steps past it.
      if (p[i + 1] == 5 && i + 2 < p.size()) { c = Palette(p[i + 2] & 255); i += 2; }
      else if (p[i + 1] == 2 && i + 4 < p.size()) { c = {std::uint8_t(p[i + 2]), std::uint8_t(p[i + 3]), std::uint8_t(p[i + 4])}; i += 4; }
      (v == 38 ? pen.fg : pen.bg) = c;
      // Bold must not replace a colour chosen this way, even when its index is below 8.
      if (v == 38) pen.fgIndex = -1;
    }
  }
}

// Needs i < s.size() and moves it by at least one byte. The lead byte tells how many bytes follow:
// E2 94 80 gives n = 2, then 2, 0x94 and 0x2500. A stray continuation byte comes back as its own
// value, and a sequence cut off by the end of the line stops there.
char32_t NextChar(const std::string& s, std::size_t& i) {
  auto b = std::uint8_t(s[i++]);
  int n = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t c = n ? b & (0x3F >> n) : b;
  for (int k = 0; k < n && i < s.size(); ++k) c = (c << 6) | (std::uint8_t(s[i++]) & 0x3F);
  return c;
}

// Length and checksum are big-endian. The CRC covers type and data but not the length, which is
// why body is built apart.
void Chunk(std::string& png, const char* type, const std::string& data) {
  std::uint32_t len = std::uint32_t(data.size());
  for (int s = 24; s >= 0; s -= 8) png += char(len >> s & 255);
  std::string body = std::string(type, 4) + data;
  png += body;
  std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  for (int s = 24; s >= 0; s -= 8) png += char(crc >> s & 255);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: render-capture FONT.psf.gz COLS ROWS OUT.png < capture\n");
    return 2;
  }
  Font font;
  if (!LoadFont(argv[1], font)) { std::fprintf(stderr, "cannot read font %s\n", argv[1]); return 1; }
  const int cols = std::atoi(argv[2]), rows = std::atoi(argv[3]);
  const int cw = 8, ch = font.height, pad = 8;
  // 80 by 25 cells with a 16-row font give 656 by 416 pixels.
  const int width = cols * cw + 2 * pad, height = rows * ch + 2 * pad;
  std::vector<Rgb> img(std::size_t(width * height), Rgb{0, 0, 0});

  std::string line;
  Pen pen;  // capture-pane -e carries the pen on from row to row
  for (int row = 0; row < rows && std::getline(std::cin, line); ++row) {
    int col = 0;
    for (std::size_t i = 0; i < line.size() && col < cols;) {
      if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
        // The first letter ends the sequence. Without one the rest of the row is dropped; with one
        // other than m the sequence is skipped.
        std::size_t end = line.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') {
          std::vector<int> params;
          std::string num;
          for (std::size_t k = i + 2; k <= end; ++k) {
            // An empty parameter counts as 0, so ESC[m passes a single 0 and resets the pen. The
            // final letter closes the last parameter.
            if (line[k] == ';' || line[k] == ':' || k == end) { params.push_back(num.empty() ? 0 : std::atoi(num.c_str())); num.clear(); }
            else num += line[k];
          }
          ApplySgr(params, pen);
        }
        i = end + 1;
        continue;
      }
      char32_t c = NextChar(line, i);
      auto it = font.index.find(c);
      // Characters the font lacks are drawn as a question mark, or as glyph 0 if that is missing
      // too.
      int glyph = it != font.index.end() ? it->second : font.index.count(U'?') ? font.index[U'?'] : 0;
      Rgb fg = pen.fg, bg = pen.bg;
      // Brightening comes before the swap, so reversed bold text gets the bright colour as its
      // background.
      if (pen.bold && pen.fgIndex >= 0 && pen.fgIndex < 8) fg = Palette(pen.fgIndex + 8);
      if (pen.reverse) std::swap(fg, bg);
      for (int y = 0; y < ch; ++y) {
        std::uint8_t bits = font.bits[std::size_t(glyph * ch + y)];
        for (int x = 0; x < cw; ++x)
          img[std::size_t((pad + row * ch + y) * width + pad + col * cw + x)] = (bits & (0x80 >> x)) ? fg : bg;
      }
      ++col;
    }
  }

  std::string raw;
  raw.reserve(std::size_t(height * (width * 3 + 1)));
  for (int y = 0; y < height; ++y) {
    // PNG wants a filter type before each row of pixels; 0 means unfiltered. This is the extra
    // byte per row in the reserve above.
    raw += '\0';
    for (int x = 0; x < width; ++x) {
      const Rgb& p = img[std::size_t(y * width + x)];
      raw += char(p.r); raw += char(p.g); raw += char(p.b);
    }
  }
  // zlen goes in as the room available and comes out as the size used, to which z is then cut.
  uLongf zlen = compressBound(uLong(raw.size()));
  std::string z(zlen, '\0');
  compress2(reinterpret_cast<Bytef*>(&z[0]), &zlen, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
  z.resize(zlen);
  std::string png = "\x89PNG\r\n\x1a\n", ihdr;
  for (int v : {width, height})
    for (int s = 24; s >= 0; s -= 8) ihdr += char(v >> s & 255);
  // The explicit length is needed because the literal contains zero bytes, at which the string
  // would otherwise end.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  Chunk(png, "IHDR", ihdr);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  std::FILE* out = std::fopen(argv[4], "wb");
  // Buffered data may fail to reach the disk only at fclose, so its result counts as well.
  if (!out || std::fwrite(png.data(), 1, png.size(), out) != png.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
