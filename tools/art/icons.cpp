// mkicons: the desktop icons, the hero's standing pose as the game draws it, written as
// RGBA PNG files of the sizes a desktop asks for.
//   mkicons <output folder> <size>...   writes <size>.png for every size
// Allegro 4 writes no PNG, so the files are assembled here with zlib; the colour key of the
// sprites (palette index 0) becomes full transparency.
#include <allegro.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "art.h"
#include "paint.h"

namespace {

struct rgba_image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // w * h * 4, straight (not premultiplied) alpha
};

// The opaque part of a sprite as RGBA: the smallest rectangle that holds every pixel that is
// not the colour key.
rgba_image sprite_rgba(BITMAP* b, const PALETTE pal) {
    int x0 = b->w, y0 = b->h, x1 = -1, y1 = -1;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            if (art::get(b, x, y) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    rgba_image img;
    if (x1 < 0) return img;
    img.w = x1 - x0 + 1;
    img.h = y1 - y0 + 1;
    img.px.assign(size_t(img.w) * img.h * 4, 0);
    for (int y = 0; y < img.h; y++)
        for (int x = 0; x < img.w; x++) {
            const int i = art::get(b, x0 + x, y0 + y);
            if (i == 0) continue;
            uint8_t* p = &img.px[(size_t(y) * img.w + x) * 4];
            p[0] = uint8_t(pal[i].r * 255 / 63);  // 6-bit palette entries
            p[1] = uint8_t(pal[i].g * 255 / 63);
            p[2] = uint8_t(pal[i].b * 255 / 63);
            p[3] = 255;
        }
    return img;
}

// The sprite centred on a transparent square of `size` pixels. Where a whole-number scale
// fills most of the square, every sprite pixel becomes a k x k block (crisp pixel art);
// otherwise the sprite is resampled by area, colours weighted by their coverage.
rgba_image icon(const rgba_image& s, int size) {
    rgba_image out;
    out.w = out.h = size;
    out.px.assign(size_t(size) * size * 4, 0);
    const int longest = std::max(s.w, s.h);
    if (longest == 0) return out;
    const int room = size - std::max(1, size / 16) * 2;  // a small margin on every side
    const int k = room / longest;
    if (k >= 1 && k * longest * 4 >= size * 3) {
        const int ox = (size - s.w * k) / 2, oy = (size - s.h * k) / 2;
        for (int y = 0; y < s.h * k; y++)
            for (int x = 0; x < s.w * k; x++) {
                const uint8_t* p = &s.px[(size_t(y / k) * s.w + x / k) * 4];
                std::copy(p, p + 4, &out.px[(size_t(oy + y) * size + ox + x) * 4]);
            }
        return out;
    }
    const double scale = double(room) / longest;  // target pixels per sprite pixel
    const double tw = s.w * scale, th = s.h * scale;
    const double ox = (size - tw) / 2, oy = (size - th) / 2;
    for (int ty = 0; ty < size; ty++)
        for (int tx = 0; tx < size; tx++) {
            // The target pixel's square in sprite coordinates.
            const double sx0 = (tx - ox) / scale, sx1 = (tx + 1 - ox) / scale;
            const double sy0 = (ty - oy) / scale, sy1 = (ty + 1 - oy) / scale;
            double acc[4] = {0, 0, 0, 0}, area = 0;
            for (int sy = std::max(0, int(sy0)); sy < std::min(s.h, int(sy1) + 1); sy++)
                for (int sx = std::max(0, int(sx0)); sx < std::min(s.w, int(sx1) + 1); sx++) {
                    const double cover = std::max(0.0, std::min(sx1, sx + 1.0) - std::max(sx0, double(sx))) *
                                         std::max(0.0, std::min(sy1, sy + 1.0) - std::max(sy0, double(sy)));
                    if (cover <= 0) continue;
                    const uint8_t* p = &s.px[(size_t(sy) * s.w + sx) * 4];
                    const double a = p[3] / 255.0 * cover;
                    for (int c = 0; c < 3; c++) acc[c] += p[c] * a;
                    acc[3] += a;
                    area += cover;
                }
            const double pixel_area = (sx1 - sx0) * (sy1 - sy0);
            if (area <= 0 || acc[3] <= 0) continue;
            uint8_t* q = &out.px[(size_t(ty) * size + tx) * 4];
            for (int c = 0; c < 3; c++) q[c] = uint8_t(std::min(255.0, acc[c] / acc[3] + 0.5));
            q[3] = uint8_t(std::min(255.0, acc[3] / pixel_area * 255.0 + 0.5));
        }
    return out;
}

void put_be32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

void chunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
    put_be32(file, uint32_t(data.size()));
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, &file[start], uInt(file.size() - start));
    put_be32(file, uint32_t(crc));
}

// An 8-bit RGBA PNG: every row filtered with "none", the whole image in one IDAT chunk.
bool write_png(const rgba_image& img, const std::string& path) {
    std::vector<uint8_t> raw;
    raw.reserve(size_t(img.h) * (img.w * 4 + 1));
    for (int y = 0; y < img.h; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), &img.px[size_t(y) * img.w * 4], &img.px[size_t(y + 1) * img.w * 4]);
    }
    uLongf packed_size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
    packed.resize(packed_size);

    std::vector<uint8_t> header;
    put_be32(header, uint32_t(img.w));
    put_be32(header, uint32_t(img.h));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace

    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> file(signature, signature + 8);
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mkicons <output folder> <size>...\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "mkicons: cannot start Allegro\n");
        return 1;
    }
    set_color_depth(8);
    PALETTE pal;
    art::make_palette(pal);

    BITMAP* hero = art::draw_actor(0);  // the standing pose, facing right
    const rgba_image sprite = sprite_rgba(hero, pal);
    destroy_bitmap(hero);
    if (sprite.w == 0) {
        std::fprintf(stderr, "mkicons: the hero sprite is empty\n");
        return 1;
    }

    const std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    bool ok = true;
    for (int i = 2; i < argc; i++) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "mkicons: bad size %s\n", argv[i]);
            return 2;
        }
        const std::string path = out + "/" + std::to_string(size) + ".png";
        if (!write_png(icon(sprite, size), path)) {
            std::fprintf(stderr, "mkicons: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
