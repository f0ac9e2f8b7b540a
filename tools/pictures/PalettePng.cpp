/*
 * Turns an RGBA picture into an indexed PNG of at most 256 colours. Quantise counts the distinct
 * colours and either keeps them exactly or reduces them with MedianCut and Refine, then maps
 * pixels to palette entries through Nearest while spreading the rounding error. WritePalettePng
 * takes that palette and index, filters the rows in two ways, deflates both and keeps the smaller
 * stream. Chunk appends each piece to one byte buffer, and the file is opened only after the whole
 * PNG has been built in memory.
 */
#include "tools/pictures/PalettePng.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_map>

namespace pictures {

namespace {

using Rgba = std::array<std::uint8_t, 4>;

constexpr int kDitherReach = 16;  // largest channel error that is dithered away

// One distinct colour and the number of pixels that have it. The count is the weight in every mean
// and split below, so a colour that fills the sky pulls harder than a single stray pixel.
struct Entry {
  Rgba colour;
  std::uint32_t count;
};

// Packs the channels with red in the top byte and alpha in the lowest, so equal keys mean equal
// colours and sorting by key gives one fixed order. Quantise unpacks the same layout.
std::uint32_t Key(const Rgba& c) { return std::uint32_t(c[0]) << 24 | c[1] << 16 | c[2] << 8 | c[3]; }

int Distance(const Rgba& a, const Rgba& b) {
  int d = 0;
  for (int k = 0; k < 4; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
  return d;
}

// Returns the index of the closest entry by squared distance over all four channels, alpha
// included. The search stops at an exact match, and on a tie the lower index wins, which keeps the
// result repeatable.
int Nearest(const std::vector<Rgba>& palette, const Rgba& c) {
  int best = 0, bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < palette.size() && bestDistance > 0; ++i) {
    const int d = Distance(palette[i], c);
    if (d < bestDistance) best = static_cast<int>(i), bestDistance = d;
  }
  return best;
}

// A box of the median cut: a run of `colours` and its widest channel.
struct Box {
  // Half-open range into the colours array: `end` is one past the last entry, so neighbouring
  // boxes share a boundary without sharing a colour.
  size_t begin, end;
  int channel = 0, range = 0;
};

void Measure(const std::vector<Entry>& colours, Box& box) {
  Rgba lo{255, 255, 255, 255}, hi{0, 0, 0, 0};
  for (size_t i = box.begin; i < box.end; ++i)
    for (int k = 0; k < 4; ++k) {
      lo[k] = std::min(lo[k], colours[i].colour[k]);
      hi[k] = std::max(hi[k], colours[i].colour[k]);
    }
  // Starting below zero lets the first channel always be taken, even when a box holds a single
  // colour and every range is 0. On a tie the earlier channel stays.
  box.range = -1;
  for (int k = 0; k < 4; ++k)
    if (hi[k] - lo[k] > box.range) box.range = hi[k] - lo[k], box.channel = k;
}

// Splits the box with the widest channel until there are `size` boxes or none can be split, then
// returns each box's weighted mean. The boxes are ranges into `colours`, which is reordered in
// place; a sort stays inside its own box, so the other ranges remain valid.
std::vector<Rgba> MedianCut(std::vector<Entry>& colours, size_t size) {
  std::vector<Box> boxes{{0, colours.size()}};
  Measure(colours, boxes[0]);
  while (boxes.size() < size) {
    auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.range < b.range; });
    // A range of 0 means that even the widest box holds just one distinct colour, so nothing is
    // left to split. Past this check a box has at least two entries, which the split below relies
    // on.
    if (widest->range <= 0) break;
    Box box = *widest;
    const int k = box.channel;
    std::sort(colours.begin() + box.begin, colours.begin() + box.end,
              [k](const Entry& a, const Entry& b) { return a.colour[k] != b.colour[k] ? a.colour[k] < b.colour[k] : Key(a.colour) < Key(b.colour); });
    // Split where half of the box's pixels lie on each side, keeping both sides non-empty.
    std::uint64_t total = 0, seen = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += colours[i].count;
    size_t split = box.begin + 1;
    // Stopping one short of the end leaves the last entry for the high side. With counts 1, 1, 6
    // the total is 8; the running sum reaches only 2, so the split falls after the second entry.
    // With 5, 1, 1, 1 it falls after the first, as 5 * 2 >= 8.
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += colours[i].count;
      split = i + 1;
      if (seen * 2 >= total) break;
    }
    Box low{box.begin, split}, high{split, box.end};
    Measure(colours, low);
    Measure(colours, high);
    *widest = low;
    // Growing the vector can invalidate `widest`, so the low half has to be stored through it
    // before this push.
    boxes.push_back(high);
  }
  std::vector<Rgba> palette;
  for (const Box& box : boxes) {
    std::uint64_t sum[4] = {}, n = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      for (int k = 0; k < 4; ++k) sum[k] += std::uint64_t(colours[i].colour[k]) * colours[i].count;
      n += colours[i].count;
    }
    Rgba mean;
    // Adding half the divisor rounds to the nearest value instead of down. The count cannot be 0
    // because no split leaves a box empty.
    for (int k = 0; k < 4; ++k) mean[k] = static_cast<std::uint8_t>((sum[k] + n / 2) / n);
    palette.push_back(mean);
  }
  return palette;
}

// Moves each entry to the mean of the colours nearest to it.
void Refine(const std::vector<Entry>& colours, std::vector<Rgba>& palette, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    // Four channel sums and, in the fifth slot, the pixel count they are divided by. An entry that
    // attracts no colour keeps its old value, which also avoids dividing by zero.
    std::vector<std::array<std::uint64_t, 5>> sums(palette.size(), {0, 0, 0, 0, 0});
    for (const Entry& e : colours) {
      auto& s = sums[Nearest(palette, e.colour)];
      for (int k = 0; k < 4; ++k) s[k] += std::uint64_t(e.colour[k]) * e.count;
      s[4] += e.count;
    }
    for (size_t i = 0; i < palette.size(); ++i)
      if (sums[i][4] > 0)
        for (int k = 0; k < 4; ++k) palette[i][k] = static_cast<std::uint8_t>((sums[i][k] + sums[i][4] / 2) / sums[i][4]);
  }
}

// PNG's Paeth predictor: of left, up and upper left, the one closest to a + b - c. Ties must
// resolve in the order a, b, c, because the decoder repeats this choice. For a = 10, b = 20, c =
// 10 the estimate is 20, so b is returned.
std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The rows with each row's filter byte: every row unfiltered, or each row with the filter
// whose output sums smallest (the usual guess); `adaptive` picks.
std::vector<std::uint8_t> Filtered(const std::vector<std::uint8_t>& index, int width, int height, bool adaptive) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<size_t>(width + 1) * height);
  std::vector<std::uint8_t> zero(width, 0), row(width), best(width);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* cur = &index[static_cast<size_t>(y) * width];
    // The row above the first one counts as all zeros, as the PNG format defines it.
    const std::uint8_t* up = y > 0 ? cur - width : zero.data();
    int bestFilter = 0;
    std::copy(cur, cur + width, best.begin());
    if (adaptive) {
      long bestSum = std::numeric_limits<long>::max();
      for (int f = 0; f < 5; ++f) {
        long sum = 0;
        for (int x = 0; x < width; ++x) {
          const int a = x > 0 ? cur[x - 1] : 0, b = up[x], c = x > 0 ? up[x - 1] : 0;
          const int predicted = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : Paeth(a, b, c);
          row[x] = static_cast<std::uint8_t>(cur[x] - predicted);
          // The byte is read as a signed difference, so 255 counts as 1 and not as 255. Small
          // steps down then cost as little as small steps up.
          sum += row[x] < 128 ? row[x] : 256 - row[x];
        }
        if (sum < bestSum) bestSum = sum, bestFilter = f, best = row;
      }
    }
    out.push_back(static_cast<std::uint8_t>(bestFilter));
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

// The smallest deflate of `raw` among zlib's strategies at level 9.
std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> smallest;
  for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
    z_stream z{};
    // A strategy that fails is skipped, so an empty result means that neither of them worked.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15, 9, strategy) != Z_OK) continue;
    // deflateBound gives the worst-case size, so one call with Z_FINISH can complete the stream
    // without a loop to grow the buffer.
    std::vector<std::uint8_t> out(deflateBound(&z, raw.size()));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out.resize(z.total_out);
    deflateEnd(&z);
    if (done && (smallest.empty() || out.size() < smallest.size())) smallest = std::move(out);
  }
  return smallest;
}

// Appends one PNG chunk: length, four-letter type, body and checksum, with both numbers most
// significant byte first. The length counts the body alone, while the checksum covers the type and
// the body, hence `start` is taken after the length.
void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& body) {
  const std::uint32_t n = static_cast<std::uint32_t>(body.size());
  for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(n >> s));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  const uLong crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
  for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<std::uint8_t>(crc >> s));
}

}  // namespace

Indexed Quantise(const std::vector<std::uint8_t>& rgba, int width) {
  const size_t pixels = rgba.size() / 4;
  std::vector<Rgba> px(pixels);
  std::unordered_map<std::uint32_t, std::uint32_t> counts;
  for (size_t i = 0; i < pixels; ++i) {
    Rgba c{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
    // Colours hidden under zero alpha would otherwise use up palette entries and skew the means,
    // though nobody sees them.
    if (c[3] == 0) c = {0, 0, 0, 0};
    px[i] = c;
    ++counts[Key(c)];
  }
  std::vector<Entry> colours;
  colours.reserve(counts.size());
  for (const auto& [key, count] : counts)
    colours.push_back({{std::uint8_t(key >> 24), std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)}, count});
  // Same picture, same palette: the map's order is not to be relied on.
  std::sort(colours.begin(), colours.end(), [](const Entry& a, const Entry& b) { return Key(a.colour) < Key(b.colour); });

  Indexed out;
  out.index.resize(pixels);
  // Few enough colours for one entry each, so the index reproduces the picture without loss and
  // needs no dithering.
  if (colours.size() <= 256) {
    std::unordered_map<std::uint32_t, std::uint8_t> entry;
    for (const Entry& e : colours) {
      entry[Key(e.colour)] = static_cast<std::uint8_t>(out.palette.size());
      out.palette.push_back(e.colour);
    }
    for (size_t i = 0; i < pixels; ++i) out.index[i] = entry[Key(px[i])];
    return out;
  }
  out.palette = MedianCut(colours, 256);
  Refine(colours, out.palette, 4);
  // Floyd-Steinberg: each pixel's error goes on to its neighbours, so smooth gradients (a
  // sky, a see-through bubble) dither instead of banding. See-through pixels stay clean.
  const int height = static_cast<int>(pixels / width);
  std::vector<std::array<float, 4>> error(pixels, {0, 0, 0, 0});
  const int clear = Nearest(out.palette, {0, 0, 0, 0});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      // The shortcut needs an entry that is itself fully see-through. Error that reached such a
      // pixel from its neighbours is dropped here, neither shown nor passed on.
      if (px[i][3] == 0 && out.palette[clear][3] == 0) {
        out.index[i] = static_cast<std::uint8_t>(clear);
        continue;
      }
      Rgba wanted;
      for (int k = 0; k < 4; ++k) wanted[k] = static_cast<std::uint8_t>(std::clamp(std::lround(px[i][k] + error[i][k]), 0L, 255L));
      const int n = Nearest(out.palette, wanted);
      out.index[i] = static_cast<std::uint8_t>(n);
      // A colour the palette lies far from is left as it is: spreading a large error only
      // speckles a small bright object.
      int far = 0;
      for (int k = 0; k < 4; ++k) far = std::max(far, std::abs(int(wanted[k]) - int(out.palette[n][k])));
      // An error of 16 in the worst channel is still spread; at 17 the whole pixel's error is
      // discarded.
      if (far > kDitherReach) continue;
      for (int k = 0; k < 4; ++k) {
        const float e = float(wanted[k]) - float(out.palette[n][k]);
        // The weights add up to 16/16 and go only to pixels not yet visited, right and below. An
        // error of 16 hands on 7, 3, 5 and 1; shares that would fall outside the picture are lost.
        if (x + 1 < width) error[i + 1][k] += e * 7 / 16;
        if (y + 1 < height) {
          if (x > 0) error[i + width - 1][k] += e * 3 / 16;
          error[i + width][k] += e * 5 / 16;
          if (x + 1 < width) error[i + width + 1][k] += e * 1 / 16;
        }
      }
    }
  return out;
}

bool WritePalettePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  const Indexed picture = Quantise(rgba, width);
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  for (int v : {width, height})
    for (int s = 24; s >= 0; s -= 8) header.push_back(static_cast<std::uint8_t>(v >> s));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indices, deflate, no interlace
  Chunk(png, "IHDR", header);
  std::vector<std::uint8_t> colours, alphas;
  bool seeThrough = false;
  for (const Rgba& c : picture.palette) {
    colours.insert(colours.end(), c.begin(), c.begin() + 3);
    alphas.push_back(c[3]);
    seeThrough |= c[3] < 255;
  }
  Chunk(png, "PLTE", colours);
  // tRNS holds one alpha per palette entry in the same order, and must stand between PLTE and
  // IDAT. Without it a reader takes every entry as opaque, so an opaque picture saves the bytes.
  if (seeThrough) Chunk(png, "tRNS", alphas);
  std::vector<std::uint8_t> plain = Deflated(Filtered(picture.index, width, height, false));
  std::vector<std::uint8_t> adaptive = Deflated(Filtered(picture.index, width, height, true));
  if (plain.empty() && adaptive.empty()) {
    std::fprintf(stderr, "picturegen: zlib could not deflate %s\n", path.c_str());
    return false;
  }
  // Adaptive filtering often does not pay off on palette indices, where neighbouring numbers need
  // not be similar colours, so both are tried. On equal sizes the unfiltered rows win.
  Chunk(png, "IDAT", plain.empty() || (!adaptive.empty() && adaptive.size() < plain.size()) ? adaptive : plain);
  Chunk(png, "IEND", {});

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // The stream buffers its output, so a failed open or a full disk may show only once it is
  // flushed.
  if (!file.flush()) {
    std::fprintf(stderr, "picturegen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace pictures
