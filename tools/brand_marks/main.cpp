// Draws Quillary's mark, lock-up and application icons from one geometry, as SVG and PNG, plus the
// packaging icons (ICO, ICNS). Run at build time:
//
//   brand_marks OUT_DIR      # writes OUT_DIR/web/* (served files) and OUT_DIR/icons/* (packaging)
//
// The mark: a gold ring with a quill's nib leaving it at the lower right, read as a "Q", on an
// ink-coloured rounded square. Text of the lock-up is converted to outlines so that the SVG looks
// the same without the font installed.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Colours as 0xRRGGBB; 0 is kept free to mean a cut-out in Shape.color, so no painted shape may
// use it.
constexpr std::uint32_t kInk = 0x141414;
constexpr std::uint32_t kInk3 = 0x69726E;
constexpr std::uint32_t kGold = 0xB08D3F;

// The letter decides how many entries of p are used: M and L two, C six, Z none; the rest are zero
// from the initializer and are never drawn or written out.
struct Op {
  char kind;  // 'M', 'L', 'C', 'Z'
  double p[6];
};

// evenOdd selects the even-odd fill rule, which lets the ring's inner circle punch a hole.
struct Shape {
  std::vector<Op> ops;
  std::uint32_t color;
  bool evenOdd = false;
};

// svgOf uses width and height as both viewBox and size, and pngOf scales them onto the pixel size
// it is given.
struct Drawing {
  double width, height;
  std::vector<Shape> shapes;
};

class PathBuilder {
 public:
  PathBuilder& move(double x, double y) { return add({'M', {x, y}}); }
  PathBuilder& line(double x, double y) { return add({'L', {x, y}}); }
  PathBuilder& curve(double x1, double y1, double x2, double y2, double x, double y) {
    return add({'C', {x1, y1, x2, y2, x, y}});
  }
  PathBuilder& close() { return add({'Z', {}}); }
  // A full circle as four cubic arcs.
  PathBuilder& circle(double cx, double cy, double r, bool clockwise) {
    // k is the usual control-point distance for a quarter circle drawn as one cubic; s flips the
    // sweep, so with y pointing down, s = 1 runs from (cx + r, cy) to (cx, cy + r), clockwise on
    // screen.
    const double k = 0.5522847498 * r;
    double s = clockwise ? 1 : -1;
    move(cx + r, cy);
    curve(cx + r, cy + s * k, cx + k, cy + s * r, cx, cy + s * r);
    curve(cx - k, cy + s * r, cx - r, cy + s * k, cx - r, cy);
    curve(cx - r, cy - s * k, cx - k, cy - s * r, cx, cy - s * r);
    curve(cx + k, cy - s * r, cx + r, cy - s * k, cx + r, cy);
    return close();
  }
  // Starts just after the top-left corner and runs clockwise on screen, each straight edge
  // followed by a quarter-circle corner made with the same factor.
  PathBuilder& roundedRect(double x, double y, double w, double h, double r) {
    const double k = 0.5522847498 * r;
    move(x + r, y);
    line(x + w - r, y);
    curve(x + w - r + k, y, x + w, y + r - k, x + w, y + r);
    line(x + w, y + h - r);
    curve(x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
    line(x + r, y + h);
    curve(x + r - k, y + h, x, y + h - r + k, x, y + h - r);
    line(x, y + r);
    curve(x, y + r - k, x + r - k, y, x + r, y);
    return close();
  }
  std::vector<Op> take() { return std::move(ops_); }

 private:
  PathBuilder& add(Op op) {
    ops_.push_back(op);
    return *this;
  }
  std::vector<Op> ops_;
};

// Moves and scales a shape: unit box coordinates to (x + u * scale, y + v * scale).
Shape placed(Shape shape, double x, double y, double scale) {
  for (Op& op : shape.ops) {
    for (int i = 0; i < 6; i += 2) {
      op.p[i] = x + op.p[i] * scale;
      op.p[i + 1] = y + op.p[i + 1] * scale;
    }
  }
  return shape;
}

// The glyph in a 100 × 100 box: the ring and the nib.
// `slitColor` 0 cuts the slit out (transparent marks); otherwise it is painted in that colour.
std::vector<Shape> glyph(std::uint32_t ringColor, std::uint32_t nibColor, std::uint32_t slitColor) {
  // Outer circle radius 28 clockwise, inner radius 19 counter-clockwise; with even-odd filling
  // only the 9-unit band between them is painted, centred on (45, 45).
  Shape ring{PathBuilder().circle(45, 45, 28, true).circle(45, 45, 19, false).take(), ringColor,
             true};
  // The nib: a pointed blade along the diagonal, leaving the ring at the lower right.
  Shape nib{PathBuilder()
                .move(56, 56)
                .curve(71, 57, 82, 70, 88, 88)
                .curve(70, 82, 57, 71, 56, 56)
                .close()
                .take(),
            nibColor};
  // The nib's slit, cut back out of the blade.
  Shape slit{PathBuilder()
                 .move(69.2, 67.8)
                 .line(81.8, 80.4)
                 .line(80.4, 81.8)
                 .line(67.8, 69.2)
                 .close()
                 .take(),
             slitColor, false};
  // The list order is the paint order: the slit comes last so its cut or its ink lands on the nib.
  // The two nib curves mirror each other across the x = y diagonal, from (56, 56), inside the
  // ring's hole about 15.6 from its centre, out to (88, 88); the slit is a strip about 2 units
  // wide along that diagonal, its corners 1.4 apart in x and y.
  return {ring, nib, slit};
}

// Shapes with colour 0 are cut out of the drawing (used for the slit).
Drawing markDrawing(bool withBackground, bool fullBleed = false, double glyphScale = 1.0) {
  Drawing drawing{100, 100, {}};
  if (withBackground) {
    PathBuilder background;
    if (fullBleed) {
      background.move(0, 0).line(100, 0).line(100, 100).line(0, 100).close();
    } else {
      background.roundedRect(0, 0, 100, 100, 22);
    }
    drawing.shapes.push_back({background.take(), kInk});
  }
  // Centres the scaled glyph on (50, 50): at scale 0.72 the offset is 50 − 36 = 14, so the glyph's
  // box spans 14 to 86 and the ring's centre lands at 14 + 45 × 0.72 = 46.4.
  double offset = 50 - 50 * glyphScale;
  // On the background the ring is kGold and the slit is painted kInk to match it; without one the
  // ring is kInk and the slit, colour 0, is cut out so whatever lies behind shows through.
  for (Shape& shape : glyph(withBackground ? kGold : kInk, kGold, withBackground ? kInk : 0)) {
    drawing.shapes.push_back(placed(shape, offset, offset, glyphScale));
  }
  return drawing;
}

std::vector<Op> textOutline(const char* family, cairo_font_weight_t weight, double size,
                            const char* text, double x, double baseline, double* advance) {
  // An unbounded surface: on a small image surface cairo drops the glyphs that fall outside it.
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, weight);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  *advance = extents.x_advance;
  cairo_move_to(cr, x, baseline);
  cairo_text_path(cr, text);
  cairo_path_t* path = cairo_copy_path(cr);
  std::vector<Op> ops;
  // Each element is a header followed by its points, and header.length counts both, so i jumps
  // from header to header and data[1] onward are the points.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* data = &path->data[i];
    switch (data->header.type) {
      case CAIRO_PATH_MOVE_TO:
        ops.push_back({'M', {data[1].point.x, data[1].point.y}});
        break;
      case CAIRO_PATH_LINE_TO:
        ops.push_back({'L', {data[1].point.x, data[1].point.y}});
        break;
      case CAIRO_PATH_CURVE_TO:
        ops.push_back({'C',
                       {data[1].point.x, data[1].point.y, data[2].point.x, data[2].point.y,
                        data[3].point.x, data[3].point.y}});
        break;
      case CAIRO_PATH_CLOSE_PATH:
        ops.push_back({'Z', {}});
        break;
    }
  }
  cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return ops;
}

// The mark beside the name and the line "Clinical documentation".
Drawing lockupDrawing() {
  Drawing drawing{0, 100, {}};
  for (Shape& shape : glyph(kInk, kGold, 0)) drawing.shapes.push_back(shape);
  double nameWidth = 0, lineWidth = 0;
  drawing.shapes.push_back(
      {textOutline("DejaVu Serif", CAIRO_FONT_WEIGHT_NORMAL, 50, "Quillary", 112, 56, &nameWidth),
       kInk});
  drawing.shapes.push_back({textOutline("DejaVu Sans", CAIRO_FONT_WEIGHT_NORMAL, 15.5,
                                        "Clinical documentation", 114, 82, &lineWidth),
                            kInk3});
  // Text starts at 114 (the name at 112), then the wider advance plus an 8-unit margin, rounded up
  // so the PNG size is whole: advances of 201.3 and 180 give ceil(323.3) = 324.
  drawing.width = std::ceil(114 + std::max(nameWidth, lineWidth) + 8);
  return drawing;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string colorText(std::uint32_t color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", color);
  return text;
}

std::string svgOf(const Drawing& drawing, const std::string& title) {
  std::ostringstream out;
  // viewBox and width/height both use drawing units, so one unit renders as one CSS pixel.
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << number(drawing.width) << " "
      << number(drawing.height) << "\" width=\"" << number(drawing.width) << "\" height=\""
      << number(drawing.height) << "\" role=\"img\" aria-label=\"" << title << "\">\n";
  // Cut-outs are drawn as a mask so that the transparent mark stays transparent in its slit.
  bool hasCut = false;
  for (const Shape& shape : drawing.shapes) hasCut = hasCut || shape.color == 0;
  // Each command letter is followed only by the coordinates it uses, for example M 56 56 C 71 57
  // 82 70 88 88 Z.
  auto pathData = [](const Shape& shape) {
    std::string d;
    for (const Op& op : shape.ops) {
      if (!d.empty()) d += ' ';
      d += op.kind;
      int count = op.kind == 'C' ? 6 : op.kind == 'Z' ? 0 : 2;
      for (int i = 0; i < count; ++i) d += (i ? " " : "") + number(op.p[i]);
    }
    return d;
  };
  // The mask region covers the whole canvas in drawing units; its white rectangle keeps everything
  // visible and each cut shape, filled black, hides what lies under it.
  if (hasCut) {
    out << "  <defs><mask id=\"cut\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\""
        << number(drawing.width) << "\" height=\"" << number(drawing.height)
        << "\"><rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>";
    for (const Shape& shape : drawing.shapes) {
      if (shape.color == 0) out << "<path d=\"" << pathData(shape) << "\" fill=\"#000\"/>";
    }
    out << "</mask></defs>\n  <g mask=\"url(#cut)\">\n";
  }
  // Cut shapes live only in the mask. Unlike pngOf, where a cut clears only what was painted
  // before it, the mask hides every shape under it wherever it sits in the list; the two agree
  // while nothing painted after a cut overlaps it.
  for (const Shape& shape : drawing.shapes) {
    if (shape.color == 0) continue;
    out << (hasCut ? "    " : "  ") << "<path d=\"" << pathData(shape) << "\" fill=\""
        << colorText(shape.color) << "\"" << (shape.evenOdd ? " fill-rule=\"evenodd\"" : "")
        << "/>\n";
  }
  if (hasCut) out << "  </g>\n";
  out << "</svg>\n";
  return out.str();
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string pngOf(const Drawing& drawing, int pixelWidth, int pixelHeight) {
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, pixelWidth / drawing.width, pixelHeight / drawing.height);
  for (const Shape& shape : drawing.shapes) {
    cairo_new_path(cr);
    for (const Op& op : shape.ops) {
      switch (op.kind) {
        case 'M':
          cairo_move_to(cr, op.p[0], op.p[1]);
          break;
        case 'L':
          cairo_line_to(cr, op.p[0], op.p[1]);
          break;
        case 'C':
          cairo_curve_to(cr, op.p[0], op.p[1], op.p[2], op.p[3], op.p[4], op.p[5]);
          break;
        case 'Z':
          cairo_close_path(cr);
          break;
      }
    }
    cairo_set_fill_rule(cr, shape.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (shape.color == 0) {
      // CLEAR sets the pixels under the shape to full transparency, which is how colour 0 removes
      // what is already painted.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    } else {
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      // Splits 0xRRGGBB into channels from 0 to 1: 0x336699 gives 0.2, 0.4 and 0.6.
      cairo_set_source_rgb(cr, ((shape.color >> 16) & 0xFF) / 255.0,
                           ((shape.color >> 8) & 0xFF) / 255.0, (shape.color & 0xFF) / 255.0);
    }
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, appendBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

// Most significant byte first: 0x01020304 becomes 01 02 03 04, while putLe32 gives 04 03 02 01 by
// writing the low half, then the high half.
void putBe32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
}
void putLe16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void putLe32(std::string& out, std::uint32_t value) {
  putLe16(out, value & 0xFFFF);
  putLe16(out, value >> 16);
}

// A Windows icon holding PNG images.
std::string icoOf(const std::vector<std::pair<int, std::string>>& images) {
  std::string out;
  putLe16(out, 0);
  putLe16(out, 1);
  putLe16(out, static_cast<std::uint32_t>(images.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image: four images put the
  // first at 70, and each later one follows the previous PNG's length.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const auto& [size, png] : images) {
    // Width and height take one byte each, so 256 or more is stored as 0.
    out.push_back(static_cast<char>(size >= 256 ? 0 : size));
    out.push_back(static_cast<char>(size >= 256 ? 0 : size));
    out.push_back(0);
    out.push_back(0);
    putLe16(out, 1);
    putLe16(out, 32);
    putLe32(out, static_cast<std::uint32_t>(png.size()));
    putLe32(out, offset);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const auto& image : images) out += image.second;
  return out;
}

// An Apple icon family holding PNG images under their element types.
std::string icnsOf(const std::vector<std::pair<std::string, std::string>>& elements) {
  // Each element is its 4-character type, a big-endian length counting those 8 header bytes plus
  // the PNG, then the PNG itself.
  std::string body;
  for (const auto& [type, png] : elements) {
    body += type;
    putBe32(body, static_cast<std::uint32_t>(png.size() + 8));
    body += png;
  }
  std::string out = "icns";
  putBe32(out, static_cast<std::uint32_t>(body.size() + 8));
  return out + body;
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The stream state is checked after writing, so failing to open or to write throws; main turns
  // that into exit code 1.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: brand_marks OUT_DIR\n";
    return 2;
  }
  try {
    fs::path root = argv[1];
    fs::path web = root / "web", icons = root / "icons";
    // write creates no folders, so both output trees are made first.
    fs::create_directories(web);
    fs::create_directories(icons);

    const Drawing mark = markDrawing(true);
    const Drawing transparent = markDrawing(false);
    const Drawing maskable = markDrawing(true, true, 0.72);  // glyph inside the safe circle
    const Drawing lockup = lockupDrawing();

    write(web / "quillary-mark.svg", svgOf(mark, "Quillary"));
    write(web / "quillary-mark-transparent.svg", svgOf(transparent, "Quillary"));
    write(web / "quillary-lockup.svg", svgOf(lockup, "Quillary — Clinical documentation"));
    write(web / "quillary-mark-1024.png", pngOf(mark, 1024, 1024));
    // Four pixels per drawing unit; the width is already whole because lockupDrawing rounds it up.
    write(web / "quillary-lockup.png",
          pngOf(lockup, static_cast<int>(lockup.width * 4), static_cast<int>(lockup.height * 4)));

    // Indexed by pixel size, hence 1025 slots so png[1024] exists; each size is rendered once and
    // reused below, every index read later is in this list, and other slots stay empty.
    std::string png[1025];
    for (int size : {16, 32, 48, 64, 128, 180, 192, 256, 512, 1024})
      png[size] = pngOf(mark, size, size);
    for (int size : {16, 32, 64, 128, 192, 256, 512, 1024}) {
      write(web / ("icon-" + std::to_string(size) + ".png"), png[size]);
    }
    write(web / "favicon.png", png[32]);
    write(web / "apple-touch-icon.png", png[180]);
    write(web / "icon-maskable-512.png", pngOf(maskable, 512, 512));

    write(icons / "32x32.png", png[32]);
    write(icons / "128x128.png", png[128]);
    write(icons / "128x128@2x.png", png[256]);
    write(icons / "icon.ico",
          icoOf({{16, png[16]}, {32, png[32]}, {48, png[48]}, {256, png[256]}}));
    // 256- and 512-pixel images each appear under two types.
    write(icons / "icon.icns", icnsOf({{"ic11", png[32]},
                                       {"ic12", png[64]},
                                       {"ic07", png[128]},
                                       {"ic08", png[256]},
                                       {"ic13", png[256]},
                                       {"ic09", png[512]},
                                       {"ic14", png[512]},
                                       {"ic10", png[1024]}}));
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
      fs::create_directories(icons / "hicolor" /
                             (std::to_string(size) + "x" + std::to_string(size)) / "apps");
      write(icons / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                "quillary.png",
            png[size]);
    }
    fs::create_directories(icons / "hicolor" / "scalable" / "apps");
    write(icons / "hicolor" / "scalable" / "apps" / "quillary.svg", svgOf(mark, "Quillary"));
  } catch (const std::exception& error) {
    std::cerr << "brand_marks: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
