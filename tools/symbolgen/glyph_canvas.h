// A small shape rasteriser for the score's music symbols.  A glyph is drawn
// as a list of shapes in staff spaces (1.0 = the distance between two staff
// lines), x to the right, y downwards, relative to the glyph's anchor (the
// point the score draws it at).  Each shape paints ink or, when erasing,
// paper; a pixel takes the colour of the last shape that covers it.  The
// raster samples every pixel 4 x 4 times and inks it when enough samples
// are ink: small staff spaces ink at a lower coverage and widen strokes to
// at least one pixel, which gives the small sets their heavier design.
#pragma once

#include <cstdint>
#include <vector>

namespace symbolgen {

struct Point {
  double x = 0, y = 0;
};

class GlyphCanvas {
 public:
  explicit GlyphCanvas(int staffSpace) : space_(staffSpace) {}
  int StaffSpace() const { return space_; }
  // A stroke width in staff spaces, widened to at least one pixel.
  double Stroke(double w) const;

  void Ellipse(double cx, double cy, double rx, double ry, double angleDegrees = 0, bool erase = false);
  void Circle(double cx, double cy, double r, bool erase = false) { Ellipse(cx, cy, r, r, 0, erase); }
  void Box(double x0, double y0, double x1, double y1, bool erase = false);
  void Polygon(std::vector<Point> points, bool erase = false);
  // A segment with round ends, w wide (already through Stroke or not).
  void Line(double x0, double y0, double x1, double y1, double w, bool erase = false);
  // A stroked polyline through the points.
  void Polyline(const std::vector<Point>& points, double w, bool erase = false);
  // A cubic curve from a through the controls b, c to d, stroked with a
  // width running from w0 to w1.
  void Curve(Point a, Point b, Point c, Point d, double w0, double w1, bool erase = false);
  // The same curve as the edge of a filled region closed by the chord.
  void CurveFill(Point a, Point b, Point c, Point d, bool erase = false);
  // Shifts every later shape by (dx, dy) staff spaces.
  void Translate(double dx, double dy) {
    offsetX_ += dx;
    offsetY_ += dy;
  }
  // Marks a point that must stay paper in sets of at least `fromSpace`
  // pixels (the hole of a hollow head at small sizes).
  void KeepHole(double x, double y, int fromSpace);

  struct Raster {
    int width = 0, height = 0;  // pixels
    int left = 0, top = 0;      // pixel offset of the raster's top-left from the anchor
    std::vector<uint8_t> ink;   // width x height, 1 = ink, row by row
  };
  // The inked pixels, cropped to the ink.  A glyph that inks nothing at this
  // size keeps one pixel at its shapes' centre.
  Raster Render() const;

 private:
  enum class Kind { Ellipse, Polygon, Capsule };
  struct Shape {
    Shape(Kind k, bool e, double x0, double y0, double x1, double y1)
        : kind(k), erase(e), minX(x0), minY(y0), maxX(x1), maxY(y1) {}
    Kind kind;
    bool erase;
    double minX, minY, maxX, maxY;
    // Ellipse: centre, radii, cos and sin of the angle.  Capsule: ends and
    // half width.  Polygon: points.
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    std::vector<Point> points;
  };
  bool Covers(const Shape& s, double x, double y) const;
  void Add(Shape s);

  int space_;
  double offsetX_ = 0, offsetY_ = 0;
  std::vector<Shape> shapes_;
  struct Hole {
    double x, y;
    int fromSpace;
  };
  std::vector<Hole> holes_;
};

}  // namespace symbolgen
