// Draws the program's pictures: the application icon (16, 32, 48 and 256 pixels, 32 bpp with alpha),
// the 256 x 128 logo bitmap and the same logo at twice the size for scaled displays (24 bpp,
// bottom-up). Deterministic, so the committed files can be checked.
//
// Usage: make_images ICON_PATH BITMAP_PATH BITMAP_2X_PATH
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

// A picture with the origin at the top left, y growing downwards.
struct Canvas {
    int width, height;
    std::vector<Rgba> pixels;
    Canvas(int w, int h) : width(w), height(h), pixels((size_t)w * h, Rgba{0, 0, 0, 0}) {}
    void Blend(int x, int y, Rgba c, double coverage)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
        if (coverage > 1) coverage = 1;
        Rgba& p = pixels[(size_t)y * width + x];
        double alpha = coverage * c.a / 255.0;
        double keep = 1 - alpha;
        double outA = alpha + p.a / 255.0 * keep;
        auto mix = [&](uint8_t src, uint8_t dst) {
            if (outA <= 0) return (uint8_t)0;
            return (uint8_t)lround((src * alpha + dst * (p.a / 255.0) * keep) / outA);
        };
        p = Rgba{mix(c.r, p.r), mix(c.g, p.g), mix(c.b, p.b), (uint8_t)lround(outA * 255)};
    }
};

double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Coverage of a pixel centre by a shape given as a signed distance (negative inside).
double CoverageOf(double distance)
{
    return Clamp01(0.5 - distance);
}

double RoundedBoxDistance(double px, double py, double x0, double y0, double x1, double y1, double radius)
{
    double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    double dx = fabs(px - cx) - hx, dy = fabs(py - cy) - hy;
    double ox = dx > 0 ? dx : 0, oy = dy > 0 ? dy : 0;
    double inside = dx > dy ? dx : dy;
    return sqrt(ox * ox + oy * oy) + (inside < 0 ? inside : 0) - radius;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    double vx = bx - ax, vy = by - ay;
    double t = Clamp01(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy));
    double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return sqrt(dx * dx + dy * dy);
}

void FillRoundedBox(Canvas& c, double x0, double y0, double x1, double y1, double radius, Rgba colour)
{
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            c.Blend(x, y, colour, CoverageOf(RoundedBoxDistance(x + 0.5, y + 0.5, x0, y0, x1, y1, radius)));
}

// A polyline of the given thickness.
void StrokePath(Canvas& c, const std::vector<double>& xy, double thickness, Rgba colour)
{
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            double best = 1e9;
            for (size_t i = 0; i + 3 < xy.size(); i += 2) {
                double d = SegmentDistance(x + 0.5, y + 0.5, xy[i], xy[i + 1], xy[i + 2], xy[i + 3]);
                if (d < best) best = d;
            }
            c.Blend(x, y, colour, CoverageOf(best - thickness / 2));
        }
}

// The mark: a "Z" whose middle stroke is a measured trace, on a rounded tile.
void DrawMark(Canvas& c, double x0, double y0, double size)
{
    double s = size / 48.0;
    FillRoundedBox(c, x0 + 1 * s, y0 + 1 * s, x0 + 47 * s, y0 + 47 * s, 9 * s, Rgba{16, 92, 120, 255});
    FillRoundedBox(c, x0 + 3 * s, y0 + 3 * s, x0 + 45 * s, y0 + 24 * s, 8 * s, Rgba{38, 130, 158, 255});
    std::vector<double> zed = {x0 + 11 * s, y0 + 12 * s, x0 + 37 * s, y0 + 12 * s};
    for (int i = 0; i <= 12; ++i) {
        double t = i / 12.0;
        zed.push_back(x0 + (37 - 26 * t) * s + 3 * s * sin(t * 6.283 * 2));
        zed.push_back(y0 + (12 + 24 * t) * s);
    }
    zed.push_back(x0 + 37 * s);
    zed.push_back(y0 + 36 * s);
    double thickness = size <= 16 ? 2.2 : 5.0 * s;
    StrokePath(c, zed, thickness, Rgba{255, 255, 255, 255});
}

Canvas DrawIcon(int size)
{
    Canvas c(size, size);
    DrawMark(c, 0, 0, size);
    return c;
}

// The logo at scale times its 256 x 128 pixels: the same picture at every scale, each length and
// position multiplied by it (at scale 1 every number is the one it was drawn with first).
Canvas DrawLogo(int scale)
{
    Canvas c(256 * scale, 128 * scale);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            double t = (double)y / scale / 127.0;
            c.Blend(x, y, Rgba{(uint8_t)(236 - 30 * t), (uint8_t)(244 - 22 * t), (uint8_t)(248 - 12 * t), 255}, 1);
        }
    // A grid like a chart recorder's paper, its lines scale pixels wide.
    auto gridPixel = [&](int x, int y) {
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) c.Blend(x * scale + dx, y * scale + dy, Rgba{150, 180, 196, 255}, 0.5);
    };
    for (int x = 96; x < 248; x += 16)
        for (int y = 14; y < 114; ++y) gridPixel(x, y);
    for (int y = 14; y < 114; y += 16)
        for (int x = 96; x < 248; ++x) gridPixel(x, y);
    // Three axes of a recorded motion.
    const Rgba traces[] = {{200, 60, 50, 255}, {40, 150, 70, 255}, {40, 90, 190, 255}};
    for (int k = 0; k < 3; ++k) {
        std::vector<double> path;
        for (int x = 96; x <= 248; x += 2) {
            double u = (x - 96) / 152.0;
            double v = sin(u * 6.283 * (1.5 + k * 0.7) + k * 1.3) * exp(-u * (0.8 + k * 0.4));
            path.push_back((double)x * scale);
            path.push_back((38 + k * 26 + 14 * v) * scale);
        }
        StrokePath(c, path, 2.0 * scale, traces[k]);
    }
    DrawMark(c, 14 * scale, 24 * scale, 80 * scale);
    return c;
}

void Put16(std::string& out, unsigned v)
{
    out += (char)(v & 0xFF);
    out += (char)((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutInfoHeader(std::string& out, int width, int height, int bits, uint32_t imageSize)
{
    Put32(out, 40);
    Put32(out, (uint32_t)width);
    Put32(out, (uint32_t)height);
    Put16(out, 1);
    Put16(out, (unsigned)bits);
    Put32(out, 0);  // BI_RGB: uncompressed
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
}

// One icon image: the info header (twice the height, for colour and mask), BGRA rows bottom-up,
// then the 1-bit mask, set where the picture is fully transparent.
std::string IconImage(const Canvas& c)
{
    int maskStride = ((c.width + 31) / 32) * 4;
    uint32_t colourSize = (uint32_t)(c.width * c.height * 4);
    uint32_t maskSize = (uint32_t)(maskStride * c.height);
    std::string out;
    PutInfoHeader(out, c.width, c.height * 2, 32, colourSize + maskSize);
    for (int y = c.height - 1; y >= 0; --y)
        for (int x = 0; x < c.width; ++x) {
            const Rgba& p = c.pixels[(size_t)y * c.width + x];
            out += (char)p.b;
            out += (char)p.g;
            out += (char)p.r;
            out += (char)p.a;
        }
    for (int y = c.height - 1; y >= 0; --y) {
        std::string row((size_t)maskStride, '\0');
        for (int x = 0; x < c.width; ++x)
            if (c.pixels[(size_t)y * c.width + x].a == 0) row[(size_t)x / 8] |= (char)(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

std::string IconFile(const std::vector<Canvas>& images)
{
    std::string out;
    Put16(out, 0);
    Put16(out, 1);  // icon
    Put16(out, (unsigned)images.size());
    std::vector<std::string> bodies;
    for (const Canvas& c : images) bodies.push_back(IconImage(c));
    uint32_t offset = 6 + 16 * (uint32_t)images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        // One byte each: 256 is written as 0.
        out += (char)(images[i].width & 0xFF);
        out += (char)(images[i].height & 0xFF);
        out += '\0';  // no palette
        out += '\0';
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, (uint32_t)bodies[i].size());
        Put32(out, offset);
        offset += (uint32_t)bodies[i].size();
    }
    for (const std::string& b : bodies) out += b;
    return out;
}

std::string BitmapFile(const Canvas& c)
{
    int stride = ((c.width * 3 + 3) / 4) * 4;
    uint32_t imageSize = (uint32_t)(stride * c.height);
    std::string out = "BM";
    Put32(out, 14 + 40 + imageSize);
    Put32(out, 0);
    Put32(out, 14 + 40);
    PutInfoHeader(out, c.width, c.height, 24, imageSize);
    for (int y = c.height - 1; y >= 0; --y) {
        std::string row((size_t)stride, '\0');
        for (int x = 0; x < c.width; ++x) {
            const Rgba& p = c.pixels[(size_t)y * c.width + x];
            row[(size_t)x * 3] = (char)p.b;
            row[(size_t)x * 3 + 1] = (char)p.g;
            row[(size_t)x * 3 + 2] = (char)p.r;
        }
        out += row;
    }
    return out;
}

bool WriteFile(const char* path, const std::string& bytes)
{
    FILE* f = fopen(path, "wb");
    if (f == nullptr) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: make_images ICON_PATH BITMAP_PATH BITMAP_2X_PATH\n");
        return 2;
    }
    // 256 pixels for Explorer's large icons and high-DPI screens, uncompressed like the others.
    std::vector<Canvas> icons = {DrawIcon(16), DrawIcon(32), DrawIcon(48), DrawIcon(256)};
    if (!WriteFile(argv[1], IconFile(icons)) || !WriteFile(argv[2], BitmapFile(DrawLogo(1))) ||
        !WriteFile(argv[3], BitmapFile(DrawLogo(2)))) {
        fprintf(stderr, "make_images: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
